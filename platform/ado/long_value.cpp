/*
 * Reads the bytes of a memo or OLE value from its 12-byte field header, whose first word holds a
 * 30-bit length and, in its top two bits, where the data lies: in the field itself, on one row of
 * a long-value page, or in a chain of such rows. FindRow turns a pointer into the byte range of
 * one row and checks the page, the row index and the row's offsets. ReadLongValue bounds every
 * length by the field, the row or the whole file, and reports damage through why instead of
 * reading past a buffer.
 */
#include "long_value.h"

#include <kvplat/byteorder.h>

#include <vector>

namespace kvplat::ado_internal {
namespace {

constexpr size_t kHeader = 12;
constexpr uint32_t kLengthMask = 0x3FFFFFFF;  // the top two bits tell the kind
constexpr uint32_t kInline = 2, kOneRow = 1, kChain = 0;
constexpr unsigned kOffsetMask = 0x1FFF;  // row offsets carry flags above these bits

// The row a pointer (page << 8 | index) names, after checking that it lies inside its page.
bool FindRow(PageSource& pages, uint32_t pointer, const uint8_t*& row, size_t& size, std::string& why) {
  // For example, pointer 0x0503 names row 3 of page 5.
  const uint32_t pageNo = pointer >> 8;
  const unsigned index = pointer & 0xFF;
  if (pageNo == 0 || pageNo >= pages.pageCount) {
    why = "a long value points at page " + std::to_string(pageNo) + ", outside the file";
    return false;
  }
  const uint8_t* page = pages.Page(pageNo);
  if (!page) {
    why = "page " + std::to_string(pageNo) + " of a long value cannot be read";
    return false;
  }
  if (page[0] != 0x01) {
    why = "a long value points at page " + std::to_string(pageNo) + ", which holds no rows";
    return false;
  }
  // The row offset table follows the 16-bit row count, two bytes per row.
  const size_t table = pages.rowCountOffset + 2;
  const unsigned rows = Le16(page + pages.rowCountOffset);
  if (index >= rows || table + 2 * size_t(rows) > pages.pageSize) {
    why = "a long value points at row " + std::to_string(index) + " of page " + std::to_string(pageNo) +
          ", which the page does not have";
    return false;
  }
  // Rows fill the page from its end downward, so row 0 ends at the page end and each later row
  // ends where the row before it begins: with a 4096-byte page and offsets 4000 and 3900, row 0 is
  // 96 bytes and row 1 is 100.
  const size_t start = Le16(page + table + 2 * index) & kOffsetMask;
  const size_t end = index == 0 ? pages.pageSize : Le16(page + table + 2 * (index - 1)) & kOffsetMask;
  // A start inside the offset table or past its own end means the offsets are damaged.
  if (start < table + 2 * size_t(rows) || start > end || end > pages.pageSize) {
    why = "row " + std::to_string(index) + " of long-value page " + std::to_string(pageNo) +
          " lies outside its page";
    return false;
  }
  row = page + start;
  size = end - start;
  return true;
}

}  // namespace

bool ReadLongValue(const uint8_t* field, size_t size, PageSource& pages, std::string& out, std::string& why) {
  out.clear();
  if (size == 0) return true;
  if (size < kHeader) {
    why = "a long-value field of " + std::to_string(size) + " bytes is shorter than its header";
    return false;
  }
  const uint32_t word = Le32(field);
  const uint32_t length = word & kLengthMask;
  const uint32_t kind = word >> 30;
  if (kind == kInline) {
    // Cannot underflow: size is at least kHeader here.
    if (length > size - kHeader) {
      why = "a long value kept in the record declares " + std::to_string(length) +
            " bytes, the field holds " + std::to_string(size - kHeader);
      return false;
    }
    out.assign(reinterpret_cast<const char*>(field + kHeader), length);
    return true;
  }
  if (kind != kOneRow && kind != kChain) {
    why = "a long value is of an unknown kind";
    return false;
  }
  // A declared length beyond what the file holds is damage; checking it first keeps a damaged
  // length from reserving memory the file could never fill.
  if (length > uint64_t(pages.pageCount) * pages.pageSize) {
    why = "a long value declares " + std::to_string(length) + " bytes, more than the file holds";
    return false;
  }
  uint32_t pointer = Le32(field + 4);
  const uint8_t* row = nullptr;
  size_t rowSize = 0;
  if (kind == kOneRow) {
    if (!FindRow(pages, pointer, row, rowSize, why)) return false;
    if (rowSize < length) {
      why = "a long value declares " + std::to_string(length) + " bytes, its row holds " +
            std::to_string(rowSize);
      return false;
    }
    out.assign(reinterpret_cast<const char*>(row), length);
    return true;
  }
  // A chain: each row begins with the pointer to the next; 0 ends it. No page may come twice,
  // which also bounds the walk by the number of pages.
  out.reserve(length);
  // FindRow has already rejected any page at or past pageCount before seen is indexed, so the
  // index stays in range.
  std::vector<bool> seen(pages.pageCount, false);
  while (pointer != 0) {
    // Checked before following the pointer: a chain that has already filled its declared length
    // but still points on is damage.
    if (out.size() == length) {
      why = "a chain of long-value pages goes on past the " + std::to_string(length) + " bytes it declares";
      return false;
    }
    if (!FindRow(pages, pointer, row, rowSize, why)) return false;
    if (seen[pointer >> 8]) {
      why = "a chain of long-value pages comes back to page " + std::to_string(pointer >> 8);
      return false;
    }
    seen[pointer >> 8] = true;
    if (rowSize < 4) {
      why = "a row of a long-value chain is shorter than its pointer";
      return false;
    }
    // length - out.size() never underflows, because every append is held to the remaining length.
    if (rowSize - 4 > length - out.size()) {
      why =
          "a chain of long-value pages holds more than the " + std::to_string(length) + " bytes it declares";
      return false;
    }
    // The next pointer and the data are taken from row before the next FindRow, which may replace
    // the page buffer.
    pointer = Le32(row);
    out.append(reinterpret_cast<const char*>(row + 4), rowSize - 4);
  }
  // A chain that ends with pointer 0 before reaching its declared length is cut short.
  if (out.size() != length) {
    why = "a chain of long-value pages ends after " + std::to_string(out.size()) + " of the " +
          std::to_string(length) + " bytes it declares";
    return false;
  }
  return true;
}

}  // namespace kvplat::ado_internal
