// KvLib registry helpers: one-call reads, writes and deletions of single values, and the
// program's autorun entry. Names and text are narrow (ANSI code page).
//
// Each call opens the key it needs, does one thing and closes the key again. Results are the
// registry's status codes (ERROR_SUCCESS is 0) from the first call that failed. Sub-key paths of
// the writes may use '\' or '/' (whichever comes first in the path separates its levels) and
// missing levels are created; a single-level sub-key of a write must exist already.
#pragma once

#include <cstdint>

#include <kvlib/export.h>
#include <kvlib/types.h>
#include <kvplat/win32types.h>
#include <kvplat/winreg.h>

KVLIB_EXTERN_C_BEGIN

// KRegShowContent(): the raw query of a value of any type: *type (optional) gets its type, data
// gets at most *size bytes and *size the value's size. ERROR_MORE_DATA, with the size needed in
// *size, when the buffer is too small; with data null only the size is reported.
KVLIB_API LONG KRegShowContent(HKEY root, LPCSTR subKey, LPCSTR valueName, LPDWORD type, LPBYTE data,
                               LPDWORD size);
// KRegGetString(): reads a value into buffer (*size bytes, updated to the bytes read). The text
// in buffer is always terminated: a value stored without its terminator that fills the buffer
// gives ERROR_MORE_DATA. The stored type is not checked.
KVLIB_API LONG KRegGetString(HKEY root, LPCSTR subKey, LPCSTR valueName, LPSTR buffer, LPDWORD size);
// KRegGetDword(): reads a 4-byte value into *value (left untouched on failure).
KVLIB_API LONG KRegGetDword(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD* value);
// KRegGetDwordValue(): the 4-byte value, or def on any failure.
KVLIB_API DWORD KRegGetDwordValue(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD def);
// KRegGetBinary(): reads a value's bytes as KRegShowContent does, without its type.
KVLIB_API LONG KRegGetBinary(HKEY root, LPCSTR subKey, LPCSTR valueName, LPBYTE data, LPDWORD size);

// KRegSetValue(): writes size bytes of data as a value of the given type.
KVLIB_API LONG KRegSetValue(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD type, const BYTE* data,
                            DWORD size);
// KRegSetString(): REG_SZ with its terminator. KRegSetDword(): REG_DWORD. KRegSetBinary(): REG_BINARY.
KVLIB_API LONG KRegSetString(HKEY root, LPCSTR subKey, LPCSTR valueName, LPCSTR text);
KVLIB_API LONG KRegSetDword(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD value);
KVLIB_API LONG KRegSetBinary(HKEY root, LPCSTR subKey, LPCSTR valueName, const BYTE* data, DWORD size);

// KRegDeleteKey(): deletes the key keyName under root\subKey; a key that has sub-keys is kept
// (ERROR_ACCESS_DENIED). KRegDeleteValue(): deletes one value.
KVLIB_API LONG KRegDeleteKey(HKEY root, LPCSTR subKey, LPCSTR keyName);
KVLIB_API LONG KRegDeleteValue(HKEY root, LPCSTR subKey, LPCSTR valueName);

// Autorun entries live under SOFTWARE\Microsoft\Windows\CurrentVersion\Run: the value is named
// after the running program's file name without folder and extension and holds its full path
// (REG_SZ). SetAutorunAllUser() writes it for the machine, SetAutorunCurUser() for the user.
// A program path of 260 bytes or more is refused (ERROR_FILENAME_EXCED_RANGE).
KVLIB_API LONG SetAutorunAllUser(void);
KVLIB_API LONG SetAutorunCurUser(void);
// ClearAutorun(): removes the entry from one place only, the machine's if it names this program
// (path compared ignoring case), else the user's. Returns the delete's status; 0 when the
// user's entry is missing; the nonzero comparison result when the user's entry names another
// path (it is left in place); the open's status when the user's Run key is missing.
KVLIB_API LONG ClearAutorun(void);

KVLIB_EXTERN_C_END

namespace KvLib {
namespace Reg {

// KRegGetStringValue(): the value read into a buffer of size bytes, up to its first zero byte;
// empty on any failure, including a buffer too small for the value.
KVLIB_API KString KRegGetStringValue(HKEY root, LPCSTR subKey, LPCSTR valueName, uint32_t size);

}  // namespace Reg
}  // namespace KvLib
