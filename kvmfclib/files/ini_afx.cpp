// IniParserAfx: the INI document with CString getters.
#include <kvmfclib/ini.h>

#include <cwchar>
#include <string>

#include <kvplat/codepage.h>

namespace KvLib::Ini {

IniParserAfx::IniParserAfx(bool setLocale) : IniParser(setLocale) {}
IniParserAfx::IniParserAfx(const char* path, bool setLocale) : IniParser(path, setLocale) {}
IniParserAfx::IniParserAfx(const wchar_t* path, bool setLocale) : IniParser(path, setLocale) {}
IniParserAfx::~IniParserAfx() = default;

// The key's value, else defaultValue, else the empty text. It returns the length in bytes.
long IniParserAfx::getString(const char* section, const char* key, const char* defaultValue,
                             CString& out) const {
  const char* value = key_value(section, key);
  if (!value) value = defaultValue;
  out = value ? value : "";
  return out.GetLength();
}

// Same lookup, with the wide value converted to the OEM code page. A failed conversion gives the
// empty text.
long IniParserAfx::getString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                             CString& out) const {
  const wchar_t* value = key_value(section, key);
  if (!value) value = defaultValue;
  std::string narrow;
  if (value && *value) {
    // With length -1 and no buffer, the call returns the size needed including the NUL.
    int n = kvplat::WideCharToMultiByte(kvplat::OemCodePage(), 0, value, -1, nullptr, 0, nullptr, nullptr);
    if (n > 0) {
      narrow.resize(static_cast<size_t>(n));
      kvplat::WideCharToMultiByte(kvplat::OemCodePage(), 0, value, -1, narrow.data(), n, nullptr, nullptr);
      // Drops the NUL counted by -1: "abc" gives n = 4, then a length of 3.
      narrow.resize(static_cast<size_t>(n) - 1);
    }
  }
  out = CString(std::move(narrow));
  return out.GetLength();
}

}  // namespace KvLib::Ini
