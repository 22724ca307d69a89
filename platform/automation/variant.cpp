// VARIANT lifetime, the _variant_t wrapper and _com_error.
#include "automation_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include <kvplat/codepage.h>

// Only vt is set; the value bytes keep whatever they held.
void VariantInit(VARIANT* v) {
  if (v != nullptr) v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  // By-reference values point at storage the variant does not own, so nothing is freed for them.
  // Arrays are destroyed and BSTRs freed; other types hold nothing to release.
  if ((v->vt & VT_BYREF) == 0) {
    if ((v->vt & VT_ARRAY) != 0) {
      HRESULT hr = SafeArrayDestroy(v->parray);
      // A locked array makes the clear fail and leaves v, vt included, unchanged.
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    }
  }
  v->vt = VT_EMPTY;
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (dest == src) return S_OK;
  // The copy is built in r first, so dest stays as it was if copying fails. By-reference values
  // copy only the pointer, and a null BSTR stays null.
  VARIANT r = *src;
  if ((src->vt & VT_BYREF) == 0) {
    if ((src->vt & VT_ARRAY) != 0) {
      HRESULT hr = SafeArrayCopy(src->parray, &r.parray);
      if (FAILED(hr)) return hr;
    } else if (src->vt == VT_BSTR && src->bstrVal != nullptr) {
      r.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
      if (r.bstrVal == nullptr) return E_OUTOFMEMORY;
    }
  }
  // dest's old contents are released only after the copy succeeds. If that release fails, the
  // fresh copies in r are released and dest keeps its value.
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&r);
    return hr;
  }
  *dest = r;
  return S_OK;
}

// --- _com_error ---------------------------------------------------------------------------------

const char* _com_error::ErrorMessage() const noexcept {
  struct Known {
    HRESULT hr;
    const char* text;
  };
  static const Known kKnown[] = {
      {S_OK, "The operation completed successfully."},
      {E_FAIL, "Unspecified error."},
      {E_INVALIDARG, "The parameter is incorrect."},
      {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
      {E_NOTIMPL, "Not implemented."},
      {E_POINTER, "Invalid pointer."},
      {E_UNEXPECTED, "Catastrophic failure."},
      {E_ACCESSDENIED, "Access is denied."},
      {DISP_E_TYPEMISMATCH, "Type mismatch."},
      {DISP_E_OVERFLOW, "Out of present range."},
      {DISP_E_BADVARTYPE, "Bad variable type."},
      {DISP_E_BADINDEX, "Invalid index."},
      {DISP_E_ARRAYISLOCKED, "Memory is locked."},
      {DISP_E_PARAMNOTFOUND, "Parameter not found."},
      {DISP_E_DIVBYZERO, "Division by zero."},
  };
  // Known codes return fixed text. Any other code is formatted into m_text, which each such call
  // rewrites.
  for (const Known& k : kKnown)
    if (k.hr == m_hr) return k.text;
  std::snprintf(m_text, sizeof m_text, "Unknown error 0x%08X", static_cast<unsigned>(m_hr));
  return m_text;
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

// --- _variant_t -----------------------------------------------------------------------------------

namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

BSTR AllocOrThrow(const wchar_t* s, size_t n) {
  // Keeps the byte length, n * sizeof(wchar_t), within UINT.
  if (n > std::numeric_limits<UINT>::max() / sizeof(wchar_t)) _com_issue_error(E_OUTOFMEMORY);
  BSTR b = SysAllocStringLen(s, static_cast<UINT>(n));
  if (b == nullptr) _com_issue_error(E_OUTOFMEMORY);
  return b;
}

}  // namespace

// VariantInit comes first so the clear inside VariantCopy sees VT_EMPTY instead of uninitialised
// bytes.
_variant_t::_variant_t(const VARIANT& src) {
  VariantInit(this);
  Check(VariantCopy(this, &src));
}

_variant_t::_variant_t(const VARIANT* src) {
  VariantInit(this);
  if (src == nullptr) _com_issue_error(E_POINTER);
  Check(VariantCopy(this, src));
}

_variant_t::_variant_t(const _variant_t& src) : VARIANT() {
  VariantInit(this);
  Check(VariantCopy(this, &src));
}

// Takes over the source's value as is and empties the source, so the two objects do not both hold
// the same BSTR or array.
_variant_t::_variant_t(_variant_t&& src) noexcept : VARIANT(static_cast<const VARIANT&>(src)) {
  src.vt = VT_EMPTY;
}

// With fCopy false, src's contents move into this object and src is left VT_EMPTY.
_variant_t::_variant_t(VARIANT& src, bool fCopy) {
  VariantInit(this);
  if (fCopy) {
    Check(VariantCopy(this, &src));
  } else {
    static_cast<VARIANT&>(*this) = src;
    src.vt = VT_EMPTY;
  }
}

_variant_t::_variant_t(short sSrc, VARTYPE vtSrc) {
  // Only VT_I2 and VT_BOOL are accepted. As VT_BOOL, any non-zero value becomes VARIANT_TRUE.
  if (vtSrc != VT_I2 && vtSrc != VT_BOOL) _com_issue_error(E_INVALIDARG);
  vt = vtSrc;
  if (vtSrc == VT_BOOL)
    boolVal = sSrc != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  else
    iVal = sSrc;
}

// vt is set only after the switch accepts VT_I4, VT_INT, VT_ERROR or VT_BOOL. Any other type
// throws E_INVALIDARG.
_variant_t::_variant_t(int lSrc, VARTYPE vtSrc) {
  switch (vtSrc) {
    case VT_I4: lVal = lSrc; break;
    case VT_INT: intVal = lSrc; break;
    case VT_ERROR: scode = lSrc; break;
    case VT_BOOL: boolVal = lSrc != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: _com_issue_error(E_INVALIDARG);
  }
  vt = vtSrc;
}

_variant_t::_variant_t(long lSrc) {
  // Where long is wider than 32 bits, values outside the 32-bit range become VT_I8; all others
  // stay VT_I4.
  if (lSrc >= INT32_MIN && lSrc <= INT32_MAX) {
    vt = VT_I4;
    lVal = static_cast<LONG>(lSrc);
  } else {
    vt = VT_I8;
    llVal = lSrc;
  }
}

_variant_t::_variant_t(long long llSrc) {
  vt = VT_I8;
  llVal = llSrc;
}

_variant_t::_variant_t(unsigned short usSrc) {
  vt = VT_UI2;
  uiVal = usSrc;
}

_variant_t::_variant_t(unsigned int uiSrc) {
  vt = VT_UI4;
  ulVal = uiSrc;
}

_variant_t::_variant_t(unsigned long ulSrc) {
  // Values above the 32-bit range become VT_UI8; the rest stay VT_UI4.
  if (ulSrc <= UINT32_MAX) {
    vt = VT_UI4;
    ulVal = static_cast<ULONG>(ulSrc);
  } else {
    vt = VT_UI8;
    ullVal = ulSrc;
  }
}

_variant_t::_variant_t(unsigned long long ullSrc) {
  vt = VT_UI8;
  ullVal = ullSrc;
}

_variant_t::_variant_t(float fltSrc) {
  vt = VT_R4;
  fltVal = fltSrc;
}

_variant_t::_variant_t(double dblSrc, VARTYPE vtSrc) {
  if (vtSrc != VT_R8 && vtSrc != VT_DATE) _com_issue_error(E_INVALIDARG);
  vt = vtSrc;
  dblVal = dblSrc;
}

_variant_t::_variant_t(const CY& cySrc) {
  vt = VT_CY;
  cyVal = cySrc;
}

_variant_t::_variant_t(const DECIMAL& decSrc) {
  vt = VT_DECIMAL;
  decVal = decSrc;
}

_variant_t::_variant_t(BYTE bSrc) {
  vt = VT_UI1;
  bVal = bSrc;
}

_variant_t::_variant_t(char cSrc) {
  vt = VT_I1;
  cVal = cSrc;
}

_variant_t::_variant_t(bool boolSrc) {
  vt = VT_BOOL;
  boolVal = boolSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(const wchar_t* strSrc) {
  // A null pointer gives VT_BSTR with a null bstrVal, while an empty string allocates an empty
  // BSTR.
  bstrVal = strSrc == nullptr ? nullptr : AllocOrThrow(strSrc, std::wcslen(strSrc));
  vt = VT_BSTR;
}

_variant_t::_variant_t(const std::wstring& strSrc) {
  bstrVal = AllocOrThrow(strSrc.data(), strSrc.size());
  vt = VT_BSTR;
}

_variant_t::_variant_t(const char* strSrc) {
  if (strSrc == nullptr) {
    bstrVal = nullptr;
  } else {
    // Bytes that don't form a character of the code page become U+FFFD.
    std::wstring wide;
    // The length is clamped to INT32_MAX because the conversion takes an int count. The first call
    // only measures the output length, and the second converts into the sized buffer.
    int len = static_cast<int>(std::min<size_t>(std::strlen(strSrc), INT32_MAX));
    int n = len == 0 ? 0 : kvplat::MultiByteToWideChar(CP_ACP, 0, strSrc, len, nullptr, 0);
    if (len != 0 && n <= 0) _com_issue_error(E_INVALIDARG);  // the code page is unusable
    wide.resize(static_cast<size_t>(n));
    if (n > 0) kvplat::MultiByteToWideChar(CP_ACP, 0, strSrc, len, wide.data(), n);
    bstrVal = AllocOrThrow(wide.data(), wide.size());
  }
  vt = VT_BSTR;
}

_variant_t::_variant_t(SAFEARRAY* psa, VARTYPE vtElements, bool fCopy) {
  VariantInit(this);
  if (psa == nullptr) _com_issue_error(E_POINTER);
  VARTYPE arrayType = VT_EMPTY;
  Check(SafeArrayGetVartype(psa, &arrayType));
  // The array's stored element type must equal vtElements.
  if (arrayType != vtElements) _com_issue_error(DISP_E_TYPEMISMATCH);
  SAFEARRAY* owned = psa;
  // With fCopy false the variant takes ownership of psa, and clearing the variant destroys it.
  if (fCopy) Check(SafeArrayCopy(psa, &owned));
  vt = static_cast<VARTYPE>(VT_ARRAY | vtElements);
  parray = owned;
}

_variant_t& _variant_t::operator=(const _variant_t& src) {
  // VariantCopy releases the old value only after copying succeeds.
  if (this != &src) Check(VariantCopy(this, &src));
  return *this;
}

_variant_t& _variant_t::operator=(_variant_t&& src) noexcept {
  if (this != &src) {
    // The old value is released before src's raw value is taken over.
    VariantClear(this);
    static_cast<VARIANT&>(*this) = static_cast<const VARIANT&>(src);
    src.vt = VT_EMPTY;
  }
  return *this;
}

_variant_t& _variant_t::operator=(const VARIANT& src) {
  if (static_cast<const VARIANT*>(this) != &src) Check(VariantCopy(this, &src));
  return *this;
}

namespace {

// Converts through VariantChangeType and throws on failure. The result owns what it holds, so a
// BSTR result must be cleared by the caller, as ToWString does.
VARIANT Converted(const VARIANT& v, VARTYPE to) {
  VARIANT r;
  VariantInit(&r);
  Check(VariantChangeType(&r, &v, 0, to));
  return r;
}

}  // namespace

// Each operator reads the field directly when vt already matches, and otherwise converts a
// temporary copy.
_variant_t::operator short() const { return vt == VT_I2 ? iVal : Converted(*this, VT_I2).iVal; }
_variant_t::operator int() const { return vt == VT_I4 ? lVal : Converted(*this, VT_I4).lVal; }
_variant_t::operator long() const {
  // VT_I8 values are read from llVal directly instead of being converted.
  if (vt == VT_I8) return static_cast<long>(llVal);
  return vt == VT_I4 ? lVal : Converted(*this, VT_I4).lVal;
}
_variant_t::operator float() const { return vt == VT_R4 ? fltVal : Converted(*this, VT_R4).fltVal; }
_variant_t::operator double() const { return vt == VT_R8 ? dblVal : Converted(*this, VT_R8).dblVal; }
_variant_t::operator bool() const {
  return (vt == VT_BOOL ? boolVal : Converted(*this, VT_BOOL).boolVal) != 0;
}
_variant_t::operator BYTE() const { return vt == VT_UI1 ? bVal : Converted(*this, VT_UI1).bVal; }
_variant_t::operator CY() const { return vt == VT_CY ? cyVal : Converted(*this, VT_CY).cyVal; }
_variant_t::operator DECIMAL() const {
  return vt == VT_DECIMAL ? decVal : Converted(*this, VT_DECIMAL).decVal;
}

std::wstring _variant_t::ToWString() const {
  // The length comes from SysStringLen, so embedded nulls are kept. A null BSTR gives an empty
  // string.
  if (vt == VT_BSTR)
    return bstrVal == nullptr ? std::wstring() : std::wstring(bstrVal, SysStringLen(bstrVal));
  VARIANT r = Converted(*this, VT_BSTR);
  std::wstring text =
      r.bstrVal == nullptr ? std::wstring() : std::wstring(r.bstrVal, SysStringLen(r.bstrVal));
  VariantClear(&r);
  return text;
}

void _variant_t::Clear() { Check(VariantClear(this)); }

void _variant_t::ChangeType(VARTYPE vtDest, const _variant_t* src) {
  // A null src converts the variant in place.
  Check(VariantChangeType(this, src == nullptr ? this : src, 0, vtDest));
}

void _variant_t::SetNull() {
  // Clearing first releases any held BSTR or array before vt changes.
  Clear();
  vt = VT_NULL;
}

// The caller takes ownership of the returned VARIANT. This object is left VT_EMPTY without
// releasing anything.
VARIANT _variant_t::Detach() {
  VARIANT r = *this;
  vt = VT_EMPTY;
  return r;
}

// The current value is released first. Then src's contents move in and src is left VT_EMPTY.
void _variant_t::Attach(VARIANT& src) {
  Clear();
  static_cast<VARIANT&>(*this) = src;
  src.vt = VT_EMPTY;
}

_variant_t _variant_t::Null() {
  _variant_t v;
  v.vt = VT_NULL;
  return v;
}
