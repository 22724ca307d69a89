// The automation string BSTR: length-prefixed wide text, freed with SysFreeString.
#pragma once

#include <kvplat/win32types.h>

typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;

// Allocates len units copied from src (left uninitialised when src is null) plus a terminator.
// Returns null when the allocation fails.
BSTR SysAllocStringLen(const OLECHAR* src, UINT len);
// Allocates a copy of the NUL-terminated src; null for a null src.
BSTR SysAllocString(const OLECHAR* src);
// Frees a BSTR; null is allowed.
void SysFreeString(BSTR s);
// Number of units recorded at allocation (0 for null).
UINT SysStringLen(BSTR s);
