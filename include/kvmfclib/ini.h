// KvLib::Ini::IniParserAfx: the INI document of KvLib100 with getters that fill a CString.
#pragma once

#include <kvlib/ini.h>
#include <kvmfclib/export.h>
#include <kvplat/afx.h>

namespace KvLib::Ini {

class KVMFC_API IniParserAfx : public IniParser {
 public:
  explicit IniParserAfx(bool setLocale = true);
  explicit IniParserAfx(const char* path, bool setLocale = true);
  explicit IniParserAfx(const wchar_t* path, bool setLocale = true);
  ~IniParserAfx() override;

  // The value of key in section, else defaultValue, else ""; stored in out. Returns its length in
  // bytes. The wide form looks up the same way and converts a non-empty result to narrow text
  // through the OEM code page (characters without a narrow form become '?').
  long getString(const char* section, const char* key, const char* defaultValue, CString& out) const;
  long getString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, CString& out) const;
};

}  // namespace KvLib::Ini
