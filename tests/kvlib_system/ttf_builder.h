// Builds small TrueType files in memory: an offset table with a naming table (and a dummy table
// before it), for the font-name tests and the fuzzer's seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvsys_test {

struct NameRecord {
  uint16_t platform, encoding, language, id;
  std::string bytes;
};

inline void PutBe16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

inline void PutBe32(std::vector<uint8_t>& b, uint32_t v) {
  PutBe16(b, static_cast<uint16_t>(v >> 16));
  PutBe16(b, static_cast<uint16_t>(v));
}

// UTF-16BE bytes of a text of BMP characters.
inline std::string Utf16Be(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) {
    s += static_cast<char>((c >> 8) & 0xFF);
    s += static_cast<char>(c & 0xFF);
  }
  return s;
}

inline std::vector<uint8_t> MakeFont(const std::vector<NameRecord>& names, const char* tag = "name") {
  std::vector<uint8_t> f;
  PutBe32(f, 0x00010000);
  PutBe16(f, 2);  // two tables
  PutBe16(f, 32);
  PutBe16(f, 1);
  PutBe16(f, 0);
  const uint32_t nameOffset = 12 + 2 * 16;
  // A table record that is not the naming table comes first.
  for (char c : std::string("head")) f.push_back(static_cast<uint8_t>(c));
  PutBe32(f, 0);
  PutBe32(f, 0);
  PutBe32(f, 0);
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(tag[i]));
  PutBe32(f, 0);
  PutBe32(f, nameOffset);
  PutBe32(f, 0);
  // The naming table: format, count, storage offset, records, strings.
  PutBe16(f, 0);
  PutBe16(f, static_cast<uint16_t>(names.size()));
  PutBe16(f, static_cast<uint16_t>(6 + 12 * names.size()));
  std::string storage;
  for (const NameRecord& n : names) {
    PutBe16(f, n.platform);
    PutBe16(f, n.encoding);
    PutBe16(f, n.language);
    PutBe16(f, n.id);
    PutBe16(f, static_cast<uint16_t>(n.bytes.size()));
    PutBe16(f, static_cast<uint16_t>(storage.size()));
    storage += n.bytes;
  }
  f.insert(f.end(), storage.begin(), storage.end());
  return f;
}

}  // namespace kvsys_test
