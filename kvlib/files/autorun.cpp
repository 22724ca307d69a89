// The running program's logon entry under the Run key of either registry root.
#include <unistd.h>

#include <cstring>
#include <string>

#include "files/registry_walk.h"
#include "kvlib/registry.h"
#include "kvplat/codepage.h"
#include "kvplat/registry.h"

namespace {

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program's full path (narrow) and its entry name: the file name without folder and
// extension. False when the path cannot be read or would not fit the 260-byte working size.
bool programEntry(std::string& path, std::string& name) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  path = kvplat::FsNameToAnsi(std::string(buf, static_cast<size_t>(n)));
  if (path.size() >= MAX_PATH) return false;
  size_t slash = path.find_last_of('/');
  name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return true;
}

LONG setAutorun(HKEY root) {
  std::string path, name;
  if (!programEntry(path, name)) return ERROR_FILENAME_EXCED_RANGE;
  HKEY key = nullptr;
  LONG st = kvlib::files_internal::RegWalkForWrite(root, kRunKey, &key);
  if (st != ERROR_SUCCESS) return st;
  // A failed write is reported, not hidden behind the close's success.
  LONG set = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                            static_cast<DWORD>(path.size() + 1));
  LONG closed = RegCloseKey(key);
  return set != ERROR_SUCCESS ? set : closed;
}

}  // namespace

LONG SetAutorunAllUser(void) { return setAutorun(HKEY_LOCAL_MACHINE); }

LONG SetAutorunCurUser(void) { return setAutorun(HKEY_CURRENT_USER); }

LONG ClearAutorun(void) {
  std::string path, name;
  if (!programEntry(path, name)) return ERROR_FILENAME_EXCED_RANGE;
  char buf[MAX_PATH];
  DWORD size = sizeof buf;
  if (KRegGetString(HKEY_LOCAL_MACHINE, kRunKey, name.c_str(), buf, &size) == ERROR_SUCCESS &&
      kvlib::files_internal::CompareNoCaseMb(buf, path.c_str()) == 0) {
    return KRegDeleteValue(HKEY_LOCAL_MACHINE, kRunKey, name.c_str());
  }
  HKEY key = nullptr;
  LONG st = RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key);
  if (st != ERROR_SUCCESS) return st;
  size = sizeof buf - 1;
  st = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &size);
  RegCloseKey(key);
  if (st != ERROR_SUCCESS) return 0;
  buf[size] = '\0';
  int cmp = kvlib::files_internal::CompareNoCaseMb(buf, path.c_str());
  if (cmp != 0) return cmp;
  return KRegDeleteValue(HKEY_CURRENT_USER, kRunKey, name.c_str());
}
