// VariantChangeType: numbers, currency, decimal, booleans, text and the failures.
#include <kvplat/variant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Builds a DECIMAL whose value is the 96-bit integer Hi32:Lo64 divided by 10^scale. For example,
// Dec(false, 12345, 3) is 12.345 and Dec(false, 0, 0, 1) is 2^64.
DECIMAL Dec(bool negative, unsigned long long lo, unsigned scale, unsigned hi = 0) {
  DECIMAL d{};
  d.sign = negative ? DECIMAL_NEG : 0;
  d.Lo64 = lo;
  d.Hi32 = hi;
  d.scale = static_cast<BYTE>(scale);
  return d;
}

// Zero-fills the whole variant and sets only the type code, so the union holds no pointer to
// anything.
VARIANT Raw(VARTYPE vt) {
  VARIANT v{};
  v.vt = vt;
  return v;
}

// The numeric value of a converted variant, read by its own type code.
double NumberOf(const VARIANT& v) {
  // Currency holds an int64 scaled by 10000, so CY{125000} reads as 12.5. A true boolean reads as
  // -1. Any type not listed gives NaN, so a case targeting it fails the EXPECT_DOUBLE_EQ.
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: return v.lVal;
    case VT_UI4: return v.ulVal;
    case VT_I8: return static_cast<double>(v.llVal);
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_DATE: return v.date;
    case VT_CY: return static_cast<double>(v.cyVal.int64) / 10000.0;
    case VT_BOOL: return v.boolVal;
    default: return NAN;
  }
}

TEST(ChangeType, Numbers) {
  struct Case {
    const char* what;
    _variant_t src;
    VARTYPE to;
    HRESULT hr;
    double value;
  };
  // Half-to-even rounding also applies at the fourth currency place: "12.34565" becomes 12.3456.
  // "decimal -0.5" gives -0, which equals 0. The text "2012-07-23" is 41113, the day count from
  // 1899-12-30. A bare number in text is refused as a date.
  const Case cases[] = {
      // Rounding to integers is half to even.
      {"2.5 to I4", _variant_t(2.5), VT_I4, S_OK, 2},
      {"3.5 to I4", _variant_t(3.5), VT_I4, S_OK, 4},
      {"-2.5 to I4", _variant_t(-2.5), VT_I4, S_OK, -2},
      {"currency 2.5 to I4", _variant_t(CY{25000}), VT_I4, S_OK, 2},
      {"currency -3.5 to I4", _variant_t(CY{-35000}), VT_I4, S_OK, -4},
      {"decimal 12.345 to R8", _variant_t(Dec(false, 12345, 3)), VT_R8, S_OK, 12.345},
      {"decimal -0.5 to I4", _variant_t(Dec(true, 5, 1)), VT_I4, S_OK, 0},
      {"decimal 2^64 to R8", _variant_t(Dec(false, 0, 0, 1)), VT_R8, S_OK, 18446744073709551616.0},
      {"currency 12.5 to R8", _variant_t(CY{125000}), VT_R8, S_OK, 12.5},
      {"text to R8", _variant_t(L"  -1.25e2 "), VT_R8, S_OK, -125},
      {"text to I2", _variant_t(L"32767"), VT_I2, S_OK, 32767},
      {"text to CY", _variant_t(L"12.34565"), VT_CY, S_OK, 12.3456},
      {"bool to I4", _variant_t(true), VT_I4, S_OK, -1},
      {"empty to R8", _variant_t(), VT_R8, S_OK, 0},
      {"text True to bool", _variant_t(L"True"), VT_BOOL, S_OK, -1},
      {"number 2 to bool", _variant_t(2), VT_BOOL, S_OK, -1},
      {"text date", _variant_t(L"2012-07-23"), VT_DATE, S_OK, 41113},
      {"a day count in text is not a date", _variant_t(L"41113"), VT_DATE, DISP_E_TYPEMISMATCH, 0},
      // Failures.
      {"text 12abc to I4", _variant_t(L"12abc"), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {"empty text to I4", _variant_t(L""), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {"32768 to I2", _variant_t(32768), VT_I2, DISP_E_OVERFLOW, 0},
      {"-1 to UI4", _variant_t(-1), VT_UI4, DISP_E_OVERFLOW, 0},
      {"NaN to I4", _variant_t(NAN), VT_I4, DISP_E_OVERFLOW, 0},
      {"1e300 to R4", _variant_t(1e300), VT_R4, DISP_E_OVERFLOW, 0},
      {"1e300 to CY", _variant_t(1e300), VT_CY, DISP_E_OVERFLOW, 0},
      {"big decimal to I4", _variant_t(Dec(false, 1ULL << 40, 0)), VT_I4, DISP_E_OVERFLOW, 0},
      {"null to I4", _variant_t::Null(), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {"1e10 to date", _variant_t(1e10), VT_DATE, DISP_E_OVERFLOW, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VARIANT out;
    VariantInit(&out);
    // The source is passed as const; the conversion must not alter it.
    HRESULT hr = VariantChangeType(&out, &c.src, 0, c.to);
    EXPECT_EQ(c.hr, hr);
    if (SUCCEEDED(hr)) {
      EXPECT_EQ(c.to, out.vt);
      EXPECT_DOUBLE_EQ(c.value, NumberOf(out));
    } else {
      // out came from VariantInit, so VT_EMPTY proves that a failed conversion wrote nothing into
      // the destination.
      EXPECT_EQ(VT_EMPTY, out.vt);  // left as it was
    }
    VariantClear(&out);
  }
}

TEST(ChangeType, Text) {
  struct Case {
    const char* what;
    _variant_t src;
    USHORT flags;
    const wchar_t* text;
  };
  // VARIANT_ALPHABOOL switches booleans from "-1" to "False"/"True". Currency prints up to four
  // places and drops trailing zeros. A date with a zero fraction prints the date alone, and one
  // with a zero day part prints the time alone.
  const Case cases[] = {
      {"int", _variant_t(-42), 0, L"-42"},
      {"UI8", _variant_t(18446744073709551615ULL), 0, L"18446744073709551615"},
      {"double", _variant_t(1.0 / 3), 0, L"0.333333333333333"},
      {"double exponent", _variant_t(1e20), 0, L"1E+20"},
      {"single", _variant_t(0.1f), 0, L"0.1"},
      {"currency drops trailing zeros", _variant_t(CY{125000}), 0, L"12.5"},
      {"currency negative", _variant_t(CY{-5}), 0, L"-0.0005"},
      {"currency minimum", _variant_t(CY{INT64_MIN}), 0, L"-922337203685477.5808"},
      {"decimal", _variant_t(Dec(true, 1234500, 4)), 0, L"-123.45"},
      {"decimal 96 bits", _variant_t(Dec(false, ~0ULL, 0, ~0u)), 0, L"79228162514264337593543950335"},
      {"decimal small", _variant_t(Dec(false, 5, 28)), 0, L"0.0000000000000000000000000005"},
      {"bool", _variant_t(true), 0, L"-1"},
      {"bool alpha", _variant_t(false), VARIANT_ALPHABOOL, L"False"},
      {"date and time", _variant_t(41113.5, VT_DATE), 0, L"2012-07-23 12:00:00"},
      {"date only", _variant_t(41113.0, VT_DATE), 0, L"2012-07-23"},
      {"time only", _variant_t(0.25, VT_DATE), 0, L"06:00:00"},
      {"empty", _variant_t(), 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _variant_t out;
    // ASSERT ends the whole test at the first failing case, since reading bstrVal is meaningless
    // unless the result is a BSTR.
    ASSERT_EQ(S_OK, VariantChangeType(&out, &c.src, c.flags, VT_BSTR));
    ASSERT_EQ(VT_BSTR, out.vt);
    EXPECT_EQ(std::wstring(c.text), std::wstring(out.bstrVal));
  }
}

TEST(ChangeType, ExactDecimalAndCurrencyFromText) {
  _variant_t out;
  _variant_t src(L"79228162514264337593543950335");
  ASSERT_EQ(S_OK, VariantChangeType(&out, &src, 0, VT_DECIMAL));
  EXPECT_EQ(~0ULL, out.decVal.Lo64);
  EXPECT_EQ(~0u, out.decVal.Hi32);
  src = _variant_t(L"79228162514264337593543950336");
  EXPECT_EQ(DISP_E_OVERFLOW, VariantChangeType(&out, &src, 0, VT_DECIMAL));
  src = _variant_t(L"0.12345678901234567890123456789012345678901234");  // 44 digits
  ASSERT_EQ(S_OK, VariantChangeType(&out, &src, 0, VT_DECIMAL));
  EXPECT_EQ(28, out.decVal.scale);
  src = _variant_t(L"922337203685477.5807");
  ASSERT_EQ(S_OK, VariantChangeType(&out, &src, 0, VT_CY));
  EXPECT_EQ(INT64_MAX, out.cyVal.int64);
  src = _variant_t(L"922337203685477.5808");
  EXPECT_EQ(DISP_E_OVERFLOW, VariantChangeType(&out, &src, 0, VT_CY));
}

TEST(ChangeType, TypesThatAreNotValuesAreRejected) {
  struct Case {
    VARTYPE vt;
    HRESULT hr;
  };
  // Pointer-string, blob and void codes are refused as bad types before any conversion is tried.
  // Dispatch, error and by-reference codes are valid types that simply have no conversion to text.
  const Case cases[] = {
      {VT_LPSTR, DISP_E_BADVARTYPE},
      {VT_LPWSTR, DISP_E_BADVARTYPE},
      {VT_BLOB, DISP_E_BADVARTYPE},
      {VT_VOID, DISP_E_BADVARTYPE},
      {VT_DISPATCH, DISP_E_TYPEMISMATCH},
      {VT_ERROR, DISP_E_TYPEMISMATCH},
      {VT_BYREF | VT_I4, DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vt);
    VARIANT src = Raw(c.vt);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(c.hr, VariantChangeType(&out, &src, 0, VT_BSTR));
  }
}

// Source and destination are the same variant. On success the old string is freed and the slot
// reused for the integer. On failure the string must stay in place and readable.
TEST(ChangeType, InPlaceConversionFreesTheOldValue) {
  _variant_t v(L"42");
  ASSERT_EQ(S_OK, VariantChangeType(&v, &v, 0, VT_I4));
  EXPECT_EQ(VT_I4, v.vt);
  EXPECT_EQ(42, v.lVal);
  // Failure leaves the source untouched.
  _variant_t w(L"x");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, VariantChangeType(&w, &w, 0, VT_I4));
  EXPECT_STREQ(L"x", w.bstrVal);
}

}  // namespace
