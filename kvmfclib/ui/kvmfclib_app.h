// CKvMfcLibApp: the library's application object, which gives the library's dialogs their profile
// store.
//
// The profile lives in the current user's registry of the platform layer, under
//   HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, value <entry>
// with the registry key "KvMfcLib100" and the profile name of the running program (its file name
// without folder and extension), so that every program keeps its own history. The registry store is
// per user, survives restarts, and its writes are atomic with several programs open at once;
// KVLIB_REGISTRY_DIR moves it (tests do). Text is narrow, in the ANSI code page.
#pragma once

#include <kvplat/afx.h>

#include <string>

class CKvMfcLibApp {
 public:
  CKvMfcLibApp();

  // The key under HKEY_CURRENT_USER\Software ("KvMfcLib100"), and the program's part below it.
  void SetRegistryKey(const char* key);
  void SetProfileName(const char* name);
  const std::string& RegistryKey() const { return registryKey_; }
  const std::string& ProfileName() const { return profileName_; }
  // The registry path of a section, from HKEY_CURRENT_USER.
  std::string SectionKey(const char* section) const;

  // The entry's text, or def (null: "") when it is missing or not text.
  CString GetProfileString(const char* section, const char* entry, const char* def = nullptr) const;
  // Writes the entry; a null value deletes the entry, a null entry deletes the whole section.
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);
  // The entry's number (a REG_DWORD), or def.
  UINT GetProfileInt(const char* section, const char* entry, int def) const;
  BOOL WriteProfileInt(const char* section, const char* entry, int value);

 private:
  std::string registryKey_;
  std::string profileName_;
};

// The library's one application object.
CKvMfcLibApp& KvMfcLibApp();
