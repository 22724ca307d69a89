// The INI document: parser state machine, typed access and the atomic save.
#include "kvlib/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include "kvplat/codepage.h"
#include "kvplat/win32types.h"

namespace KvLib {
namespace Ini {

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }

unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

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
    size_t n = (static_cast<unsigned char>(s[i]) >= 0x80 && i + 1 < s.size() && s[i + 1] != '\0') ? 2 : 1;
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

// Writes text to a new file beside path and moves it over path, so that readers see either the
// old file or the new one, never a torn one. A symbolic link is followed and its target replaced.
bool replaceFile(const std::string& fsPath, const std::string& text) {
  std::string target = fsPath;
  struct stat st;
  if (lstat(fsPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(fsPath.c_str(), nullptr);
    if (real) {
      target = real;
      std::free(real);
    }
  }
  bool hadOld = stat(target.c_str(), &st) == 0;
  if (hadOld && S_ISDIR(st.st_mode)) return false;

  // The new file's name is short, so that it fits wherever the target's own name fits.
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  static std::atomic<unsigned> counter{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = folder + ".kvini" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  if (hadOld) ok = fchmod(fd, st.st_mode & 07777) == 0 || errno == EPERM;
  const char* p = text.data();
  size_t left = text.size();
  while (ok && left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool IgnoreCaseLT::operator()(const KString& a, const KString& b) const {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  const auto* x = reinterpret_cast<const unsigned char*>(a.data());
  const auto* y = reinterpret_cast<const unsigned char*>(b.data());
  for (size_t i = 0; i < n; ++i) {
    if (x[i] == y[i]) continue;
    unsigned char fx = foldAscii(x[i]), fy = foldAscii(y[i]);
    if (fx != fy) return fx < fy;
  }
  return a.size() < b.size();
}

// ---------------------------------------------------------------------------------------------
// Construction

IniParser::IniParser(bool setLocale) : m_setLocale(setLocale) {
  if (!m_setLocale) return;
  // The user's default locale for both the C++ library and the C runtime. A LANG naming a locale
  // that is not installed leaves the C++ side unchanged rather than throwing out of here.
  try {
    std::locale::global(std::locale(""));
  } catch (const std::runtime_error&) {
  }
  std::setlocale(LC_ALL, "");
}

IniParser::IniParser(const char* path, bool setLocale) : IniParser(setLocale) { load(path); }

IniParser::IniParser(const wchar_t* path, bool setLocale) : IniParser(setLocale) { load(path); }

IniParser::~IniParser() {
  // The result is not reported, and nothing may leave a destructor (not even bad_alloc).
  if (m_modified) {
    try {
      save();
    } catch (...) {
    }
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
  std::string text;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  // A folder opens here but cannot be read: it is no file, so nothing was loaded.
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) return false;
  loadString(text.data(), text.size());
  return true;
}

bool IniParser::load(const wchar_t* path) { return load(oem(path).c_str()); }

bool IniParser::loadString(const char* text, uint64_t length) {
  saveBeforeLoad();
  if (length == 0) return true;
  if (!text) return false;

  enum State { LineStart, AfterBracket, InSection, SectionBlank, InKey, KeyBlank, InValue };
  State state = LineStart;
  KString section;  // keys before any header belong to the section with the empty name
  KeyMap* keys = nullptr;  // the current section's map, once a key has created it
  KString key;
  uint64_t start = 0, end = 0, valueStart = 0;
  auto store = [&](uint64_t valueEnd) {
    if (!keys) keys = &m_sections[section];
    (*keys)[key].assign(text + valueStart, static_cast<size_t>(valueEnd - valueStart));
  };
  auto enterSection = [&](uint64_t nameEnd) {
    section.assign(text + start, static_cast<size_t>(nameEnd - start));
    keys = nullptr;
  };

  for (uint64_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '\n') {
      if (state == InValue) {
        uint64_t e = i;
        if (e > valueStart && text[e - 1] == '\r') --e;
        store(e);
      }
      state = LineStart;
      continue;
    }
    switch (state) {
      case LineStart:
        if (c == '[') {
          state = AfterBracket;
        } else if (c == '=') {
          key.clear();
          valueStart = i + 1;
          state = InValue;
        } else if (!isBlank(c)) {
          start = i;
          state = InKey;
        }
        break;
      case AfterBracket:
        if (c == ']') {
          section.clear();
          keys = nullptr;
          state = LineStart;
        } else if (!isBlank(c)) {
          start = i;
          state = InSection;
        }
        break;
      case InSection:
        if (c == ']') {
          enterSection(i);
          state = LineStart;
        } else if (isBlank(c)) {
          end = i;
          state = SectionBlank;
        }
        break;
      case SectionBlank:
        if (c == ']') {
          enterSection(end);
          state = LineStart;
        } else if (!isBlank(c)) {
          state = InSection;
        }
        break;
      case InKey:
        if (c == '=') {
          key.assign(text + start, static_cast<size_t>(i - start));
          valueStart = i + 1;
          state = InValue;
        } else if (isBlank(c)) {
          end = i;
          state = KeyBlank;
        }
        break;
      case KeyBlank:
        if (c == '=') {
          key.assign(text + start, static_cast<size_t>(end - start));
          valueStart = i + 1;
          state = InValue;
        } else if (!isBlank(c)) {
          state = InKey;
        }
        break;
      case InValue:
        break;
    }
  }
  if (state == InValue) store(length);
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
