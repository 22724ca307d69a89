// The program's string resources: a table of narrow texts by module and id that a program fills
// and the dialogs read, standing in for the resource section of an executable.
#pragma once

#include <string>
#include <string_view>

#include "kvplat/win32types.h"

namespace kvplat {

// SetStringResource(): text (ANSI code page) becomes resource id of module (null: the program).
void SetStringResource(HMODULE module, UINT id, std::string_view text);
void RemoveStringResource(HMODULE module, UINT id);
// LoadStringResource(): the text of resource id of module; false (out untouched) when missing.
bool LoadStringResource(HMODULE module, UINT id, std::string& out);

}  // namespace kvplat
