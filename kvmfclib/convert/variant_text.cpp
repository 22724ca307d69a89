// Variants to display text and to numbers.
#include <kvmfclib/convert.h>

#include <locale.h>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <kvplat/codepage.h>

#include "convert_internal.h"

namespace kvmfclib::convert_internal {

// A first call with length -1 counts the terminator to size the buffer, and a second call converts
// into it; empty input returns early without calling the converter.
std::string WideToAnsi(const wchar_t* text) {
  if (text == nullptr || *text == L'\0') return std::string();
  int needed = kvplat::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) _com_issue_error(E_INVALIDARG);
  std::string out(static_cast<size_t>(needed), '\0');
  int written = kvplat::WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), needed, nullptr, nullptr);
  if (written <= 0) _com_issue_error(E_INVALIDARG);
  out.resize(static_cast<size_t>(written) - 1);  // the terminator was converted too
  return out;
}

std::string StringRowText(const VARIANT& var) {
  if (var.vt == VT_BSTR) return WideToAnsi(var.bstrVal);
  _variant_t text;
  HRESULT hr = VariantChangeType(&text, &var, 0, VT_BSTR);
  if (FAILED(hr)) _com_issue_error(hr);
  return WideToAnsi(text.bstrVal);
}

// Only an exact VT_ARRAY | VT_UI1 with an array counts; the element count is the product of every
// dimension's cElements, so a 3 by 4 array gives 12.
bool IsByteArray(const VARIANT& var, size_t* count) {
  if (var.vt != (VT_ARRAY | VT_UI1) || var.parray == nullptr) return false;
  size_t n = 1;
  for (USHORT i = 0; i < var.parray->cDims; ++i) n *= var.parray->rgsabound[i].cElements;
  if (count != nullptr) *count = n;
  return true;
}

}  // namespace kvmfclib::convert_internal

namespace {

using kvmfclib::convert_internal::StringRowText;

// The format attribute lets the compiler check each call's arguments against its format.
CString Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString Printf(const char* format, ...) {
  CString s;
  va_list args;
  va_start(args, format);
  s.FormatV(format, args);
  va_end(args);
  return s;
}

bool IsStringRow(VARTYPE vt) { return vt == VT_BSTR || vt == VT_LPSTR || vt == VT_LPWSTR; }

// A double truncated toward zero as a 32-bit integer; out of range and NaN give INT32_MIN, the
// value the processor's own conversion yields for them.
int32_t TruncToInt32(double v) {
  // The bounds are open so every double that truncates into range passes: 2147483647.9 gives
  // 2147483647, -2147483648.9 gives INT32_MIN, and NaN fails both comparisons.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// atoi / atol: leading blanks, a sign, digits; clamped to 32 bits.
int32_t AtoI32(const std::string& s) {
  // strtoll stops at the first non-digit, so "12abc" gives 12 and "" gives 0; "3000000000" is
  // clamped to INT32_MAX.
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// atof in the "C" locale, whatever the process's locale is.
double AtoF(const std::string& s) {
  // The "C" locale is made once, on the first call; if that fails, strtod in the current locale is
  // used, so "1.5" reads as 1.5 even where a comma is the decimal separator.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c != static_cast<locale_t>(0) ? strtod_l(s.c_str(), nullptr, c) : std::strtod(s.c_str(), nullptr);
}

// Throws _com_error with the conversion's failure code, for example on overflow.
VARIANT Converted(const VARIANT& var, VARTYPE vt) {
  VARIANT r;
  VariantInit(&r);
  HRESULT hr = VariantChangeType(&r, &var, 0, vt);
  if (FAILED(hr)) _com_issue_error(hr);
  return r;
}

}  // namespace

namespace KvLib::Convert {

// Values are read through the union member named per case: VT_I8 keeps its low 32 bits as signed,
// so 4294967297 prints 1, and VT_R4 keeps four significant digits, so 3.14159 prints 3.142.
CString var2Str(const _variant_t& var) {
  switch (var.vt) {
    case VT_I2: return Printf("%d", var.iVal);
    case VT_UI2: return Printf("%d", var.uiVal);
    case VT_I1:
    case VT_UI1: return Printf("%d", var.bVal);
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT: return Printf("%d", var.lVal);
    case VT_I8:
    case VT_UI8: return Printf("%d", static_cast<int32_t>(static_cast<uint32_t>(var.ullVal)));
    case VT_VOID: return Printf("%8x", var.ulVal);
    case VT_R4: return Printf("%.4g", static_cast<double>(var.fltVal));
    case VT_R8: return Printf("%.8g", var.dblVal);
    case VT_DECIMAL: return Printf("%.8g", Converted(var, VT_R8).dblVal);
    case VT_CY: return COleCurrency(var.cyVal).Format(0, LOCALE_USER_DEFAULT);
    case VT_DATE: return COleDateTime(var.date).Format("%Y-%m-%d %H:%M:%S");
    case VT_BSTR:
    case VT_LPSTR:
    case VT_LPWSTR: return CString(StringRowText(var));
    case VT_BOOL: return CString(var.boolVal != 0 ? "TRUE" : "FALSE");
    case VT_BLOB:
    case VT_BLOB_OBJECT:
    case VT_ARRAY | VT_UI1: return CString("[BLOB]");
    default: return CString();
  }
}

}  // namespace KvLib::Convert

int varIsNull(const _variant_t& var) { return var.vt == VT_EMPTY || var.vt == VT_NULL ? 1 : 0; }

// Floating values truncate toward zero, 2.7 and -2.7 giving 2 and -2; VT_BOOL reads as iVal, so
// VARIANT_TRUE gives -1; strings go through AtoI32, and other types give 0.
int var2Int(const _variant_t& var) {
  switch (var.vt) {
    case VT_I2:
    case VT_BOOL:
    case VT_UI2: return var.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT: return var.lVal;
    case VT_I1:
    case VT_UI1: return var.bVal;
    case VT_R4: return TruncToInt32(var.fltVal);
    case VT_R8: return TruncToInt32(var.dblVal);
    default:
      if (IsStringRow(var.vt)) return AtoI32(StringRowText(var));
      return 0;
  }
}

// Floating values add 0.5 before truncating toward zero, so 2.5 gives 3 and -2.7 gives -2;
// currency and decimal go through VariantChangeType and can throw _com_error.
LONG var2Long(const _variant_t& var) {
  switch (var.vt) {
    case VT_I2:
    case VT_BOOL:
    case VT_UI2: return var.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT: return var.lVal;
    case VT_I1: return var.bVal;
    case VT_R4: return TruncToInt32(static_cast<double>(var.fltVal) + 0.5);
    case VT_R8: return TruncToInt32(var.dblVal + 0.5);
    case VT_CY:
    case VT_DECIMAL: return Converted(var, VT_I4).lVal;
    default:
      if (IsStringRow(var.vt)) return AtoI32(StringRowText(var));
      return 0;
  }
}

// Strings are parsed with AtoF, independent of the process locale; types not listed give 0.0.
double var2Double(const _variant_t& var) {
  switch (var.vt) {
    case VT_I2:
    case VT_BOOL:
    case VT_UI2: return var.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT: return var.lVal;
    case VT_I1:
    case VT_UI1: return var.bVal;
    case VT_R4: return var.fltVal;
    case VT_R8: return var.dblVal;
    case VT_CY:
    case VT_DECIMAL: return Converted(var, VT_R8).dblVal;
    default:
      if (IsStringRow(var.vt)) return AtoF(StringRowText(var));
      return 0.0;
  }
}

// Narrowing from double can round, so 0.1 comes back as the nearest float.
float var2Float(const _variant_t& var) { return static_cast<float>(var2Double(var)); }

// Only VT_BOOL can give true; a string "TRUE" or a nonzero integer gives false.
bool var2Bool(const _variant_t& var) { return var.vt == VT_BOOL && var.boolVal != 0; }
