// TrueType naming-table reader: offset table, table records, name records, string storage.
#include "system/font_names.h"

#include <string_view>

#include "kvplat/byteorder.h"
#include "kvplat/codepage.h"
#include "kvplat/win32types.h"
#include "text/dbcs.h"

namespace kvlib::system_internal {
namespace {

constexpr size_t kMaxNameBytes = 4095;
constexpr size_t kMaxFieldBytes = 1023;
constexpr unsigned kMacRoman = 10000;

// Platforms of name records.
constexpr uint16_t kUnicodePlatform = 0, kMacPlatform = 1, kWindowsPlatform = 3;

// Measures the output with a first call that has no buffer, then converts into a string of exactly
// that size; empty input or a failed measure gives an empty string.
std::string ToAnsi(const std::wstring& w) {
  if (w.empty()) return {};
  int n = kvplat::WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                                      nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  kvplat::WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                              nullptr);
  return out;
}

// UTF-16BE up to the first NUL unit; surrogate pairs joined, lone halves replaced.
std::wstring FromUtf16Be(const uint8_t* p, size_t n) {
  std::wstring w;
  // Reads whole 16-bit units only, so an odd trailing byte is dropped: with n = 5, the units at
  // bytes 0 and 2 are read and byte 4 is ignored.
  for (size_t i = 0; i + 1 < n; i += 2) {
    wchar_t u = kvplat::Be16(p + i);
    if (u == 0) break;
    // The i + 3 < n test keeps the low half inside the buffer before it is read.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
      wchar_t lo = kvplat::Be16(p + i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        w += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A low half with no high half before it, or a high half with no low half after it, becomes
    // U+FFFD.
    w += (u >= 0xD800 && u <= 0xDFFF) ? L'\xFFFD' : u;
  }
  return w;
}

std::string DecodeName(uint16_t platform, uint16_t encoding, const uint8_t* p, size_t n) {
  // Both platforms are read as UTF-16BE whatever their encoding ID.
  if (platform == kUnicodePlatform || platform == kWindowsPlatform) return ToAnsi(FromUtf16Be(p, n));
  std::string_view bytes(reinterpret_cast<const char*>(p), n);
  // When there is no NUL, find returns npos and substr keeps every byte.
  bytes = bytes.substr(0, bytes.find('\0'));
  std::wstring w;
  // Only Mac encoding 0 is converted; if that conversion fails, the raw bytes are returned as they
  // are.
  if (platform == kMacPlatform && encoding == 0 && kvplat::MultiByteToWide(kMacRoman, bytes, w))
    return ToAnsi(w);
  return std::string(bytes);
}

// Cuts the text to the field's size without splitting a double-byte character.
std::string FitField(const std::string& text) {
  size_t end = 0;
  // Advances one whole character at a time and stops before a character that would cross the
  // limit: 1022 bytes followed by a 2-byte character gives 1022 + 2 = 1024 > 1023, so the text is
  // cut to 1022 bytes.
  while (end < text.size()) {
    size_t w = kvlib::text_internal::CharWidth(text.c_str() + end);
    if (end + w > kMaxFieldBytes) break;
    end += w;
  }
  return text.substr(0, end);
}

bool IsNameTag(const uint8_t* tag) {
  static const char kName[] = "name";
  for (int i = 0; i < 4; ++i) {
    // Upper-case ASCII is folded to lower case, so the tag "NAME" matches as well.
    uint8_t c = tag[i] >= 'A' && tag[i] <= 'Z' ? static_cast<uint8_t>(tag[i] + 32) : tag[i];
    if (c != static_cast<uint8_t>(kName[i])) return false;
  }
  return true;
}

}  // namespace

bool ReadFontNames(const uint8_t* data, size_t size, FontNames& out) {
  // Resetting out first means that every early return leaves the four fields empty.
  out = FontNames();
  // The offset table takes 12 bytes, and the version 1.0 is checked as two 16-bit halves, 1 and 0.
  if (data == nullptr || size < 12 || kvplat::Be16(data) != 1 || kvplat::Be16(data + 2) != 0) return false;
  size_t numTables = kvplat::Be16(data + 4);
  size_t table = 0;
  bool found = false;
  for (size_t i = 0; i < numTables; ++i) {
    // Table records follow the 12-byte offset table at 16 bytes each: the tag at 0 and the table's
    // offset at 8.
    size_t rec = 12 + 16 * i;
    if (rec + 16 > size) break;
    if (IsNameTag(data + rec)) {
      table = kvplat::Be32(data + rec + 8);
      found = true;
      break;
    }
  }
  // The naming table's 6-byte header holds the format, the record count and the storage offset;
  // without room for it the result is true with no names.
  if (!found || table > size || size - table < 6) return true;
  size_t count = kvplat::Be16(data + table + 2);
  // The storage offset is counted from the start of the naming table, not from the start of the
  // file.
  size_t storage = table + kvplat::Be16(data + table + 4);
  for (size_t i = 0; i < count; ++i) {
    if (!out.fullName.empty() && !out.copyright.empty() && !out.trademark.empty() && !out.family.empty())
      break;
    // Each name record has 12 bytes: platform at 0, encoding at 2, name ID at 6, length at 8 and
    // string offset at 10.
    size_t rec = table + 6 + 12 * i;
    if (rec + 12 > size) break;
    const uint8_t* r = data + rec;
    std::string* field;
    switch (kvplat::Be16(r + 6)) {
      case 0: field = &out.copyright; break;
      case 1: field = &out.family; break;
      case 4: field = &out.fullName; break;
      case 7: field = &out.trademark; break;
      default: continue;
    }
    // A field that is already filled keeps its first text; a record that decoded to empty text
    // leaves it open for a later one.
    if (!field->empty()) continue;
    size_t start = storage + kvplat::Be16(r + 10);
    if (start >= size) continue;
    size_t length = kvplat::Be16(r + 8);
    if (length > kMaxNameBytes) length = kMaxNameBytes;
    // The length is clamped to the bytes left: with size 1000, start 990 and length 40, only 10
    // bytes are read.
    if (length > size - start) length = size - start;
    *field = FitField(DecodeName(kvplat::Be16(r), kvplat::Be16(r + 2), data + start, length));
  }
  return true;
}

}  // namespace kvlib::system_internal
