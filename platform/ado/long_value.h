// Reads memo and OLE values ("long values"): kept in the record, on one row of a long-value
// page, or in a chain of such rows. Every reference is checked against the file, so that a
// damaged file gives an error instead of a loop, a cut value or a read outside a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvplat::ado_internal {

// The pages of a database file, read one at a time.
class PageSource {
 public:
  virtual ~PageSource() = default;
  size_t pageSize = 4096;
  size_t rowCountOffset = 12;  // where a data page holds its row count (Jet 3: 8)
  uint32_t pageCount = 0;
  // Page n (pageSize bytes, valid until the next call), or null when it can not be read.
  virtual const uint8_t* Page(uint32_t n) = 0;
};

// Reads the long value whose field in the record is size bytes at field (a 12-byte header of
// length, kind and row pointer, then the data of a value kept in the record) and puts its bytes
// in out. An empty field is an empty value. On damage returns false and says what in why.
bool ReadLongValue(const uint8_t* field, size_t size, PageSource& pages, std::string& out, std::string& why);

}  // namespace kvplat::ado_internal
