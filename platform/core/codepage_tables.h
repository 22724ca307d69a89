// Lookup tables that answer the buffer conversions of the double-byte and single-byte code pages
// in place of iconv, each built once from iconv's own answer for every character it covers.
//
// Memory, for each code page converted, kept until the process ends: wide to narrow 128 KiB (two
// bytes for each of U+0000 to U+FFFF); narrow to wide 512 bytes for the single bytes and 512 bytes
// for each lead byte (GBK's 126 leads: 63 KiB; a single-byte page: none). Making both takes about
// 3 ms, one iconv call for each character, on the first conversion in the code page. Each shared
// library that links this layer keeps tables of its own, as it keeps its own code-page settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kvplat::core_internal {

// How a pass of a table over a text ended.
enum class TableScan {
  kDone,        // the whole text is answered
  kUnmappable,  // strict, and a character or byte sequence does not convert
  kOutside,     // a character the table does not cover (beyond U+FFFF, a surrogate): ask iconv
};

// Wide to narrow. An unmappable character is the default character (one byte), as on the iconv route.
class WideToNarrowTable {
 public:
  // encode(c, out) converts the code point c alone into out (room for 4 bytes) and returns the bytes
  // written, 0 when the code page has no mapping for c, or -1 for any other outcome. Surrogates are
  // not asked. Null when an answer does not fit the table (more than two bytes, a failure other than
  // "no mapping", a two-byte answer starting with NUL): that code page keeps the iconv route.
  static std::unique_ptr<const WideToNarrowTable> Build(
      const std::function<int(wchar_t c, unsigned char* out)>& encode);

  // A bound on the length of the narrow form of src[0, n) that costs one branch-free read of it:
  // one byte an ASCII character, two any other. False when src holds a character the table does
  // not cover (beyond U+FFFF, a surrogate).
  [[nodiscard]] bool Bound(const wchar_t* src, size_t n, size_t& bytes) const;
  // Sets bytes to the length of the narrow form of src[0, n); usedDefault is set when an unmappable
  // character is met, and left alone otherwise.
  TableScan Measure(const wchar_t* src, size_t n, bool strict, size_t& bytes, bool& usedDefault) const;
  // Writes the narrow form of src[0, n) to dst, which has room for it, and sets written. Unless
  // kDone, dst holds a part of the result.
  TableScan Write(const wchar_t* src, size_t n, bool strict, char defaultChar, char* dst, size_t& written,
                  bool& usedDefault) const;

 private:
  WideToNarrowTable() = default;
  // Texts of mappable code points of U+0000 to U+FFFF only, with no branch on a character's
  // length; false when src holds another character (dst then holds a part of the result).
  bool MeasureMapped(const wchar_t* src, size_t n, size_t& bytes) const;
  bool LookUpQuad(const wchar_t* src, uint16_t* entries) const;
  bool WriteMapped(const wchar_t* src, size_t n, char* dst, size_t& written) const;
  // Any text, one character at a time.
  template <bool kWrite>
  TableScan Pass(const wchar_t* src, size_t n, bool strict, char defaultChar, char* dst, size_t& bytes,
                 bool& usedDefault) const;

  bool asciiIsOneByte_ = false;  // every code point below U+0080 has a one-byte form
  // For each code point, its bytes in the order they are written: first | second << 8, second 0
  // for a one-byte form (no two-byte form ends in NUL); or kOutside, or kUnmappable.
  std::unique_ptr<uint16_t[]> bytes_;
};

// Narrow to wide. A byte that starts no character, or a lead byte cut off by the end of the text,
// is one U+FFFD and the text goes on at the next byte, as on the iconv route.
class NarrowToWideTable {
 public:
  enum class Decoded {
    kChar,        // the bytes are one character, whose unit is set
    kIncomplete,  // the bytes begin a longer character
    kInvalid,     // the first byte starts no character
    kOther,       // anything else
  };
  // decode(bytes, len, unit) converts len (1 or 2) bytes alone. Null when an answer does not fit the
  // table (a character of more than two bytes, a unit beyond U+FFFD, a pair that is not one
  // character): that code page keeps the iconv route.
  static std::unique_ptr<const NarrowToWideTable> Build(
      const std::function<Decoded(const unsigned char* bytes, size_t len, wchar_t& unit)>& decode);

  // Sets units to the length of the wide form of src[0, n). Never kOutside.
  TableScan Measure(const char* src, size_t n, bool strict, size_t& units) const;
  // Writes the wide form of src[0, n) to dst, which has room for it, and sets written. Unless
  // kDone, dst holds a part of the result.
  TableScan Write(const char* src, size_t n, bool strict, wchar_t* dst, size_t& written) const;

 private:
  NarrowToWideTable() = default;
  template <bool kWrite>
  TableScan Pass(const char* src, size_t n, bool strict, wchar_t* dst, size_t& units) const;

  bool asciiIsItself_ = false;  // every byte below 0x80 reads as the same code point

  // For each byte: its unit, kInvalid, or kLead with the row of its pairs in pairs_.
  uint16_t single_[256] = {};
  uint8_t row_[256] = {};
  std::unique_ptr<uint16_t[]> pairs_;  // 256 units (or kInvalid) for each lead byte
};

// Off: the buffer conversions take the iconv route for every code page (tests compare the two).
void SetConversionTablesEnabled(bool on);

// Whether conversions in the code page (CP_ACP and the other aliases resolved) are answered by the
// tables; builds them now if need be.
bool HasConversionTables(unsigned codePage);

}  // namespace kvplat::core_internal
