// Variants to display text and to numbers.
#include <kvmfclib/convert.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using KvLib::Convert::var2Str;

// A variant with the given type code and raw value bits (for codes the constructors don't make).
_variant_t Raw(VARTYPE vt, unsigned long long bits = 0) {
  // Sets the type code and the raw 8 value bytes directly, so type codes and bit patterns that no
  // constructor builds can be tested.
  _variant_t v;
  v.vt = vt;
  v.ullVal = bits;
  return v;
}

// The value is Lo64 divided by 10 to the power scale, negated when the sign is set: (true,
// 1234567891, 4) is -123456.7891.
DECIMAL Dec(bool negative, unsigned long long lo, unsigned scale) {
  DECIMAL d{};
  d.sign = negative ? DECIMAL_NEG : 0;
  d.Lo64 = lo;
  d.scale = static_cast<BYTE>(scale);
  return d;
}

// A zero-based VT_UI1 array of n zero bytes.
_variant_t ByteArray(int n) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
  return _variant_t(psa, VT_UI1, false);
}

// Notable rows: I1 reads as unsigned, UI4 max as signed, and 8-byte integers keep only their low
// 32 bits. VOID is hex padded to 8 places. R4 shows 4 significant digits, while R8, decimal and
// currency show up to 8: -123456.7891 prints as -123456.79. Currency 125000 / 10000 gives 12.5.
// Date fraction 0.5876041667 times 86400 is 50769 seconds, 14:06:09. Any non-zero bool is TRUE.
TEST(Var2Str, TypeTable) {
  struct Case {
    const char* what;
    _variant_t v;
    const char* text;
  };
  const Case cases[] = {
      {"empty", _variant_t(), ""},
      {"null", _variant_t::Null(), ""},
      {"I2 negative", _variant_t(static_cast<short>(-5)), "-5"},
      {"UI2 zero-extended", Raw(VT_UI2, 65535), "65535"},
      {"I1 -1 read unsigned", _variant_t('\xFF'), "255"},
      {"UI1 200", _variant_t(static_cast<BYTE>(200)), "200"},
      {"I4", _variant_t(-123456), "-123456"},
      {"UI4 max reads signed", _variant_t(4294967295u), "-1"},
      {"INT", _variant_t(7, VT_INT), "7"},
      {"UINT", Raw(VT_UINT, 9), "9"},
      {"I8 keeps the low 32 bits", _variant_t((1LL << 32) + 5), "5"},
      {"UI8 low bits as signed", _variant_t(0xFFFFFFFFull), "-1"},
      {"VOID as hex", Raw(VT_VOID, 0xabcdef), "  abcdef"},
      {"R4 1/3", _variant_t(1.0f / 3), "0.3333"},
      {"R8 1/3", _variant_t(1.0 / 3), "0.33333333"},
      {"R8 large", _variant_t(123456789012.0), "1.2345679e+11"},
      {"decimal", _variant_t(Dec(true, 1234567891, 4)), "-123456.79"},
      {"currency", _variant_t(CY{125000}), "12.5"},
      {"currency whole", _variant_t(CY{-30000}), "-3"},
      {"date", _variant_t(41113.5876041667, VT_DATE), "2012-07-23 14:06:09"},
      {"date zero", _variant_t(0.0, VT_DATE), "1899-12-30 00:00:00"},
      {"date out of range", _variant_t(1e7, VT_DATE), "Invalid DateTime"},
      {"BSTR Chinese", _variant_t(L"\u4E2D\u6587"), "\xD6\xD0\xCE\xC4"},
      {"BSTR unmappable", _variant_t(L"a\U0001F600b"), "a?b"},
      {"null BSTR", _variant_t(static_cast<const wchar_t*>(nullptr)), ""},
      {"bool -1", _variant_t(static_cast<short>(-1), VT_BOOL), "TRUE"},
      {"bool 1", Raw(VT_BOOL, 1), "TRUE"},
      {"bool 0", _variant_t(false), "FALSE"},
      {"blob", Raw(VT_BLOB), "[BLOB]"},
      {"blob object", Raw(VT_BLOB_OBJECT), "[BLOB]"},
      {"byte array", ByteArray(3), "[BLOB]"},
      {"error", Raw(VT_ERROR, 5), ""},
      {"dispatch", Raw(VT_DISPATCH), ""},
      {"by reference", Raw(VT_BYREF | VT_I4), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(c.text, var2Str(c.v).GetString());
  }
}

TEST(Var2Str, NarrowStringTypesInsideAVariantRaise) {
  for (VARTYPE vt : {VT_LPSTR, VT_LPWSTR}) {
    SCOPED_TRACE(vt);
    _variant_t v = Raw(vt);
    EXPECT_THROW(var2Str(v), _com_error);
    EXPECT_THROW(var2Int(v), _com_error);
    EXPECT_THROW(var2Long(v), _com_error);
    EXPECT_THROW(var2Double(v), _com_error);
    // Back to VT_EMPTY before the variant goes out of scope, so its destruction does not meet
    // these type codes with a zero pointer.
    v.vt = VT_EMPTY;
  }
}

// var2Int truncates toward zero. For R4 and R8, var2Long adds 0.5 and then truncates: 2.5 gives 3,
// but -2.7 becomes -2.2 and gives -2. Currency rounds half to even (2.5 to 2, 3.5 to 4), and
// var2Int gives 0 for currency and decimal. Text is read from the leading blanks, sign and digits
// up to the first stray character. Out-of-range doubles give INT32_MIN, and out-of-range text
// gives INT32_MAX.
TEST(Var2Number, TypeTable) {
  struct Case {
    const char* what;
    _variant_t v;
    int i;
    LONG l;
    double d;
  };
  const Case cases[] = {
      {"I2", _variant_t(static_cast<short>(-7)), -7, -7, -7},
      {"bool true", _variant_t(true), -1, -1, -1},
      {"UI2 65535 sign-extends", Raw(VT_UI2, 65535), -1, -1, -1},
      {"I4", _variant_t(100000), 100000, 100000, 100000},
      {"UI4 max", _variant_t(4294967295u), -1, -1, -1},
      {"INT", _variant_t(5, VT_INT), 5, 5, 5},
      {"I1 -1", _variant_t('\xFF'), 255, 255, 255},
      {"UI1 200: var2Long gives 0", _variant_t(static_cast<BYTE>(200)), 200, 0, 200},
      {"R8 2.5", _variant_t(2.5), 2, 3, 2.5},
      {"R8 2.4", _variant_t(2.4), 2, 2, 2.4},
      {"R8 -2.5", _variant_t(-2.5), -2, -2, -2.5},
      {"R8 -2.7", _variant_t(-2.7), -2, -2, -2.7},
      {"R4 1.5", _variant_t(1.5f), 1, 2, 1.5},
      {"R8 beyond 32 bits", _variant_t(1e10), INT32_MIN, INT32_MIN, 1e10},
      {"currency 2.5", _variant_t(CY{25000}), 0, 2, 2.5},
      {"currency 3.5", _variant_t(CY{35000}), 0, 4, 3.5},
      {"decimal 12.345", _variant_t(Dec(false, 12345, 3)), 0, 12, 12.345},
      {"text 12abc", _variant_t(L"12abc"), 12, 12, 12},
      {"text abc", _variant_t(L"abc"), 0, 0, 0},
      {"text blanks and sign", _variant_t(L"  -3.75x"), -3, -3, -3.75},
      {"text beyond 32 bits", _variant_t(L"99999999999"), INT32_MAX, INT32_MAX, 99999999999.0},
      {"UINT gives 0", Raw(VT_UINT, 9), 0, 0, 0},
      {"I8 gives 0", _variant_t(5LL), 0, 0, 0},
      {"date gives 0", _variant_t(41113.5, VT_DATE), 0, 0, 0},
      {"null gives 0", _variant_t::Null(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.i, var2Int(c.v));
    EXPECT_EQ(c.l, var2Long(c.v));
    EXPECT_DOUBLE_EQ(c.d, var2Double(c.v));
    // The float result is checked against the double value cast to float.
    EXPECT_FLOAT_EQ(static_cast<float>(c.d), var2Float(c.v));
  }
  EXPECT_EQ(INT32_MIN, var2Int(_variant_t(NAN)));
}

// Currency or decimal beyond the long range makes var2Long throw DISP_E_OVERFLOW, while var2Int
// returns 0 for currency without throwing.
TEST(Var2Number, CurrencyAndDecimalOverflowRaise) {
  try {
    var2Long(_variant_t(CY{INT64_MAX}));
    FAIL();
  } catch (const _com_error& e) {
    EXPECT_EQ(DISP_E_OVERFLOW, e.Error());
  }
  EXPECT_THROW(var2Long(_variant_t(Dec(false, 1ULL << 40, 0))), _com_error);
  EXPECT_EQ(0, var2Int(_variant_t(CY{INT64_MAX})));
}

// Only VT_BOOL with a non-zero value is true; the number 1, the text "TRUE" and 1.0 are all false.
TEST(Var2Bool, OnlyANonZeroBoolIsTrue) {
  EXPECT_TRUE(var2Bool(_variant_t(true)));
  EXPECT_TRUE(var2Bool(Raw(VT_BOOL, 1)));
  EXPECT_FALSE(var2Bool(_variant_t(false)));
  EXPECT_FALSE(var2Bool(_variant_t(1)));
  EXPECT_FALSE(var2Bool(_variant_t(L"TRUE")));
  EXPECT_FALSE(var2Bool(_variant_t(1.0)));
}

// Only VT_EMPTY and VT_NULL count; a zero and an empty string do not.
TEST(VarIsNull, EmptyAndNullOnly) {
  EXPECT_EQ(1, varIsNull(_variant_t()));
  EXPECT_EQ(1, varIsNull(_variant_t::Null()));
  EXPECT_EQ(0, varIsNull(_variant_t(0)));
  EXPECT_EQ(0, varIsNull(_variant_t(L"")));
}

// Empty parts are kept, so n separators give n + 1 parts, but empty text gives none. The output is
// emptied first, so the "stale" entry never shows up.
TEST(Split, KeepsEmptyPartsAndWholeDoubleByteCharacters) {
  struct Case {
    const char* text;
    const char* sep;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"a,b,", ",", {"a", "b", ""}},
      {",a", ",", {"", "a"}},
      {",", ",", {"", ""}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      // The second byte of a two-byte character is not a separator.
      {"\xB1\\x\\y", "\\", {"\xB1\\x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CStringArray out;
    out.Add("stale");
    // The one-character split must give the same parts as String2Array given the same separator as
    // a string.
    EXPECT_EQ(1, String2ArrayForChar(c.text, out, c.sep[0]));
    ASSERT_EQ(static_cast<int>(c.parts.size()), out.GetSize());
    for (size_t i = 0; i < c.parts.size(); ++i) EXPECT_EQ(c.parts[i], out[static_cast<int>(i)].str());
    CStringArray same;
    EXPECT_EQ(1, String2Array(c.text, same, c.sep));
    ASSERT_EQ(out.GetSize(), same.GetSize());
    for (int i = 0; i < out.GetSize(); ++i) EXPECT_EQ(out[i], same[i]);
  }
  // A separator of several characters is matched from the left: in "a:::b" the first "::" starts
  // at index 1, which leaves ":b". An empty separator returns the whole text as one part.
  const Case strings[] = {
      {"a::b::", "::", {"a", "b", ""}},
      {"a:::b", "::", {"a", ":b"}},
      {"::", "::", {"", ""}},
      {"abc", "", {"abc"}},  // an empty separator: the whole text
      {"", "", {}},
  };
  for (const Case& c : strings) {
    SCOPED_TRACE(c.text);
    CStringArray out;
    EXPECT_EQ(1, String2Array(c.text, out, c.sep));
    ASSERT_EQ(static_cast<int>(c.parts.size()), out.GetSize());
    for (size_t i = 0; i < c.parts.size(); ++i) EXPECT_EQ(c.parts[i], out[static_cast<int>(i)].str());
  }
}

}  // namespace
