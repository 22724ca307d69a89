// Conversion tables of a code page: built from one converter's answers, then read in passes that
// size or write a whole text.
#include "codepage_tables.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kvplat::core_internal {
namespace {

constexpr uint32_t kBmpEnd = 0x10000;

// Entries of the wide-to-narrow table that are no bytes (no lead byte of the code pages that get
// a table is followed by 0xFF; Build refuses a table where it would be).
constexpr uint16_t kOutside = 0xFFFE;
constexpr uint16_t kUnmappable = 0xFFFF;

// Entries of the narrow-to-wide tables above every unit they hold.
constexpr uint16_t kLead = 0xFFFE;
constexpr uint16_t kInvalid = 0xFFFF;

constexpr wchar_t kReplacement = 0xFFFD;

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Whether the four characters at p are all ASCII, tested two at a time; if so, quad gets their
// four bytes in text order.
bool IsAsciiQuad(const wchar_t* p, uint32_t& quad) {
  static_assert(sizeof(wchar_t) == 4, "one 32-bit unit a character");
  uint64_t a, b;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 2, 8);
  if (((a | b) & 0xFFFFFF80FFFFFF80u) != 0) return false;
  if constexpr (std::endian::native == std::endian::little)
    quad = static_cast<uint32_t>(a | a >> 24 | b << 16 | b >> 8);
  else
    quad = static_cast<uint32_t>(a >> 8 | a << 16 | b >> 24 | b);
  return true;
}

}  // namespace

std::unique_ptr<const WideToNarrowTable> WideToNarrowTable::Build(
    const std::function<int(wchar_t c, unsigned char* out)>& encode) {
  std::unique_ptr<WideToNarrowTable> table(new WideToNarrowTable);
  table->bytes_.reset(new uint16_t[kBmpEnd]);
  for (uint32_t c = 0; c < kBmpEnd; ++c) {
    uint16_t entry = kOutside;
    if (!IsSurrogate(c)) {
      unsigned char out[4] = {};
      switch (encode(static_cast<wchar_t>(c), out)) {
        case 0: entry = kUnmappable; break;
        case 1: entry = out[0]; break;
        case 2:
          entry = static_cast<uint16_t>(out[0] | out[1] << 8);
          if (out[1] == 0 || entry >= kOutside) return nullptr;
          break;
        default: return nullptr;
      }
    }
    table->bytes_[c] = entry;
  }
  table->asciiIsOneByte_ = true;
  for (uint32_t c = 0; c < 0x80; ++c)
    if (table->bytes_[c] > 0xFF) table->asciiIsOneByte_ = false;
  return table;
}

// Four characters a step in a 16-byte vector, through the compiler's vector types.
bool WideToNarrowTable::Bound(const wchar_t* src, size_t n, size_t& bytes) const {
  using Lanes = uint32_t __attribute__((vector_size(16)));
  constexpr size_t kLanes = sizeof(Lanes) / sizeof(uint32_t);
  if (n / kLanes > UINT32_MAX) return false;  // the lane counters would wrap
  Lanes ascii = {}, uncovered = {};
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    Lanes c;
    std::memcpy(&c, src + i, sizeof c);
    ascii -= (c & 0xFFFFFF80) == 0;  // a true comparison is all ones, -1
    uncovered |= (c >> 16) | ((c & 0xFFFFF800) == 0xD800);
  }
  size_t twoByte = i;
  uint32_t outside = 0;
  for (size_t k = 0; k < kLanes; ++k) {
    twoByte -= ascii[k];
    outside |= uncovered[k];
  }
  for (; i < n; ++i) {
    uint32_t c = static_cast<uint32_t>(src[i]);
    twoByte += c > 0x7F;
    outside |= (c >> 16) | IsSurrogate(c);
  }
  if (outside != 0) return false;
  bytes = asciiIsOneByte_ ? n + twoByte : 2 * n;
  return true;
}

// Four characters at a time: all ASCII, or four table entries looked up before any is used, with
// no branch on a character's length (1 + (entry > 0xFF)). Each character but the last stores two
// bytes and keeps one or two: the byte after a one-byte form is still within the result, and the
// next character overwrites it. A group with a character that is not mappable ends the pass before
// anything of that group is stored.
bool WideToNarrowTable::LookUpQuad(const wchar_t* src, uint16_t* entries) const {
  uint32_t c0 = static_cast<uint32_t>(src[0]), c1 = static_cast<uint32_t>(src[1]);
  uint32_t c2 = static_cast<uint32_t>(src[2]), c3 = static_cast<uint32_t>(src[3]);
  entries[0] = bytes_[c0 & 0xFFFF];
  entries[1] = bytes_[c1 & 0xFFFF];
  entries[2] = bytes_[c2 & 0xFFFF];
  entries[3] = bytes_[c3 & 0xFFFF];
  uint32_t beyond = (c0 | c1 | c2 | c3) >> 16;
  uint16_t highest = std::max(std::max(entries[0], entries[1]), std::max(entries[2], entries[3]));
  return beyond == 0 && highest < kOutside;
}

bool WideToNarrowTable::MeasureMapped(const wchar_t* src, size_t n, size_t& bytes) const {
  size_t out = 0;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t quad;
    uint16_t entries[4];
    if (IsAsciiQuad(src + i, quad)) {
      out += 4;
      continue;
    }
    if (!LookUpQuad(src + i, entries)) return false;
    out += 4 + (entries[0] > 0xFF) + (entries[1] > 0xFF) + (entries[2] > 0xFF) + (entries[3] > 0xFF);
  }
  for (; i < n; ++i) {
    uint32_t c = static_cast<uint32_t>(src[i]);
    if (c >= kBmpEnd || bytes_[c] >= kOutside) return false;
    out += 1 + (bytes_[c] > 0xFF);
  }
  bytes = out;
  return true;
}

bool WideToNarrowTable::WriteMapped(const wchar_t* src, size_t n, char* dst, size_t& written) const {
  size_t out = 0;
  size_t i = 0;
  for (; i + 4 < n; i += 4) {  // never the last character, written exactly below
    uint32_t quad;
    uint16_t entries[4];
    if (IsAsciiQuad(src + i, quad)) {
      std::memcpy(dst + out, &quad, 4);
      out += 4;
      continue;
    }
    if (!LookUpQuad(src + i, entries)) return false;
    for (uint16_t entry : entries) {
      dst[out] = static_cast<char>(entry & 0xFF);
      dst[out + 1] = static_cast<char>(entry >> 8);
      out += 1 + (entry > 0xFF);
    }
  }
  for (; i < n; ++i) {
    uint32_t c = static_cast<uint32_t>(src[i]);
    if (c >= kBmpEnd || bytes_[c] >= kOutside) return false;
    uint16_t entry = bytes_[c];
    dst[out++] = static_cast<char>(entry & 0xFF);
    if (entry > 0xFF) dst[out++] = static_cast<char>(entry >> 8);
  }
  written = out;
  return true;
}

// One character at a time, for both passes, so that sizing and writing cannot disagree.
template <bool kWrite>
TableScan WideToNarrowTable::Pass(const wchar_t* src, size_t n, bool strict, char defaultChar, char* dst,
                                  size_t& bytes, bool& usedDefault) const {
  const uint16_t* table = bytes_.get();
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = static_cast<uint32_t>(src[i]);
    if (c >= kBmpEnd) return TableScan::kOutside;
    uint16_t entry = table[c];
    if (entry < 0x100) {
      if constexpr (kWrite) dst[out] = static_cast<char>(entry);
      out += 1;
    } else if (entry < kOutside) {
      if constexpr (kWrite) {
        dst[out] = static_cast<char>(entry & 0xFF);
        dst[out + 1] = static_cast<char>(entry >> 8);
      }
      out += 2;
    } else if (entry == kUnmappable) {
      if (strict) return TableScan::kUnmappable;
      usedDefault = true;
      if constexpr (kWrite) dst[out] = defaultChar;
      out += 1;
    } else {
      return TableScan::kOutside;
    }
  }
  bytes = out;
  return TableScan::kDone;
}

TableScan WideToNarrowTable::Measure(const wchar_t* src, size_t n, bool strict, size_t& bytes,
                                     bool& usedDefault) const {
  if (MeasureMapped(src, n, bytes)) return TableScan::kDone;
  return Pass<false>(src, n, strict, '\0', nullptr, bytes, usedDefault);
}

TableScan WideToNarrowTable::Write(const wchar_t* src, size_t n, bool strict, char defaultChar, char* dst,
                                   size_t& written, bool& usedDefault) const {
  if (WriteMapped(src, n, dst, written)) return TableScan::kDone;
  return Pass<true>(src, n, strict, defaultChar, dst, written, usedDefault);
}

std::unique_ptr<const NarrowToWideTable> NarrowToWideTable::Build(
    const std::function<Decoded(const unsigned char* bytes, size_t len, wchar_t& unit)>& decode) {
  std::unique_ptr<NarrowToWideTable> table(new NarrowToWideTable);
  unsigned char leads[256];
  size_t rows = 0;
  for (unsigned b = 0; b < 256; ++b) {
    unsigned char one = static_cast<unsigned char>(b);
    wchar_t unit = 0;
    switch (decode(&one, 1, unit)) {
      case Decoded::kChar:
        if (unit < 0 || unit >= kLead) return nullptr;
        table->single_[b] = static_cast<uint16_t>(unit);
        break;
      case Decoded::kInvalid: table->single_[b] = kInvalid; break;
      case Decoded::kIncomplete:
        table->single_[b] = kLead;
        table->row_[b] = static_cast<uint8_t>(rows);
        leads[rows++] = one;
        break;
      default: return nullptr;
    }
  }
  table->asciiIsItself_ = true;
  for (unsigned b = 0; b < 0x80; ++b)
    if (table->single_[b] != b) table->asciiIsItself_ = false;
  table->pairs_.reset(new uint16_t[rows * 256]);
  for (size_t r = 0; r < rows; ++r) {
    for (unsigned t = 0; t < 256; ++t) {
      unsigned char pair[2] = {leads[r], static_cast<unsigned char>(t)};
      wchar_t unit = 0;
      uint16_t entry = kInvalid;
      switch (decode(pair, 2, unit)) {
        case Decoded::kChar:
          if (unit < 0 || unit >= kLead) return nullptr;
          entry = static_cast<uint16_t>(unit);
          break;
        case Decoded::kInvalid: break;
        default: return nullptr;
      }
      table->pairs_[r * 256 + t] = entry;
    }
  }
  return table;
}

// ASCII runs eight bytes at a time where ASCII reads as itself: eight units are stored and as many
// kept as the run is long. With sixteen bytes left the result has eight more units at least (two
// bytes a unit at most), so the stores stay within it.
template <bool kWrite>
TableScan NarrowToWideTable::Pass(const char* src, size_t n, bool strict, wchar_t* dst, size_t& units) const {
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  const uint16_t* pairs = pairs_.get();
  size_t out = 0;
  size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80 && asciiIsItself_ && i + 16 <= n) {
      uint64_t octet;
      std::memcpy(&octet, s + i, 8);
      uint64_t high = octet & 0x8080808080808080u;
      size_t run = high == 0                                    ? 8
                   : std::endian::native == std::endian::little ? std::countr_zero(high) / 8
                                                                : std::countl_zero(high) / 8;
      if constexpr (kWrite) {
        using Bytes = uint8_t __attribute__((vector_size(8)));
        using Units = uint32_t __attribute__((vector_size(32)));
        Bytes bytes;
        std::memcpy(&bytes, s + i, 8);
        Units wide = __builtin_convertvector(bytes, Units);
        std::memcpy(dst + out, &wide, sizeof wide);
      }
      out += run;
      i += run;
      continue;
    }
    uint16_t unit = single_[s[i]];
    size_t used = 1;
    if (unit == kLead) {
      unit = i + 1 < n ? pairs[size_t{row_[s[i]]} * 256 + s[i + 1]] : kInvalid;
      used = 2;
    }
    if (unit == kInvalid) {  // one replacement, and the text goes on at the next byte
      if (strict) return TableScan::kUnmappable;
      unit = kReplacement;
      used = 1;
    }
    if constexpr (kWrite) dst[out] = static_cast<wchar_t>(unit);
    ++out;
    i += used;
  }
  units = out;
  return TableScan::kDone;
}

TableScan NarrowToWideTable::Measure(const char* src, size_t n, bool strict, size_t& units) const {
  return Pass<false>(src, n, strict, nullptr, units);
}

TableScan NarrowToWideTable::Write(const char* src, size_t n, bool strict, wchar_t* dst,
                                   size_t& written) const {
  return Pass<true>(src, n, strict, dst, written);
}

}  // namespace kvplat::core_internal
