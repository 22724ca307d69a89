// The layer's registry: Win32-shaped calls over two SQLite stores.
//
// HKEY_CURRENT_USER lives in $XDG_CONFIG_HOME/kvlib/user-registry.db (~/.config when the variable
// is unset). HKEY_LOCAL_MACHINE lives in /var/lib/kvlib/machine-registry.db; when that folder
// cannot be created or written, in $XDG_DATA_HOME/kvlib/machine-registry.db (~/.local/share), so
// that an ordinary user still gets one machine store per account. KVLIB_REGISTRY_DIR, when set
// and non-empty, moves both stores into that one folder (tests use it). Folders are created on
// first use. The variable is read on every call, so a process may switch stores between calls.
//
// Key and value names ignore case (Unicode case folding); the spelling that created a name is
// the one enumerated. Key paths are split at '\' only; empty components are skipped. Data of
// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ is kept as UTF-8 and converted for each caller: the
// narrow (A) calls take and give text in the ANSI code page, sizes in bytes; the wide (W) calls
// take and give wchar_t text, sizes in bytes (sizeof(wchar_t) per character). Narrow text that
// does not convert is refused with ERROR_NO_UNICODE_TRANSLATION rather than stored damaged.
// Other types are stored as the bytes given.
//
// Every call is atomic; several threads and processes may use the stores at once (WAL, busy
// time-out). Handles are checked: an unknown or closed handle gives ERROR_INVALID_HANDLE, a key
// deleted under an open handle gives ERROR_KEY_DELETED, a call the handle's access rights do not
// cover gives ERROR_ACCESS_DENIED.
#pragma once

#include <string>

#include <kvplat/win32types.h>
#include <kvplat/winreg.h>

// Opens the existing key subKey (null or empty: the key itself) under key.
[[nodiscard]] LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
[[nodiscard]] LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
[[nodiscard]] LONG RegOpenKeyA(HKEY key, LPCSTR subKey, HKEY* result);  // KEY_ALL_ACCESS
[[nodiscard]] LONG RegOpenKeyW(HKEY key, LPCWSTR subKey, HKEY* result);

// Opens subKey under key, creating every missing level. className and security are ignored;
// disposition (optional) gets REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
[[nodiscard]] LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options,
                                   REGSAM access, void* security, HKEY* result, LPDWORD disposition);
[[nodiscard]] LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                                   REGSAM access, void* security, HKEY* result, LPDWORD disposition);
[[nodiscard]] LONG RegCreateKeyA(HKEY key, LPCSTR subKey, HKEY* result);  // KEY_ALL_ACCESS
[[nodiscard]] LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, HKEY* result);

// Closing a predefined root is a no-op; closing an unknown handle gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key);

// Reads a value (null or empty name: the default value). With data null, *dataSize gets the
// size needed. With a buffer smaller than the value, ERROR_MORE_DATA and *dataSize gets the size
// needed; the buffer's content is then unspecified. type and dataSize are optional (dataSize is
// required when data is given).
[[nodiscard]] LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD dataSize);
[[nodiscard]] LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD dataSize);

// Creates or replaces a value.
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);

// Deletes subKey under key with its values. A key that still has sub-keys is not deleted
// (ERROR_ACCESS_DENIED); a root cannot be deleted.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);

// Enumerates sub-keys in name order (ignoring case). *nameSize holds the buffer's size in
// characters with the terminator and gets the name's length without it; ERROR_MORE_DATA when
// the name does not fit, ERROR_NO_MORE_ITEMS past the last. className, classSize and lastWrite
// are optional: the class is always empty, lastWrite is zero.
[[nodiscard]] LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                                 LPSTR className, LPDWORD classSize, FILETIME* lastWrite);
[[nodiscard]] LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                                 LPWSTR className, LPDWORD classSize, FILETIME* lastWrite);

// Enumerates values in the order they were first set. Name sizes as for RegEnumKeyEx; type,
// data and dataSize as for RegQueryValueEx.
[[nodiscard]] LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                                 LPDWORD type, LPBYTE data, LPDWORD dataSize);
[[nodiscard]] LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                                 LPDWORD type, LPBYTE data, LPDWORD dataSize);

namespace kvplat {

// The file that holds a root's store (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE), as the rules
// above resolve it now; empty for any other handle.
std::string RegistryStorePath(HKEY root);

}  // namespace kvplat
