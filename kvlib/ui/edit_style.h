// What the input box's edit field accepts under its extra style bits.
#pragma once

#include <string>
#include <string_view>

#include "kvplat/win32types.h"

namespace kvlib::ui_internal {

// FilterEditInput(): UTF-8 text about to be typed or pasted into a field of the given ES_* style:
// ES_NUMBER keeps the digits 0-9 only, ES_UPPERCASE / ES_LOWERCASE change the letters' case.
std::string FilterEditInput(DWORD style, std::string_view utf8);

}  // namespace kvlib::ui_internal
