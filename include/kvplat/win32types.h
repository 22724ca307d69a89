// Integer, handle and text types of the Windows interfaces, with their 32-bit Windows sizes.
#pragma once

#include <cstddef>
#include <cstdint>

// BOOL is a 32-bit integer rather than bool, so callers compare it with 0 rather than with TRUE.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// LONG is fixed at 32 bits even where the C++ long is 64 bits, which is why _variant_t(long) has
// to choose between VT_I4 and VT_I8.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int32_t HRESULT;
typedef float FLOAT;
typedef double DOUBLE;
typedef char CHAR;
typedef wchar_t WCHAR;  // one unit per character here (32 bits)
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;

typedef void* HANDLE;
// Each handle kind points to its own incomplete struct, so an HKEY cannot be passed where an HWND
// is expected; HMODULE is only another name for HINSTANCE.
typedef struct KvHwnd__* HWND;
typedef struct KvHkey__* HKEY;
typedef struct KvHinstance__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct KvHfont__* HFONT;
typedef struct KvHicon__* HICON;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Dialog results.
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#endif

// This value has all bits set and is distinct from a null HANDLE, so a check for failure must
// compare against the value the call actually returns.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// A 64-bit count is split into two halves, with the low half stored first.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
