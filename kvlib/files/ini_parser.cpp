// The INI document: parser state machine, typed access and the atomic save.
#include "kvlib/ini.h"

#include <bit>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "kvplat/codepage.h"
#include "kvplat/dbcs.h"
#include "kvplat/replace_file.h"
#include "kvplat/win32types.h"

namespace KvLib {
namespace Ini {

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }

// Files are read and parsed in blocks of this size.
constexpr size_t kLoadBlock = 256 * 1024;

// Eight bytes as read from memory, ASCII letters folded to lower case (bytes 'A' to 'Z' gain
// 0x20, with no carry from one byte into the next; other bytes stay), and turned so that the
// first byte is the highest: the numbers compare as the folded bytes do, in order.
uint64_t foldedInOrder(uint64_t w) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  uint64_t low7 = w & ~kHigh;
  uint64_t aboveZ = low7 + 0x2525252525252525ull;  // high bit set where the low seven bits pass 'Z'
  uint64_t fromA = low7 + 0x3F3F3F3F3F3F3F3Full;   // high bit set where they reach 'A'
  uint64_t upper = (fromA ^ aboveZ) & ~w & kHigh;
  w |= upper >> 2;
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}

// The blanks of the "C" locale. High bytes are never blank, so GBK trail bytes stay in names.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int hexDigit(wchar_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Wide text to narrow through a code page; a character the code page lacks becomes '?'.
KString narrowed(unsigned codePage, const wchar_t* s, size_t n) {
  KString out;
  if (!s || n == 0) return out;
  std::wstring_view in(s, n);
  if (kvplat::WideToMultiByte(codePage, in, out)) return out;
  out.clear();
  for (wchar_t c : in) {
    KString one;
    out += kvplat::WideToMultiByte(codePage, std::wstring_view(&c, 1), one) ? one : KString("?");
  }
  return out;
}
KString oem(const wchar_t* s) { return narrowed(CP_OEMCP, s, s ? std::wcslen(s) : 0); }

// Narrow text to wide through the ANSI code page; a byte that does not convert becomes U+FFFD
// (one lead/trail pair of the double-byte rule is tried as a unit first).
KWString widened(const KString& s) {
  KWString out;
  if (s.empty() || kvplat::MultiByteToWide(CP_ACP, s, out)) return out;
  out.clear();
  for (size_t i = 0; i < s.size();) {
    size_t n = kvplat::DbcsCharWidth(s, i);
    KWString one;
    if (kvplat::MultiByteToWide(CP_ACP, std::string_view(s).substr(i, n), one) && !one.empty()) {
      out += one;
    } else {
      out += L'\xFFFD';
    }
    i += n;
  }
  return out;
}

// Readers see either the old file or the new one, never a torn one (kvplat/replace_file.h: a
// symbolic link is followed and its target replaced, the old file's mode kept).
bool replaceFile(const std::string& fsPath, const std::string& text) {
  return kvplat::ReplaceFileAtomically(
      fsPath, [&](int fd) { return kvplat::WriteAll(fd, text.data(), text.size()); });
}

// Inserts name into map unless an element of that name (ignoring case) is there, and returns the
// element and whether it is new. last is where the previous new name went: the place right after
// it is offered as the hint, so in a file in sorted order (as save() writes it) every new name
// goes in without a walk of the tree.
template <typename Map, typename... Value>
std::pair<typename Map::iterator, bool> insertOrFind(Map& map, typename Map::iterator& last,
                                                     std::string_view name, Value&&... value) {
  size_t before = map.size();
  auto at =
      map.emplace_hint(last == map.end() ? map.end() : std::next(last), std::piecewise_construct,
                       std::forward_as_tuple(name), std::forward_as_tuple(std::forward<Value>(value)...));
  if (map.size() == before) return {at, false};
  last = at;
  return {at, true};
}

// The format's state machine, taken a line at a time: a line feed always returns it to the start
// of a line, so each line is parsed on its own (memchr finds line ends, '=' and ']'), and text can
// be fed in blocks that end after a line feed. A header's ']' hands the rest of its line back to
// the start state.
class LineParser {
 public:
  explicit LineParser(IniParser::SectionMap& doc) : doc_(doc), lastSection_(doc.end()) {}

  // Parses the whole lines of [begin, end) and returns where the unfinished last line starts;
  // with atEnd the text is complete and that line is parsed too.
  const char* feed(const char* begin, const char* end, bool atEnd) {
    for (const char* line = begin; line < end;) {
      const char* nl = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
      if (!nl && !atEnd) return line;
      const char* lineEnd = nl ? nl : end;
      parseLine(line, lineEnd, nl != nullptr);
      line = nl ? nl + 1 : end;
    }
    return end;
  }

 private:
  void parseLine(const char* p, const char* lineEnd, bool lineFeed) {
    while (p < lineEnd) {
      while (p < lineEnd && isBlank(*p)) ++p;
      if (p == lineEnd) return;
      if (*p != '[') break;
      ++p;
      while (p < lineEnd && isBlank(*p)) ++p;
      const char* close = static_cast<const char*>(std::memchr(p, ']', static_cast<size_t>(lineEnd - p)));
      if (!close) return;  // an unfinished header drops the line
      const char* nameEnd = close;
      while (nameEnd > p && isBlank(nameEnd[-1])) --nameEnd;
      section_.assign(p, static_cast<size_t>(nameEnd - p));
      keys_ = nullptr;
      p = close + 1;
    }
    if (p == lineEnd) return;
    // A key line: the key runs to the first '=' without its trailing blanks; the value is the
    // rest of the line, less a CR directly before the line feed.
    const char* eq = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(lineEnd - p)));
    if (!eq) return;  // a line without '=' is dropped
    const char* keyEnd = eq;
    while (keyEnd > p && isBlank(keyEnd[-1])) --keyEnd;
    const char* valueEnd = lineEnd;
    if (lineFeed && valueEnd > eq + 1 && valueEnd[-1] == '\r') --valueEnd;
    store(std::string_view(p, static_cast<size_t>(keyEnd - p)),
          std::string_view(eq + 1, static_cast<size_t>(valueEnd - eq - 1)));
  }

  // sections[current][key] = value; the section is created by its first key.
  void store(std::string_view key, std::string_view value) {
    if (!keys_) {
      keys_ = &insertOrFind(doc_, lastSection_, section_).first->second;
      lastKey_ = keys_->end();
    }
    auto [at, added] = insertOrFind(*keys_, lastKey_, key, value);
    if (!added) at->second.assign(value);
  }

  IniParser::SectionMap& doc_;
  IniParser::SectionMap::iterator lastSection_;
  KString section_;                    // keys before any header belong to the section with the empty name
  IniParser::KeyMap* keys_ = nullptr;  // the current section's keys, once a key has created them
  IniParser::KeyMap::iterator lastKey_;
};

}  // namespace

// Names compare eight bytes at a time. Equal words are skipped whole (long shared prefixes such
// as "section_" are common); words that differ are folded and compared as numbers. The last
// part of the shorter name, when shorter than a word, is read as the eight bytes that end with
// it, overlapping bytes already found equal; names shorter than a word are read whole.
bool IgnoreCaseLT::operator()(std::string_view a, std::string_view b) const {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  const char* x = a.data();
  const char* y = b.data();
  uint64_t wx = 0, wy = 0;
  if (n < 8) {
    if (n != 0) {  // an empty view may have no data at all
      std::memcpy(&wx, x, n);
      std::memcpy(&wy, y, n);
    }
    if (wx != wy && foldedInOrder(wx) != foldedInOrder(wy)) return foldedInOrder(wx) < foldedInOrder(wy);
    return a.size() < b.size();
  }
  for (size_t i = 0;; i += 8) {
    if (i + 8 > n) i = n - 8;
    std::memcpy(&wx, x + i, 8);
    std::memcpy(&wy, y + i, 8);
    if (wx != wy && foldedInOrder(wx) != foldedInOrder(wy)) return foldedInOrder(wx) < foldedInOrder(wy);
    if (i + 8 == n) return a.size() < b.size();
  }
}

bool IgnoreCaseLT::operator()(const KString& a, const KString& b) const {
  return (*this)(std::string_view(a), std::string_view(b));
}

// ---------------------------------------------------------------------------------------------
// Construction

IniParser::IniParser(bool setLocale) : m_setLocale(setLocale) {
  if (!m_setLocale) return;
  // The user's default locale for both the C++ library and the C runtime. A LANG naming a locale
  // that is not installed leaves the C++ side unchanged rather than throwing out of here.
  try {
    std::locale::global(std::locale(""));
  } catch (const std::runtime_error&) {}
  std::setlocale(LC_ALL, "");
}

IniParser::IniParser(const char* path, bool setLocale) : IniParser(setLocale) { load(path); }

IniParser::IniParser(const wchar_t* path, bool setLocale) : IniParser(setLocale) { load(path); }

IniParser::~IniParser() {
  // The result is not reported, and nothing may leave a destructor (not even bad_alloc).
  if (m_modified) {
    try {
      save();
    } catch (...) {}
  }
  if (m_setLocale) {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
}

// ---------------------------------------------------------------------------------------------
// Loading

void IniParser::saveBeforeLoad() {
  if (m_modified) save();
  m_sections.clear();
  m_modified = false;
}

bool IniParser::load(const char* path) {
  saveBeforeLoad();
  m_filePath = orEmpty(path);
  if (m_filePath.empty()) return false;
  FILE* f = std::fopen(kvplat::AnsiToFsName(m_filePath).c_str(), "rb");
  if (!f) return false;
  // Read to the end rather than trusting a size taken beforehand: the file may change, or be
  // a stream whose size is unknown.
  // Read and parsed in blocks: the text is never held whole, and each block is parsed while it
  // is still in the cache. An unfinished last line moves to the front of the next block.
  LineParser parser(m_sections);
  std::unique_ptr<char[]> block(new char[kLoadBlock]);
  size_t kept = 0, capacity = kLoadBlock, n;
  while ((n = std::fread(block.get() + kept, 1, capacity - kept, f)) > 0) {
    const char* end = block.get() + kept + n;
    const char* rest = parser.feed(block.get(), end, false);
    kept = static_cast<size_t>(end - rest);
    std::memmove(block.get(), rest, kept);
    if (kept == capacity) {  // a line longer than the block: grow it
      std::unique_ptr<char[]> grown(new char[capacity * 2]);
      std::memcpy(grown.get(), block.get(), kept);
      block = std::move(grown);
      capacity *= 2;
    }
  }
  // A folder opens here but cannot be read: it is no file, so nothing was loaded.
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    m_sections.clear();
    return false;
  }
  parser.feed(block.get(), block.get() + kept, true);
  return true;
}

bool IniParser::load(const wchar_t* path) { return load(oem(path).c_str()); }

bool IniParser::loadString(const char* text, uint64_t length) {
  saveBeforeLoad();
  if (length == 0) return true;
  if (!text) return false;
  LineParser(m_sections).feed(text, text + length, true);
  return true;
}

bool IniParser::loadString(const wchar_t* text, uint32_t length) {
  if (length != 0 && !text) {
    saveBeforeLoad();
    return false;
  }
  KString narrow = narrowed(CP_OEMCP, text, length);
  return loadString(narrow.data(), narrow.size());
}

// ---------------------------------------------------------------------------------------------
// Saving

bool IniParser::save() {
  if (m_filePath.empty()) return false;
  std::string out;
  for (const auto& [name, keys] : m_sections) {
    out += '[';
    out += name;
    out += "]\r\n";
    for (const auto& [key, value] : keys) {
      out += key;
      out += '=';
      out += value;
      out += "\r\n";
    }
    out += "\r\n";
  }
  if (!replaceFile(kvplat::AnsiToFsName(m_filePath), out)) return false;
  m_modified = false;
  return true;
}

bool IniParser::saveAs(const char* path) {
  KString previous = m_filePath;
  m_filePath = orEmpty(path);
  if (save()) return true;
  m_filePath = previous;
  return false;
}

bool IniParser::saveAs(const wchar_t* path) { return saveAs(oem(path).c_str()); }

// ---------------------------------------------------------------------------------------------
// Lookup and typed access

const char* IniParser::key_value(const char* section, const char* key) const {
  auto s = m_sections.find(orEmpty(section));
  if (s == m_sections.end()) return nullptr;
  auto k = s->second.find(orEmpty(key));
  return k == s->second.end() ? nullptr : k->second.c_str();
}

const wchar_t* IniParser::key_value(const wchar_t* section, const wchar_t* key) const {
  const char* v = key_value(oem(section).c_str(), oem(key).c_str());
  if (!v) return nullptr;
  m_wideValue = widened(v);
  return m_wideValue.c_str();
}

int32_t IniParser::getInteger(const char* section, const char* key, int32_t def) const {
  const char* v = key_value(section, key);
  if (!v) return def;
  // Read in the classic locale: digits only, no grouping, whatever the process locale says.
  std::istringstream in(v);
  in.imbue(std::locale::classic());
  int32_t n;
  return (in >> n) ? n : def;
}

int32_t IniParser::getInteger(const wchar_t* section, const wchar_t* key, int32_t def) const {
  return getInteger(oem(section).c_str(), oem(key).c_str(), def);
}

float IniParser::getFloat(const char* section, const char* key, float def) const {
  const char* v = key_value(section, key);
  if (!v) return def;
  std::istringstream in(v);
  in.imbue(std::locale::classic());
  float f;
  return (in >> f) ? f : def;
}

float IniParser::getFloat(const wchar_t* section, const wchar_t* key, float def) const {
  return getFloat(oem(section).c_str(), oem(key).c_str(), def);
}

int32_t IniParser::getStruct(const char* section, const char* key, void* buffer, uint32_t size) const {
  const char* v = key_value(section, key);
  if (!v || !buffer) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  uint32_t count = 0;
  bool high = true;
  for (const char* p = v; *p && count < size; ++p) {
    int d = hexDigit(static_cast<unsigned char>(*p));
    if (d < 0) break;
    if (high) {
      out[count] = static_cast<unsigned char>(d << 4);
    } else {
      out[count] = static_cast<unsigned char>(out[count] | d);
      ++count;
    }
    high = !high;
  }
  return static_cast<int32_t>(count);
}

int32_t IniParser::getStruct(const wchar_t* section, const wchar_t* key, void* buffer, uint32_t size) const {
  return getStruct(oem(section).c_str(), oem(key).c_str(), buffer, size);
}

int32_t IniParser::getString(const char* section, const char* key, const char* def, char* buffer,
                             uint32_t size) const {
  if (!buffer || size == 0) return 0;
  const char* v = key_value(section, key);
  if (!v) v = orEmpty(def);
  size_t n = std::strlen(v);
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, v, n);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

int32_t IniParser::getString(const char* section, const char* key, const char* def, KString& out) const {
  const char* v = key_value(section, key);
  out = v ? v : orEmpty(def);
  return static_cast<int32_t>(out.size());
}

int32_t IniParser::getString(const wchar_t* section, const wchar_t* key, const wchar_t* def, wchar_t* buffer,
                             uint32_t size) const {
  if (!buffer || size == 0) return 0;
  const wchar_t* v = key_value(section, key);
  if (!v) v = def ? def : L"";
  size_t n = std::wcslen(v);
  if (n > size - 1) n = size - 1;
  std::wmemcpy(buffer, v, n);
  buffer[n] = L'\0';
  return static_cast<int32_t>(n);
}

int32_t IniParser::getString(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                             KWString& out) const {
  const wchar_t* v = key_value(section, key);
  out = v ? v : (def ? def : L"");
  return static_cast<int32_t>(out.size());
}

void IniParser::setString(const char* section, const char* key, const char* value) {
  m_sections[orEmpty(section)][orEmpty(key)] = orEmpty(value);
  m_modified = true;
}

void IniParser::setString(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  setString(oem(section).c_str(), oem(key).c_str(), oem(value).c_str());
}

void IniParser::setInteger(const char* section, const char* key, int32_t value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  setString(section, key, out.str().c_str());
}

void IniParser::setInteger(const wchar_t* section, const wchar_t* key, int32_t value) {
  setInteger(oem(section).c_str(), oem(key).c_str(), value);
}

void IniParser::setFloat(const char* section, const char* key, float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  setString(section, key, out.str().c_str());
}

void IniParser::setFloat(const wchar_t* section, const wchar_t* key, float value) {
  setFloat(oem(section).c_str(), oem(key).c_str(), value);
}

void IniParser::setStruct(const char* section, const char* key, const void* data, uint32_t size) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  const auto* p = static_cast<const unsigned char*>(data);
  if (p) {
    text.reserve(size * 2u);
    for (uint32_t i = 0; i < size; ++i) {
      text += kHex[p[i] >> 4];
      text += kHex[p[i] & 0x0F];
    }
  }
  setString(section, key, text.c_str());
}

void IniParser::setStruct(const wchar_t* section, const wchar_t* key, const void* data, uint32_t size) {
  setStruct(oem(section).c_str(), oem(key).c_str(), data, size);
}

const IniParser::KeyMap* IniParser::getSection(const char* section) const {
  auto s = m_sections.find(orEmpty(section));
  return s == m_sections.end() ? nullptr : &s->second;
}

const IniParser::KeyMap* IniParser::getSection(const wchar_t* section) const {
  return getSection(oem(section).c_str());
}

const IniParser::SectionMap& IniParser::getIni() const { return m_sections; }

bool IniParser::isModified() const { return m_modified; }

}  // namespace Ini
}  // namespace KvLib
