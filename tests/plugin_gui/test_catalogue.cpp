/*
 * Builds the on-disk catalogue the GUI tests open and supplies two event-loop helpers.
 * WriteTestCatalogue turns rows of text into tables, each with a numbered ID column first, and
 * writes them to one .mdb file in the given folder. Pump lets queued events run for a while, and
 * RunModal starts test steps from a timer inside a dialog's modal loop, with a watchdog so a hung
 * dialog fails the test instead of blocking it.
 */
#include "test_catalogue.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

#include "jet4_writer.h"

namespace steelfolio::testing {

namespace {

// Every column but ID is text; IDs count from 1 in row order, and std::nullopt stores a null cell.
catalogue::Table MakeTable(const std::string& name, std::vector<std::string> fields,
                           std::vector<std::vector<std::optional<std::string>>> rows) {
  catalogue::Table t;
  t.name = name;
  t.columns.push_back({"ID", catalogue::ColumnType::long_integer});
  for (auto& f : fields) t.columns.push_back({f, catalogue::ColumnType::text});
  int id = 1;
  for (auto& r : rows) {
    r.insert(r.begin(), std::to_string(id++));
    t.rows.push_back(std::move(r));
  }
  return t;
}

}  // namespace

void WriteTestCatalogue(const std::string& dir) {
  std::vector<catalogue::Table> tables;
  // The dialog tests expect the first entry to be left out of the tree, and the last entry, which
  // has no table, to fail when selected.
  tables.push_back(MakeTable("元信息", {"parent", "name"},
                             {{"00", "孤立表"},
                              {"0", "扁钢"},
                              {"00", "热轧扁钢"},
                              {"00", "热轧等边角钢"},
                              {"1", "圆钢"},
                              {"10", "热轧圆钢"},
                              {"2", "钢管"},
                              {"20", "普通焊接钢管"},
                              {"20", "缺表钢管"}}));  // listed, but has no table
  tables.push_back(MakeTable("热轧扁钢", {"1", "2", "3", "4"},
                             {{"边宽(mm)\\厚度(mm)", "3", "4", "5"},
                              {"10", "0.24", "0.31", std::nullopt},
                              {"100", "2.36", "3.14", "3.93"},
                              {"20", "0.47", "0.63", "0.79"}}));
  // 36 x 4 comes before 6 x 4: a typed 6 must find the row of 6.
  tables.push_back(MakeTable("热轧等边角钢", {"1", "2", "3"},
                             {{"边宽(mm)\\厚度(mm)", "3", "4"}, {"36", "1.656", "2.163"}, {"6", "", "0.5"}}));
  tables.push_back(MakeTable("出处", {"category", "standard", "unit", "formula", "rounding", "confidence"},
                             {{"热轧扁钢", "GB/T 702-2017", "kg/m", "W = 0.00785·b·t", "3 decimals", "H"}}));
  tables.push_back(MakeTable("热轧圆钢", {"1", "2", "3"},
                             {{"直径(mm)", "重量(kg/m)", "截面积(cm2)"},
                              {"5.5", "0.186", "0.2376"},
                              {"6", "0.222", "0.2827"},
                              {"16", "1.58", "2.011"}}));
  tables.push_back(
      MakeTable("普通焊接钢管", {"1", "2"}, {{"公称口径", "重量(Kg/m)"}, {"15", "1.26"}, {"20", "1.63"}}));
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(dir + "Steelfolio.mdb", tables, "7C2841~B9350f!628d%4", error))
      << error;
}

void Pump(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // A do-while loop, so even Pump(0) yields once; each pass sleeps 5 ms.
  do {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < until);
}

int RunModal(wxDialog& dialog, const std::function<void()>& steps, int timeoutMs) {
  wxTimer watchdog;
  watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ADD_FAILURE() << "the dialog was still open after " << timeoutMs << " ms";
    dialog.EndModal(wxID_ABORT);
  });
  watchdog.StartOnce(timeoutMs);
  // The steps start from a timer once the modal loop runs.
  wxTimer start;
  start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    steps();
    // Also reached when an ASSERT inside steps returns early, so a failed step still closes the
    // dialog.
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  });
  start.StartOnce(10);
  const int result = dialog.ShowModal();
  // Both timers stop before the locals captured by their lambdas go out of scope.
  watchdog.Stop();
  start.Stop();
  return result;
}

}  // namespace steelfolio::testing
