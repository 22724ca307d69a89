// Numbers in text, currency and decimal values.
#include "automation_internal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <kvplat/codepage.h>

namespace kvplat::automation {

// Returns 10^n. n must be at most 38, since 10^38 is the largest power of ten below 2^128.
u128 Pow10(int n) {
  u128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Rounds the quotient half to even: 25/10 gives 2, 35/10 gives 4 and 26/10 gives 3. Comparing r
// with d - r avoids computing 2r, which could overflow. d must not be zero.
u128 DivRoundEven(u128 m, u128 d) {
  u128 q = m / d;
  u128 r = m % d;
  if (r > d - r || (r == d - r && (q & 1) != 0)) ++q;
  return q;
}

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

// Reads [sign] digits [. digits] [e [sign] digits] between blanks, with at least one mantissa
// digit. It fills a double in value and also the form mantissa / 10^scale, with exact telling
// whether that form holds the number exactly.
bool ParseNumberText(std::wstring_view text, NumberText& out) {
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  while (n > i && IsBlank(text[n - 1])) --n;
  NumberText r;
  std::string ascii;  // the number without its sign, for the double
  // from_chars does not accept a leading '+', so the sign is kept apart and applied to the double
  // afterwards.
  if (i < n && (text[i] == L'+' || text[i] == L'-')) {
    r.negative = text[i] == L'-';
    ++i;
  }
  bool overflowed = false;
  int digits = 0, fraction = 0;
  auto take = [&](wchar_t c, bool isFraction) {
    ascii.push_back(static_cast<char>(c));
    ++digits;
    // Leading zeros before the point do not enter the mantissa, so they use none of its room.
    // Zeros after the point still count in fraction.
    if (r.mantissa == 0 && c == L'0' && !isFraction) return;
    // Tests whether mantissa*10 + 9 could wrap past the u128 maximum.
    if (r.mantissa > (static_cast<u128>(-1) - 9) / 10) {
      // Beyond 38 digits: fraction digits that far out are dropped; whole digits make the value
      // inexact (the double still holds it).
      if (!isFraction) {
        overflowed = true;
        // Lowering fraction raises the power of ten for each dropped whole digit, so the scale
        // below still reflects the magnitude.
        --fraction;
      }
      return;
    }
    r.mantissa = r.mantissa * 10 + static_cast<unsigned>(c - L'0');
    if (isFraction) ++fraction;
  };
  while (i < n && IsDigit(text[i])) take(text[i++], false);
  if (i < n && text[i] == L'.') {
    ascii.push_back('.');
    ++i;
    while (i < n && IsDigit(text[i])) take(text[i++], true);
  }
  // Rejects "", "+", "." and "e5".
  if (digits == 0) return false;
  long exponent = 0;
  if (i < n && (text[i] == L'e' || text[i] == L'E')) {
    ascii.push_back('e');
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) {
      expNegative = text[i] == L'-';
      ascii.push_back(static_cast<char>(text[i]));
      ++i;
    }
    if (i >= n || !IsDigit(text[i])) return false;
    while (i < n && IsDigit(text[i])) {
      ascii.push_back(static_cast<char>(text[i]));
      // The exponent stops growing at 100000, so a long run of exponent digits cannot overflow
      // long.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - L'0');
      ++i;
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return false;

  double v = 0;
  auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  // On out_of_range, from_chars leaves v unchanged, so it is set here. A negative exponent
  // underflows to zero and anything else becomes infinity: "1e400" gives infinity and "1e-400"
  // gives 0.
  if (res.ec == std::errc::result_out_of_range)
    v = exponent < 0 ? 0.0 : std::numeric_limits<double>::infinity();
  r.value = r.negative ? -v : v;

  // scale is the power of ten the mantissa is divided by. "12.345e1" gives mantissa 12345,
  // fraction 3, exponent 1 and scale 2, that is 123.45. "1.5e3" gives 15 with scale -2, which
  // becomes 1500 with scale 0 below.
  long scale = static_cast<long>(fraction) - exponent;
  r.exact = !overflowed;
  // Zero ignores its exponent, so "0e999" stays exact with scale 0.
  if (r.mantissa == 0) {
    scale = 0;
  } else if (scale < 0) {
    // A negative scale is folded into the mantissa, so an exact result always has scale >= 0. If
    // the product would not fit, the mantissa is left unscaled and exact is false, so callers must
    // check exact before using the mantissa.
    if (scale < -38 || r.mantissa > static_cast<u128>(-1) / Pow10(static_cast<int>(-scale))) {
      r.exact = false;
      scale = 0;
    } else {
      r.mantissa *= Pow10(static_cast<int>(-scale));
      scale = 0;
    }
  } else if (scale > 1000) {
    r.exact = false;
  }
  r.scale = static_cast<int>(scale);
  out = r;
  return true;
}

// Brings mantissa and scale within the DECIMAL limits. Excess scale is dropped at once, then one
// digit at a time while the mantissa is too large, each step rounding half to even. A mantissa
// still too large at scale 0 gives DISP_E_OVERFLOW.
HRESULT MakeDecimal(bool negative, u128 mantissa, int scale, DECIMAL* out) {
  while (scale > kDecMaxScale || (mantissa > kDecMaxMantissa && scale > 0)) {
    int drop = scale > kDecMaxScale ? scale - kDecMaxScale : 1;
    // Dropping more than 38 digits is beyond Pow10's range and would leave zero anyway.
    if (drop > 38) {
      mantissa = 0;
      scale -= drop;
      break;
    }
    mantissa = DivRoundEven(mantissa, Pow10(drop));
    scale -= drop;
  }
  if (mantissa > kDecMaxMantissa) return DISP_E_OVERFLOW;
  DECIMAL d{};
  // A negative scale is stored as 0.
  d.scale = static_cast<BYTE>(scale < 0 ? 0 : scale);
  // Zero is never marked negative, so "-0" gives a positive zero.
  d.sign = (negative && mantissa != 0) ? DECIMAL_NEG : 0;
  // Hi32 takes the bits above the low 64, and Lo64 takes the low 64.
  d.Hi32 = static_cast<ULONG>(mantissa >> 64);
  d.Lo64 = static_cast<ULONGLONG>(mantissa);
  *out = d;
  return S_OK;
}

namespace {

u128 MantissaOf(const DECIMAL& d) { return (static_cast<u128>(d.Hi32) << 64) | d.Lo64; }

// Writes mantissa / 10^scale as fixed-point text with trailing fraction zeros removed. Mantissa 5
// with scale 3 is padded to "0005" and gives "0.005". 12500 with scale 4 gives "1.25", and 20000
// with scale 4 gives "2".
std::wstring FixedText(bool negative, u128 mantissa, int scale) {
  std::wstring digits;
  // The do-while makes a zero mantissa still yield "0".
  do {
    digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + static_cast<int>(mantissa % 10)));
    mantissa /= 10;
  } while (mantissa != 0);
  if (scale > 0) {
    if (static_cast<int>(digits.size()) <= scale)
      digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), L'0');
    digits.insert(digits.size() - static_cast<size_t>(scale), 1, L'.');
    while (digits.back() == L'0') digits.pop_back();
    if (digits.back() == L'.') digits.pop_back();
  }
  // Zero gets no sign, so "-0" is never produced.
  if (negative && digits != L"0") digits.insert(0, 1, L'-');
  return digits;
}

}  // namespace

long double DecimalToLongDouble(const DECIMAL& d) {
  long double v = static_cast<long double>(MantissaOf(d));
  // Scales above kDecMaxScale are read as kDecMaxScale, here and in DecimalToText.
  int scale = d.scale > kDecMaxScale ? kDecMaxScale : d.scale;
  v /= static_cast<long double>(Pow10(scale));
  return (d.sign & DECIMAL_NEG) != 0 ? -v : v;
}

std::wstring DecimalToText(const DECIMAL& d) {
  int scale = d.scale > kDecMaxScale ? kDecMaxScale : d.scale;
  return FixedText((d.sign & DECIMAL_NEG) != 0, MantissaOf(d), scale);
}

std::wstring CurrencyToText(LONGLONG cy) {
  bool negative = cy < 0;
  // Negating in 128 bits lets the most negative 64-bit value become positive without overflow.
  u128 m = negative ? static_cast<u128>(-static_cast<i128>(cy)) : static_cast<u128>(cy);
  // Currency counts units of 1/10000, so -12345 prints as "-1.2345".
  return FixedText(negative, m, 4);
}

std::wstring DoubleToText(double v, int digits) {
  char buf[64];
  // %G prints at most digits significant digits and drops trailing zeros. It switches to exponent
  // form with an uppercase E for large or small magnitudes: 1e20 prints "1E+20".
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

bool NarrowToWide(std::string_view in, std::wstring& out) { return kvplat::MultiByteToWide(CP_ACP, in, out); }

}  // namespace kvplat::automation

using namespace kvplat::automation;

HRESULT VarR8FromCy(CY in, DOUBLE* out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = static_cast<double>(in.int64) / 10000.0;
  return S_OK;
}

HRESULT VarR8FromDec(const DECIMAL* in, DOUBLE* out) {
  if (in == nullptr || out == nullptr) return E_INVALIDARG;
  *out = static_cast<double>(DecimalToLongDouble(*in));
  return S_OK;
}

HRESULT VarI4FromR8(DOUBLE in, LONG* out) {
  if (out == nullptr) return E_INVALIDARG;
  // nearbyint uses the current rounding mode, which is round-half-to-even by default. NaN fails
  // the range test and gives DISP_E_OVERFLOW.
  double r = std::nearbyint(in);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return DISP_E_OVERFLOW;
  *out = static_cast<LONG>(r);
  return S_OK;
}

HRESULT VarI4FromCy(CY in, LONG* out) {
  if (out == nullptr) return E_INVALIDARG;
  bool negative = in.int64 < 0;
  u128 m = negative ? static_cast<u128>(-static_cast<i128>(in.int64)) : static_cast<u128>(in.int64);
  // Half-way amounts round to even: 2.5000 (stored as 25000) gives 2 and 3.5000 gives 4.
  u128 q = DivRoundEven(m, 10000);
  // The magnitude limit is one larger for negatives, so -2147483648 fits.
  if (q > (negative ? static_cast<u128>(2147483648u) : static_cast<u128>(2147483647u)))
    return DISP_E_OVERFLOW;
  *out = static_cast<LONG>(negative ? -static_cast<i128>(q) : static_cast<i128>(q));
  return S_OK;
}

HRESULT VarI4FromDec(const DECIMAL* in, LONG* out) {
  if (in == nullptr || out == nullptr) return E_INVALIDARG;
  bool negative = (in->sign & DECIMAL_NEG) != 0;
  int scale = in->scale > kDecMaxScale ? kDecMaxScale : in->scale;
  u128 q = DivRoundEven((static_cast<u128>(in->Hi32) << 64) | in->Lo64, Pow10(scale));
  if (q > (negative ? static_cast<u128>(2147483648u) : static_cast<u128>(2147483647u)))
    return DISP_E_OVERFLOW;
  *out = static_cast<LONG>(negative ? -static_cast<i128>(q) : static_cast<i128>(q));
  return S_OK;
}

HRESULT VarCyFromR8(DOUBLE in, CY* out) {
  if (out == nullptr) return E_INVALIDARG;
  double r = std::nearbyint(in * 10000.0);
  // The upper bound is exclusive because 2^63 is a double but not an int64. NaN and infinity also
  // fail.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return DISP_E_OVERFLOW;
  out->int64 = static_cast<LONGLONG>(r);
  return S_OK;
}

HRESULT VarDecFromR8(DOUBLE in, DECIMAL* out) {
  if (out == nullptr) return E_INVALIDARG;
  if (!std::isfinite(in)) return DISP_E_OVERFLOW;
  // Fifteen significant digits, as the double's text has them.
  NumberText n;
  // Going through text gives the double's decimal rounding. 0.1 becomes "0.1", that is mantissa 1
  // with scale 1, not the binary expansion. 1e20 prints "1E+20" and becomes mantissa 10^20 with
  // scale 0.
  if (!ParseNumberText(DoubleToText(in, 15), n) || !n.exact) return DISP_E_OVERFLOW;
  return MakeDecimal(n.negative, n.mantissa, n.scale, out);
}

HRESULT VarR8FromStr(const OLECHAR* str, LCID, ULONG, DOUBLE* out) {
  if (str == nullptr || out == nullptr) return E_INVALIDARG;
  NumberText n;
  // The locale and flag arguments are not used by these string conversions.
  if (!ParseNumberText(str, n)) return DISP_E_TYPEMISMATCH;
  if (!std::isfinite(n.value)) return DISP_E_OVERFLOW;
  *out = n.value;
  return S_OK;
}

HRESULT VarCyFromStr(const OLECHAR* str, LCID, ULONG, CY* out) {
  if (str == nullptr || out == nullptr) return E_INVALIDARG;
  NumberText n;
  if (!ParseNumberText(str, n)) return DISP_E_TYPEMISMATCH;
  // Inexact numbers fall back to the double.
  if (!n.exact) return VarCyFromR8(n.value, out);
  u128 m = n.mantissa;
  // Exact results have scale >= 0. Scales up to 4 are multiplied up to units of 1/10000, and
  // larger scales are divided with half-even rounding: "1.23456" gives 123456 / 10 = 12346, that
  // is 1.2346.
  if (n.scale > 4) {
    // A divisor beyond 10^38 exceeds any mantissa, so the result is zero.
    m = n.scale - 4 > 38 ? 0 : DivRoundEven(m, Pow10(n.scale - 4));
  } else {
    u128 f = Pow10(4 - n.scale);
    if (m > static_cast<u128>(-1) / f) return DISP_E_OVERFLOW;
    m *= f;
  }
  // As in VarI4FromCy, a negative magnitude may reach 2^63.
  if (m > (n.negative ? static_cast<u128>(1) << 63 : (static_cast<u128>(1) << 63) - 1))
    return DISP_E_OVERFLOW;
  out->int64 = static_cast<LONGLONG>(n.negative ? -static_cast<i128>(m) : static_cast<i128>(m));
  return S_OK;
}

HRESULT VarDecFromStr(const OLECHAR* str, LCID, ULONG, DECIMAL* out) {
  if (str == nullptr || out == nullptr) return E_INVALIDARG;
  NumberText n;
  if (!ParseNumberText(str, n)) return DISP_E_TYPEMISMATCH;
  // Inexact digits cannot be held as a DECIMAL, so they are reported as overflow.
  if (!n.exact) return DISP_E_OVERFLOW;
  return MakeDecimal(n.negative, n.mantissa, n.scale, out);
}

namespace {

// On success the new BSTR belongs to the caller.
HRESULT ToBstr(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_INVALIDARG;
  BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (s == nullptr) return E_OUTOFMEMORY;
  *out = s;
  return S_OK;
}

}  // namespace

HRESULT VarBstrFromCy(CY in, LCID, ULONG, BSTR* out) { return ToBstr(CurrencyToText(in.int64), out); }

HRESULT VarBstrFromDec(const DECIMAL* in, LCID, ULONG, BSTR* out) {
  if (in == nullptr) return E_INVALIDARG;
  return ToBstr(DecimalToText(*in), out);
}

HRESULT VarBstrFromDate(DATE d, LCID, ULONG, BSTR* out) {
  std::wstring text;
  HRESULT hr = DateToText(d, text);
  // An out-of-range date passes its DISP_E_OVERFLOW through.
  if (FAILED(hr)) return hr;
  return ToBstr(text, out);
}

HRESULT VarDateFromStr(const OLECHAR* str, LCID, ULONG, DATE* out) {
  if (str == nullptr || out == nullptr) return E_INVALIDARG;
  return TextToDate(str, *out);
}
