// A small catalogue database written for the GUI tests, and a helper that runs test steps
// inside a dialog's modal loop.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

namespace steelfolio::testing {

// Writes <dir>/Steelfolio.mdb (dir in directory form) with the metadata table and a few
// category tables: a flat-bar and an angle cross table, a bar table with three fields, a
// welded-pipe table, the provenance table (a row for the flat bars only), and a category listed
// in the metadata whose table is missing.
void WriteTestCatalogue(const std::string& dir);

// Shows dialog modally, runs steps inside its loop, then ends it; a watchdog ends it after
// timeoutMs and fails the test. Returns ShowModal's result.
int RunModal(wxDialog& dialog, const std::function<void()>& steps, int timeoutMs = 15000);

// Lets pending events, idle handlers and CallAfter calls run.
void Pump(int ms = 50);

}  // namespace steelfolio::testing
