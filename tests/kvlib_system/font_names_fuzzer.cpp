// Fuzzes the TrueType naming-table reader with arbitrary file contents: every offset and count
// comes from the input, and nothing may be read outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "system/font_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past its end is caught at once.
  std::vector<uint8_t> file(data, data + size);
  kvlib::system_internal::FontNames names;
  kvlib::system_internal::ReadFontNames(file.data(), file.size(), names);
  return 0;
}
