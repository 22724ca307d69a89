// _variant_t ownership and construction, _com_error.
#include <kvplat/variant.h>

#include <gtest/gtest.h>

#include <cwchar>

namespace {

TEST(Variant, ConstructorsPickTheTypeCode) {
  struct Case {
    _variant_t v;
    VARTYPE vt;
  };
  CY cy{125000};
  DECIMAL dec{};
  dec.Lo64 = 5;
  // On platforms with a 64-bit long, 1L << 40 keeps all its bits by becoming VT_I8. Narrow and
  // wide string literals both give a BSTR.
  const Case cases[] = {
      {_variant_t(), VT_EMPTY},
      {_variant_t(static_cast<short>(7)), VT_I2},
      {_variant_t(7), VT_I4},
      {_variant_t(7L), VT_I4},
      {_variant_t(1L << 40), VT_I8},  // a long beyond 32 bits is not cut
      {_variant_t(7LL), VT_I8},
      {_variant_t(static_cast<BYTE>(200)), VT_UI1},
      {_variant_t(1.5f), VT_R4},
      {_variant_t(1.5), VT_R8},
      {_variant_t(41113.5, VT_DATE), VT_DATE},
      {_variant_t(cy), VT_CY},
      {_variant_t(dec), VT_DECIMAL},
      {_variant_t(true), VT_BOOL},
      {_variant_t(L"abc"), VT_BSTR},
      {_variant_t("abc"), VT_BSTR},
      {_variant_t::Null(), VT_NULL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.vt, c.v.vt);
  EXPECT_EQ(VARIANT_TRUE, _variant_t(true).boolVal);
  EXPECT_EQ((1L << 40), _variant_t(1L << 40).llVal);
  // The test expects a double given together with the VT_I4 code to throw instead of producing a
  // variant.
  EXPECT_THROW(_variant_t(1.0, VT_I4), _com_error);
}

TEST(Variant, CopiesAreDeepAndMovesTakeOver) {
  _variant_t a(L"text");
  _variant_t b(a);
  ASSERT_NE(a.bstrVal, b.bstrVal);
  EXPECT_STREQ(L"text", b.bstrVal);
  // The move leaves the source VT_EMPTY, so its destructor frees nothing that c now owns.
  _variant_t c(std::move(a));
  EXPECT_EQ(VT_EMPTY, a.vt);
  EXPECT_STREQ(L"text", c.bstrVal);
  b = c;
  _variant_t& same = b;
  b = same;  // self-assignment keeps the value
  EXPECT_STREQ(L"text", b.bstrVal);
  // Assigning a temporary of another type replaces the copied string with an integer.
  b = _variant_t(3);
  EXPECT_EQ(VT_I4, b.vt);
}

TEST(Variant, NarrowTextIsReadInTheAnsiCodePage) {
  // The four bytes decode as two lead/trail pairs, so the BSTR holds two units, not four.
  _variant_t v("\xD6\xD0\xCE\xC4");  // two Chinese characters in GBK
  ASSERT_EQ(VT_BSTR, v.vt);
  EXPECT_EQ(2u, SysStringLen(v.bstrVal));
  EXPECT_EQ(L'\u4E2D', v.bstrVal[0]);
  // The trailing byte that has no partner becomes U+FFFD, and the 'a' before it is kept.
  _variant_t bad("a\xFF");  // a lead byte with nothing after it
  ASSERT_EQ(VT_BSTR, bad.vt);
  EXPECT_EQ(L'a', bad.bstrVal[0]);
  EXPECT_EQ(L'\uFFFD', bad.bstrVal[1]);
}

TEST(Variant, ExtractorsConvertOrThrow) {
  // The casts convert as VariantChangeType would: "12" becomes 12 and CY{125000} becomes 12.5. A
  // failed conversion throws _com_error carrying the HRESULT and its message text.
  EXPECT_EQ(12, static_cast<int>(_variant_t(L"12")));
  EXPECT_DOUBLE_EQ(12.5, static_cast<double>(_variant_t(CY{125000})));
  EXPECT_EQ(L"12.5", _variant_t(CY{125000}).ToWString());
  try {
    (void)static_cast<int>(_variant_t(L"x"));
    FAIL() << "no exception";
  } catch (const _com_error& e) {
    EXPECT_EQ(DISP_E_TYPEMISMATCH, e.Error());
    EXPECT_STREQ("Type mismatch.", e.ErrorMessage());
  }
}

TEST(Variant, AttachAndDetachHandOverOwnership) {
  _variant_t v(L"x");
  // Detach hands the raw value out and leaves v empty, so the string is freed only once. Attach
  // then empties raw for the same reason.
  VARIANT raw = v.Detach();
  EXPECT_EQ(VT_EMPTY, v.vt);
  _variant_t w;
  w.Attach(raw);
  EXPECT_EQ(VT_EMPTY, raw.vt);
  EXPECT_STREQ(L"x", w.bstrVal);
}

TEST(ComError, UnknownCodesAreShownInHex) {
  // An HRESULT with no known message is shown as all eight hex digits in capitals.
  _com_error e(static_cast<HRESULT>(0x80041234u));
  EXPECT_STREQ("Unknown error 0x80041234", e.what());
}

}  // namespace
