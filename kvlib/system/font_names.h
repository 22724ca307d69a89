// The naming table of a TrueType file, read from its bytes with every offset checked against
// their end (font files come from anywhere).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvlib::system_internal {

// Narrow text in the ANSI code page, at most 1023 bytes each.
struct FontNames {
  std::string fullName;   // name 4
  std::string copyright;  // name 0
  std::string trademark;  // name 7
  std::string family;     // name 1
};

// Reads the four names: each takes the first record of its kind, in the table's order, whose text
// is not empty. UTF-16 names (Unicode and Windows platforms) are converted, Mac Roman names too,
// other 8-bit names are taken as they are, up to their first NUL. False (and out cleared) when
// the bytes do not start with the offset table of TrueType outlines (version 1.0); a file without
// a naming table gives true and no names.
bool ReadFontNames(const uint8_t* data, size_t size, FontNames& out);

}  // namespace kvlib::system_internal
