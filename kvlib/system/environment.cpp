// getEnv and setEnv over the process environment and the registry's user and machine
// environments. Windows would then broadcast the change to every top-level window; this system
// has no such broadcast, and a process reads its environment only when it starts, so none is sent.
#include "kvlib/environment.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "kvlib/registry.h"
#include "kvplat/codepage.h"
#include "kvplat/registry.h"
#include "system/env_list.h"

using kvlib::system_internal::EditEnvValue;
using kvlib::system_internal::EnvEdit;

namespace {

struct RegistryPlace {
  HKEY root;
  const char* key;
  DWORD bit;
};

const RegistryPlace kPlaces[] = {
    {HKEY_CURRENT_USER, "Environment", KENV_USER},
    {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", KENV_MACHINE},
};

enum class Read { kFound, kMissing, kFailed };

// The text of a string value (up to its first NUL); a missing key or value, or a value of another
// type, counts as missing.
Read ReadRegistry(const RegistryPlace& p, const char* name, std::string& out) {
  DWORD type = 0, size = 0;
  LONG st = KRegShowContent(p.root, p.key, name, &type, nullptr, &size);
  if (st == ERROR_FILE_NOT_FOUND) return Read::kMissing;
  if (st != ERROR_SUCCESS) return Read::kFailed;
  if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return Read::kMissing;
  // Read whatever its size: a long list read short would be written back cut.
  std::vector<char> buf(size + 1, '\0');
  st = KRegShowContent(p.root, p.key, name, &type, reinterpret_cast<BYTE*>(buf.data()), &size);
  if (st != ERROR_SUCCESS) return Read::kFailed;
  out.assign(buf.data());
  return Read::kFound;
}

bool WriteRegistry(const RegistryPlace& p, const char* name, const std::string& value) {
  // The environment keys always exist on Windows; here they are made on first use.
  HKEY key = nullptr;
  if (RegCreateKeyExA(p.root, p.key, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return KRegSetString(p.root, p.key, name, value.c_str()) == ERROR_SUCCESS;
}

LONG DeleteRegistry(const RegistryPlace& p, const char* name) { return KRegDeleteValue(p.root, p.key, name); }

Read ReadProcess(const char* name, std::string& out) {
  const char* v = std::getenv(kvplat::AnsiToFsName(name).c_str());
  if (v == nullptr) return Read::kMissing;
  out = kvplat::FsNameToAnsi(v);
  return Read::kFound;
}

bool WriteProcess(const char* name, const std::string& value) {
  return setenv(kvplat::AnsiToFsName(name).c_str(), kvplat::AnsiToFsName(value).c_str(), 1) == 0;
}

bool DeleteProcess(const char* name) { return unsetenv(kvplat::AnsiToFsName(name).c_str()) == 0; }

// One place's part of setEnv: reads the current value, edits it and writes the result back.
// True when the place holds the result.
template <typename ReadFn, typename WriteFn, typename DeleteFn>
bool ApplyEdit(const char* value, DWORD flags, ReadFn read, WriteFn write, DeleteFn del) {
  if (value == nullptr || *value == '\0') {
    EnvEdit edit = EditEnvValue(std::string(), value, flags);
    return edit.kind == EnvEdit::kKeep ? true : del(false);
  }
  std::string current;
  if (read(current) == Read::kFailed) return false;  // never write over a value not read
  EnvEdit edit = EditEnvValue(current, value, flags);
  switch (edit.kind) {
    case EnvEdit::kKeep: return true;
    case EnvEdit::kWrite: return write(edit.value);
    case EnvEdit::kDelete: return del(true);
  }
  return false;
}

bool ApplyToProcess(const char* name, const char* value, DWORD flags) {
  return ApplyEdit(
      value, flags, [&](std::string& cur) { return ReadProcess(name, cur); },
      [&](const std::string& v) { return WriteProcess(name, v); }, [&](bool) { return DeleteProcess(name); });
}

bool ApplyToRegistry(const RegistryPlace& p, const char* name, const char* value, DWORD flags) {
  return ApplyEdit(
      value, flags, [&](std::string& cur) { return ReadRegistry(p, name, cur); },
      [&](const std::string& v) { return WriteRegistry(p, name, v); },
      [&](bool emptied) {
        LONG st = DeleteRegistry(p, name);
        // An edit that empties the list succeeds once the value is gone, whether or not it was
        // there; a plain deletion counts only when it deleted something.
        return st == ERROR_SUCCESS || (emptied && st == ERROR_FILE_NOT_FOUND);
      });
}

}  // namespace

int getEnv(const char* name, KvLib::KString& value, DWORD flags) {
  if (name == nullptr || *name == '\0') return 0;
  if (flags & KENV_PROCESS) {
    ReadProcess(name, value);
    return KENV_PROCESS;
  }
  if (flags == 0) {
    std::string v;
    if (ReadProcess(name, v) == Read::kFound && !v.empty()) {
      value = v;
      return KENV_PROCESS;
    }
    flags = KENV_USER | KENV_MACHINE;
  }
  for (const RegistryPlace& p : kPlaces) {
    if (!(flags & p.bit)) continue;
    std::string v;
    if (ReadRegistry(p, name, v) == Read::kFound && !v.empty()) {
      value = v;
      return static_cast<int>(p.bit);
    }
  }
  value.clear();
  return 0;
}

int setEnv(const char* name, const char* value, DWORD flags) {
  if (name == nullptr || *name == '\0') return 0;
  if (flags & KENV_PROCESS) return ApplyToProcess(name, value, flags) ? KENV_PROCESS : 0;
  if (flags == 0) {
    bool hasValue = value != nullptr && *value != '\0';
    flags = hasValue ? (KENV_USER | KENV_LIST_ADD | KENV_DROP_REPEATS) : (KENV_USER | KENV_MACHINE);
  }
  int changed = 0;
  for (const RegistryPlace& p : kPlaces) {
    if ((flags & p.bit) && ApplyToRegistry(p, name, value, flags)) changed |= static_cast<int>(p.bit);
  }
  if (changed != 0 && ApplyToProcess(name, value, flags)) changed |= KENV_PROCESS;
  return changed;
}
