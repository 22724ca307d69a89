// VariantChangeType: reads the source into one of a few kinds, then builds the target type.
#include "automation_internal.h"

#include <cmath>
#include <cwctype>
#include <limits>

using namespace kvplat::automation;

namespace {

// Every source VARIANT is reduced to one of these kinds, so each To* helper handles a kind once
// instead of every source VARTYPE.
enum class Kind { kEmpty, kSigned, kUnsigned, kReal, kDate, kCurrency, kDecimal, kBool, kText };

// Only the fields of the current kind are set: i for kSigned, kBool (-1 or 0) and kCurrency (units
// of 1/10000), u for kUnsigned, d for kReal and kDate, dec for kDecimal, text for kText.
struct Source {
  Kind kind = Kind::kEmpty;
  long long i = 0;
  unsigned long long u = 0;
  double d = 0;
  bool single = false;  // kReal from a VT_R4
  DECIMAL dec{};
  std::wstring text;
};

// Used to tell DISP_E_TYPEMISMATCH (a listed type that cannot convert) from DISP_E_BADVARTYPE (any
// type not listed).
bool IsKnownScalar(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT: return true;
    default: return false;
  }
}

// Copies the value out of its union member without touching src; a BSTR's characters are copied
// into s.text, and a null BSTR reads as empty text. VT_NULL, VT_ERROR, object types, arrays and
// by-reference values fail as a type mismatch; other unlisted types fail as a bad type.
HRESULT Read(const VARIANT& v, Source& s) {
  switch (v.vt) {
    case VT_EMPTY: s.kind = Kind::kEmpty; return S_OK;
    case VT_I1:
      s.kind = Kind::kSigned;
      s.i = static_cast<signed char>(v.cVal);
      return S_OK;
    case VT_I2:
      s.kind = Kind::kSigned;
      s.i = v.iVal;
      return S_OK;
    case VT_I4:
      s.kind = Kind::kSigned;
      s.i = v.lVal;
      return S_OK;
    case VT_INT:
      s.kind = Kind::kSigned;
      s.i = v.intVal;
      return S_OK;
    case VT_I8:
      s.kind = Kind::kSigned;
      s.i = v.llVal;
      return S_OK;
    case VT_UI1:
      s.kind = Kind::kUnsigned;
      s.u = v.bVal;
      return S_OK;
    case VT_UI2:
      s.kind = Kind::kUnsigned;
      s.u = v.uiVal;
      return S_OK;
    case VT_UI4:
      s.kind = Kind::kUnsigned;
      s.u = v.ulVal;
      return S_OK;
    case VT_UINT:
      s.kind = Kind::kUnsigned;
      s.u = v.uintVal;
      return S_OK;
    case VT_UI8:
      s.kind = Kind::kUnsigned;
      s.u = v.ullVal;
      return S_OK;
    case VT_R4:
      s.kind = Kind::kReal;
      s.d = v.fltVal;
      s.single = true;
      return S_OK;
    case VT_R8:
      s.kind = Kind::kReal;
      s.d = v.dblVal;
      return S_OK;
    case VT_DATE:
      s.kind = Kind::kDate;
      s.d = v.date;
      return S_OK;
    case VT_CY:
      s.kind = Kind::kCurrency;
      s.i = v.cyVal.int64;
      return S_OK;
    case VT_DECIMAL:
      s.kind = Kind::kDecimal;
      s.dec = v.decVal;
      return S_OK;
    case VT_BOOL:
      s.kind = Kind::kBool;
      // Any non-zero VARIANT_BOOL counts as true and is kept as -1, so integer targets receive -1
      // for true.
      s.i = v.boolVal != 0 ? -1 : 0;
      return S_OK;
    case VT_BSTR:
      s.kind = Kind::kText;
      if (v.bstrVal != nullptr) s.text.assign(v.bstrVal, SysStringLen(v.bstrVal));
      return S_OK;
    default:
      return IsKnownScalar(v.vt) || (v.vt & (VT_ARRAY | VT_BYREF)) != 0 ? DISP_E_TYPEMISMATCH
                                                                        : DISP_E_BADVARTYPE;
  }
}

// Text that names a boolean ("True"/"False", any case), else a number.
bool TextBool(const std::wstring& text, bool& out) {
  std::wstring t;
  for (wchar_t c : text)
    if (c != L' ' && c != L'\t') t.push_back(static_cast<wchar_t>(std::towlower(c)));
  // Blanks and tabs are dropped anywhere and case is folded, so " T rue " and "#TRUE#" both match.
  if (t == L"true" || t == L"#true#") return out = true, true;
  if (t == L"false" || t == L"#false#") return out = false, true;
  return false;
}

// The value as an integer, rounding half to even; DISP_E_OVERFLOW beyond 128 bits.
HRESULT ToInteger(const Source& s, i128& out) {
  switch (s.kind) {
    case Kind::kEmpty: out = 0; return S_OK;
    case Kind::kSigned:
    case Kind::kBool: out = s.i; return S_OK;
    case Kind::kUnsigned: out = s.u; return S_OK;
    case Kind::kReal:
    case Kind::kDate: {
      // Under the default rounding mode nearbyint rounds half to even: 2.5 gives 2 and 3.5 gives
      // 4. The 1e38 bound keeps the cast within i128, and NaN fails the test as well.
      double r = std::nearbyint(s.d);
      if (!(std::fabs(r) < 1e38)) return DISP_E_OVERFLOW;
      out = static_cast<i128>(r);
      return S_OK;
    }
    case Kind::kCurrency: {
      bool neg = s.i < 0;
      // The magnitude is taken in 128 bits so INT64_MIN negates without overflow; -25000 (-2.5)
      // gives 25000, then 2 after half-even division, then -2.
      u128 m = neg ? static_cast<u128>(-static_cast<i128>(s.i)) : static_cast<u128>(s.i);
      u128 q = DivRoundEven(m, 10000);
      out = neg ? -static_cast<i128>(q) : static_cast<i128>(q);
      return S_OK;
    }
    case Kind::kDecimal: {
      // Clamping the scale to 28 keeps Pow10 within its 0..38 range even when a DECIMAL carries a
      // larger scale.
      int scale = s.dec.scale > kDecMaxScale ? kDecMaxScale : s.dec.scale;
      // The 96-bit mantissa is Hi32 over Lo64; mantissa 125 at scale 1 (12.5) rounds to 12.
      u128 q = DivRoundEven((static_cast<u128>(s.dec.Hi32) << 64) | s.dec.Lo64, Pow10(scale));
      out = (s.dec.sign & DECIMAL_NEG) != 0 ? -static_cast<i128>(q) : static_cast<i128>(q);
      return S_OK;
    }
    case Kind::kText: {
      NumberText n;
      if (!ParseNumberText(s.text, n)) {
        bool b;
        if (!TextBool(s.text, b)) return DISP_E_TYPEMISMATCH;
        out = b ? -1 : 0;
        return S_OK;
      }
      // Exact text is divided in integers: "2.5" is mantissa 25 at scale 1, giving 2.
      if (n.exact && n.scale <= 38) {
        u128 q = DivRoundEven(n.mantissa, Pow10(n.scale));
        if (q > static_cast<u128>(std::numeric_limits<i128>::max())) return DISP_E_OVERFLOW;
        out = n.negative ? -static_cast<i128>(q) : static_cast<i128>(q);
        return S_OK;
      }
      if (!n.exact && n.scale > 38) {
        out = 0;
        return S_OK;
      }
      // Remaining text goes through its nearest double, with the same overflow bound as reals.
      double r = std::nearbyint(n.value);
      if (!(std::fabs(r) < 1e38)) return DISP_E_OVERFLOW;
      out = static_cast<i128>(r);
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToDouble(const Source& s, double& out) {
  switch (s.kind) {
    case Kind::kEmpty: out = 0; return S_OK;
    case Kind::kSigned:
    case Kind::kBool: out = static_cast<double>(s.i); return S_OK;
    case Kind::kUnsigned: out = static_cast<double>(s.u); return S_OK;
    case Kind::kReal:
    case Kind::kDate: out = s.d; return S_OK;
    // Currency holds ten-thousandths: 12345 gives 1.2345.
    case Kind::kCurrency: out = static_cast<double>(s.i) / 10000.0; return S_OK;
    case Kind::kDecimal: out = static_cast<double>(DecimalToLongDouble(s.dec)); return S_OK;
    case Kind::kText: {
      NumberText n;
      if (!ParseNumberText(s.text, n)) {
        bool b;
        if (!TextBool(s.text, b)) return DISP_E_TYPEMISMATCH;
        out = b ? -1.0 : 0.0;
        return S_OK;
      }
      // Text beyond the double range fails as overflow instead of yielding infinity.
      if (!std::isfinite(n.value)) return DISP_E_OVERFLOW;
      out = n.value;
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToDecimal(const Source& s, DECIMAL& out) {
  switch (s.kind) {
    case Kind::kEmpty: out = DECIMAL{}; return S_OK;
    case Kind::kSigned:
    case Kind::kBool:
      return MakeDecimal(
          s.i < 0, s.i < 0 ? static_cast<u128>(-static_cast<i128>(s.i)) : static_cast<u128>(s.i), 0, &out);
    case Kind::kUnsigned: return MakeDecimal(false, s.u, 0, &out);
    case Kind::kReal:
    case Kind::kDate: {
      if (!s.single) return VarDecFromR8(s.d, &out);
      // A single keeps the seven digits its text shows.
      NumberText n;
      // For example 0.1f prints as "0.1", mantissa 1 at scale 1, instead of the double's longer
      // expansion. Infinity, NaN, and text the parser cannot hold exactly fail as overflow.
      if (!std::isfinite(s.d) || !ParseNumberText(DoubleToText(s.d, 7), n) || !n.exact)
        return DISP_E_OVERFLOW;
      return MakeDecimal(n.negative, n.mantissa, n.scale, &out);
    }
    case Kind::kCurrency:
      return MakeDecimal(
          s.i < 0, s.i < 0 ? static_cast<u128>(-static_cast<i128>(s.i)) : static_cast<u128>(s.i), 4, &out);
    case Kind::kDecimal: out = s.dec; return S_OK;
    // Text is parsed by VarDecFromStr in the user locale, not by ParseNumberText.
    case Kind::kText: return VarDecFromStr(s.text.c_str(), LOCALE_USER_DEFAULT, 0, &out);
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToCurrency(const Source& s, CY& out) {
  switch (s.kind) {
    case Kind::kText: return VarCyFromStr(s.text.c_str(), LOCALE_USER_DEFAULT, 0, &out);
    case Kind::kDecimal: {
      // Exact: rescale the mantissa to four decimals.
      int scale = s.dec.scale > kDecMaxScale ? kDecMaxScale : s.dec.scale;
      u128 m = (static_cast<u128>(s.dec.Hi32) << 64) | s.dec.Lo64;
      // Brings the mantissa to scale 4: 1234567 at scale 6 divides by 100 to 12346 (1.2346); 150
      // at scale 2 multiplies by 100 to 15000 (1.5).
      m = scale > 4 ? DivRoundEven(m, Pow10(scale - 4)) : m * Pow10(4 - scale);
      bool neg = (s.dec.sign & DECIMAL_NEG) != 0;
      // A negative value may reach 2^63 because LONGLONG's lowest value has one more unit of
      // magnitude than its highest.
      if (m > (neg ? static_cast<u128>(1) << 63 : (static_cast<u128>(1) << 63) - 1)) return DISP_E_OVERFLOW;
      out.int64 = static_cast<LONGLONG>(neg ? -static_cast<i128>(m) : static_cast<i128>(m));
      return S_OK;
    }
    case Kind::kCurrency: out.int64 = s.i; return S_OK;
    case Kind::kSigned:
    case Kind::kBool:
    case Kind::kUnsigned:
    case Kind::kEmpty: {
      i128 v = 0;
      // ToInteger cannot fail for these kinds, so its result is not checked; limit is the largest
      // whole amount whose product with 10000 still fits a LONGLONG.
      ToInteger(s, v);
      i128 limit = std::numeric_limits<LONGLONG>::max() / 10000;
      if (v > limit || v < -limit) return DISP_E_OVERFLOW;
      out.int64 = static_cast<LONGLONG>(v * 10000);
      return S_OK;
    }
    case Kind::kReal:
    // Reals and dates use VarCyFromR8 for their rounding and range check.
    case Kind::kDate: return VarCyFromR8(s.d, &out);
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToText(const Source& s, USHORT flags, std::wstring& out) {
  switch (s.kind) {
    case Kind::kEmpty: out.clear(); return S_OK;
    case Kind::kSigned: out = std::to_wstring(s.i); return S_OK;
    case Kind::kUnsigned: out = std::to_wstring(s.u); return S_OK;
    case Kind::kBool:
      // VARIANT_ALPHABOOL asks for words; otherwise true becomes "-1" as its integer value does.
      if ((flags & VARIANT_ALPHABOOL) != 0)
        out = s.i != 0 ? L"True" : L"False";
      else
        out = s.i != 0 ? L"-1" : L"0";
      return S_OK;
    // Singles print 7 significant digits and doubles 15, so a VT_R4 shows no trailing noise from
    // widening.
    case Kind::kReal: out = DoubleToText(s.d, s.single ? 7 : 15); return S_OK;
    case Kind::kDate: return DateToText(s.d, out);
    case Kind::kCurrency: out = CurrencyToText(s.i); return S_OK;
    case Kind::kDecimal: out = DecimalToText(s.dec); return S_OK;
    case Kind::kText: out = s.text; return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

// Sets r.vt before converting; on an integer overflow the narrowed value is still stored but the
// failure is returned, and VariantChangeTypeEx then drops r.
HRESULT Build(const Source& s, USHORT flags, VARTYPE vt, VARIANT& r) {
  HRESULT hr = S_OK;
  i128 n = 0;
  // Writes the integer into the shared n, then range-checks it against the target's bounds.
  auto integer = [&](i128 lo, i128 hi) -> HRESULT {
    HRESULT h = ToInteger(s, n);
    if (FAILED(h)) return h;
    return n < lo || n > hi ? DISP_E_OVERFLOW : S_OK;
  };
  r.vt = vt;
  switch (vt) {
    case VT_EMPTY: return S_OK;
    case VT_I1:
      hr = integer(-128, 127);
      r.cVal = static_cast<CHAR>(n);
      return hr;
    case VT_UI1:
      hr = integer(0, 255);
      r.bVal = static_cast<BYTE>(n);
      return hr;
    case VT_I2:
      hr = integer(INT16_MIN, INT16_MAX);
      r.iVal = static_cast<SHORT>(n);
      return hr;
    case VT_UI2:
      hr = integer(0, UINT16_MAX);
      r.uiVal = static_cast<USHORT>(n);
      return hr;
    case VT_I4:
      hr = integer(INT32_MIN, INT32_MAX);
      r.lVal = static_cast<LONG>(n);
      return hr;
    case VT_INT:
      hr = integer(INT32_MIN, INT32_MAX);
      r.intVal = static_cast<INT>(n);
      return hr;
    case VT_UI4:
      hr = integer(0, UINT32_MAX);
      r.ulVal = static_cast<ULONG>(n);
      return hr;
    case VT_UINT:
      hr = integer(0, UINT32_MAX);
      r.uintVal = static_cast<UINT>(n);
      return hr;
    case VT_I8:
      hr = integer(INT64_MIN, INT64_MAX);
      r.llVal = static_cast<LONGLONG>(n);
      return hr;
    case VT_UI8:
      hr = integer(0, UINT64_MAX);
      r.ullVal = static_cast<ULONGLONG>(n);
      return hr;
    case VT_R8: return ToDouble(s, r.dblVal);
    case VT_R4: {
      double d = 0;
      hr = ToDouble(s, d);
      if (FAILED(hr)) return hr;
      // Finite values beyond the float range overflow; infinity and NaN pass through to the cast.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      r.fltVal = static_cast<float>(d);
      return S_OK;
    }
    case VT_DATE: {
      double d = 0;
      // Text must be a date form; every other kind gives its numeric value, read as a day count.
      if (s.kind == Kind::kText) {
        hr = TextToDate(s.text, d);  // date forms only, not day counts
        if (FAILED(hr)) return hr;
      } else {
        hr = ToDouble(s, d);
        if (FAILED(hr)) return hr;
      }
      // Values outside [-657434, 2958466), and NaN, fail as overflow.
      if (!(d >= -657434.0 && d < 2958466.0)) return DISP_E_OVERFLOW;
      r.date = d;
      return S_OK;
    }
    case VT_BOOL: {
      bool b = false;
      // Text naming a boolean converts directly; any other value is true when its numeric value is
      // non-zero.
      if (s.kind == Kind::kText && TextBool(s.text, b)) {
        r.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      }
      double d = 0;
      hr = ToDouble(s, d);
      if (FAILED(hr)) return hr;
      r.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case VT_CY: return ToCurrency(s, r.cyVal);
    case VT_DECIMAL: {
      DECIMAL d{};
      hr = ToDecimal(s, d);
      if (FAILED(hr)) return hr;
      r.decVal = d;
      return S_OK;
    }
    case VT_BSTR: {
      std::wstring text;
      hr = ToText(s, flags, text);
      if (FAILED(hr)) return hr;
      r.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      // The only allocation Build makes; a failed one is reported as out of memory.
      return r.bstrVal == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    // Types that are recognised but never built from another type.
    case VT_NULL:
    case VT_ERROR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_VARIANT: return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
  }
}

}  // namespace

// The LCID is not used; text conversions use the user default locale. The result is built in a
// local r and dest is cleared only after Build succeeds, so a failed conversion leaves dest as it
// was; if clearing dest fails, r is freed.
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  // A same-type request is a copy through VariantCopy, and a request to convert a value into
  // itself does nothing.
  if (src->vt == vt) {
    if (dest == src) return S_OK;
    return VariantCopy(dest, src);
  }
  // VT_NULL never converts: a mismatch for a listed target, a bad type otherwise.
  if (src->vt == VT_NULL) return IsKnownScalar(vt) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
  Source s;
  HRESULT hr = Read(*src, s);
  if (FAILED(hr)) return hr;
  VARIANT r;
  VariantInit(&r);
  hr = Build(s, flags, vt, r);
  if (FAILED(hr)) return hr;  // nothing was allocated on failure
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&r);
    return hr;
  }
  *dest = r;
  return S_OK;
}

// Same conversion with the user default locale.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
  return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}
