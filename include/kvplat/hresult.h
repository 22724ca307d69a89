// Status codes of the automation interfaces (HRESULT) and the tests on them.
#pragma once

#include <kvplat/win32types.h>

// Casting through uint32_t turns an unsigned literal into the signed HRESULT with the same bits,
// so 0x80004005u becomes -2147467259 and tests as negative.
#define KV_HRESULT(x) (static_cast<HRESULT>(static_cast<uint32_t>(x)))

#ifndef SUCCEEDED
// Any non-negative value succeeds, so S_FALSE (1) counts as success as well as S_OK; only the sign
// bit decides.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#endif
#ifndef FAILED
// A value fails exactly when its top bit is set, which makes it negative as a signed 32-bit
// HRESULT.
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif
#ifndef HRESULT_FROM_WIN32
// Win32 error code -> HRESULT of facility WIN32 (0 stays S_OK, values that already are HRESULTs stay).
#define HRESULT_FROM_WIN32(x)                           \
  (static_cast<HRESULT>(static_cast<uint32_t>(x)) <= 0  \
       ? static_cast<HRESULT>(static_cast<uint32_t>(x)) \
       : KV_HRESULT((static_cast<uint32_t>(x) & 0x0000FFFFu) | 0x80070000u))
#endif

#ifndef S_OK
#define S_OK KV_HRESULT(0x00000000u)
#endif
#ifndef S_FALSE
#define S_FALSE KV_HRESULT(0x00000001u)
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL KV_HRESULT(0x80004001u)
#endif
#ifndef E_NOINTERFACE
#define E_NOINTERFACE KV_HRESULT(0x80004002u)
#endif
#ifndef E_POINTER
#define E_POINTER KV_HRESULT(0x80004003u)
#endif
#ifndef E_ABORT
#define E_ABORT KV_HRESULT(0x80004004u)
#endif
#ifndef E_FAIL
#define E_FAIL KV_HRESULT(0x80004005u)
#endif
#ifndef E_UNEXPECTED
#define E_UNEXPECTED KV_HRESULT(0x8000FFFFu)
#endif
#ifndef E_ACCESSDENIED
// This equals HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED): (5 & 0xFFFF) | 0x80070000 gives 0x80070005;
// E_HANDLE, E_OUTOFMEMORY and E_INVALIDARG follow the same way from 6, 14 and 87 (0x57).
#define E_ACCESSDENIED KV_HRESULT(0x80070005u)
#endif
#ifndef E_HANDLE
#define E_HANDLE KV_HRESULT(0x80070006u)
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY KV_HRESULT(0x8007000Eu)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG KV_HRESULT(0x80070057u)
#endif

#ifndef DISP_E_UNKNOWNINTERFACE
#define DISP_E_UNKNOWNINTERFACE KV_HRESULT(0x80020001u)
#endif
#ifndef DISP_E_MEMBERNOTFOUND
#define DISP_E_MEMBERNOTFOUND KV_HRESULT(0x80020003u)
#endif
#ifndef DISP_E_PARAMNOTFOUND
#define DISP_E_PARAMNOTFOUND KV_HRESULT(0x80020004u)
#endif
#ifndef DISP_E_TYPEMISMATCH
#define DISP_E_TYPEMISMATCH KV_HRESULT(0x80020005u)
#endif
#ifndef DISP_E_UNKNOWNNAME
#define DISP_E_UNKNOWNNAME KV_HRESULT(0x80020006u)
#endif
#ifndef DISP_E_BADVARTYPE
#define DISP_E_BADVARTYPE KV_HRESULT(0x80020008u)
#endif
#ifndef DISP_E_EXCEPTION
#define DISP_E_EXCEPTION KV_HRESULT(0x80020009u)
#endif
#ifndef DISP_E_OVERFLOW
#define DISP_E_OVERFLOW KV_HRESULT(0x8002000Au)
#endif
#ifndef DISP_E_BADINDEX
#define DISP_E_BADINDEX KV_HRESULT(0x8002000Bu)
#endif
#ifndef DISP_E_ARRAYISLOCKED
// VariantClear and SafeArrayDestroy return this while the array's data is being accessed, and they
// leave the value unchanged.
#define DISP_E_ARRAYISLOCKED KV_HRESULT(0x8002000Du)
#endif
#ifndef DISP_E_DIVBYZERO
#define DISP_E_DIVBYZERO KV_HRESULT(0x80020012u)
#endif
