// The library's string objects, lists and integer array, exchanged by reference with callers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KvLib {

using KString = std::string;    // narrow text in the ANSI code page
using KWString = std::wstring;  // wide text, one unit per character
using KStringList = std::vector<std::string>;
using KWStringList = std::vector<std::wstring>;
using KIntArray = std::vector<int32_t>;

}  // namespace KvLib
