/*
 * Implements the registry-backed profile store. Each read or write builds the section's path from
 * the registry key and the profile name, then calls the kvlib registry functions on
 * HKEY_CURRENT_USER. The two names are set in the constructor and can be replaced with the setters
 * before use. KvMfcLibApp returns one function-local instance that every caller shares.
 */
#include "kvmfclib_app.h"

#include <kvlib/file.h>
#include <kvlib/registry.h>

#include <vector>

namespace {

// The running program's file name without folder and extension ("viewer" for /opt/app/viewer).
std::string ProgramName() {
  char iniPath[MAX_PATH] = {};
  char base[MAX_PATH] = {};
  char fileName[MAX_PATH] = {};
  // The name comes from the application's ini path: first its file part, then that part without
  // its extension. If any step fails, or the base comes out empty, the result is "program", so the
  // profile name starts out non-empty.
  if (GetAppIniPath2Buf(iniPath, MAX_PATH) <= 0) return "program";
  if (!PartFileAndPathByFullPath(iniPath, fileName, MAX_PATH, nullptr, 0)) return "program";
  if (!PartFileAndExtensionName(fileName, base, MAX_PATH, nullptr, 0) || base[0] == '\0') return "program";
  return base;
}

}  // namespace

CKvMfcLibApp::CKvMfcLibApp() : registryKey_("KvMfcLib100"), profileName_(ProgramName()) {}

// A null argument is stored as an empty string rather than rejected.
void CKvMfcLibApp::SetRegistryKey(const char* key) { registryKey_ = key != nullptr ? key : ""; }
void CKvMfcLibApp::SetProfileName(const char* name) { profileName_ = name != nullptr ? name : ""; }

std::string CKvMfcLibApp::SectionKey(const char* section) const {
  std::string key = "Software\\" + registryKey_ + "\\" + profileName_;
  // For example, section "History" gives Software\KvMfcLib100\viewer\History, while a null or
  // empty section gives the program's own key.
  if (section != nullptr && *section != '\0') key += "\\" + std::string(section);
  return key;
}

CString CKvMfcLibApp::GetProfileString(const char* section, const char* entry, const char* def) const {
  const std::string key = SectionKey(section);
  DWORD type = 0, size = 0;
  // The first query asks only for the type and size. A null entry, a missing value or a non-string
  // type returns def.
  if (entry == nullptr ||
      KRegShowContent(HKEY_CURRENT_USER, key.c_str(), entry, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return CString(def);
  // The vector is zero-filled and one byte longer than the reported size, which leaves room for a
  // terminator.
  std::vector<char> buffer(size + 1);
  DWORD room = static_cast<DWORD>(buffer.size());
  if (KRegGetString(HKEY_CURRENT_USER, key.c_str(), entry, buffer.data(), &room) != ERROR_SUCCESS)
    return CString(def);
  return CString(buffer.data());
}

BOOL CKvMfcLibApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  const std::string key = SectionKey(section);
  if (entry == nullptr) {
    const std::string parent = SectionKey(nullptr);
    return KRegDeleteKey(HKEY_CURRENT_USER, parent.c_str(), section) == ERROR_SUCCESS;
  }
  if (value == nullptr) {
    const LONG status = KRegDeleteValue(HKEY_CURRENT_USER, key.c_str(), entry);
    // Deleting a value that is already absent still counts as success.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  return KRegSetString(HKEY_CURRENT_USER, key.c_str(), entry, value) == ERROR_SUCCESS;
}

UINT CKvMfcLibApp::GetProfileInt(const char* section, const char* entry, int def) const {
  const std::string key = SectionKey(section);
  return KRegGetDwordValue(HKEY_CURRENT_USER, key.c_str(), entry, static_cast<DWORD>(def));
}

BOOL CKvMfcLibApp::WriteProfileInt(const char* section, const char* entry, int value) {
  const std::string key = SectionKey(section);
  return KRegSetDword(HKEY_CURRENT_USER, key.c_str(), entry, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

CKvMfcLibApp& KvMfcLibApp() {
  // This is a function-local static, so it is built on the first call, and the ini path is read
  // only then.
  static CKvMfcLibApp app;
  return app;
}
