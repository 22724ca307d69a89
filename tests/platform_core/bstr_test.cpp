#include <gtest/gtest.h>
#include <kvplat/oleauto.h>

#include <climits>
#include <cstdint>

namespace {

TEST(Bstr, LengthPrefixBeforeTheUnits) {
  BSTR s = SysAllocStringLen(L"abcdef", 3);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(3u, SysStringLen(s));
  EXPECT_STREQ(L"abc", s);
  // The prefix holds the byte count, as automation clients expect.
  EXPECT_EQ(3 * sizeof(OLECHAR), reinterpret_cast<const uint32_t*>(s)[-1]);
  SysFreeString(s);
}

TEST(Bstr, EmbeddedNulsCountInTheLength) {
  BSTR s = SysAllocStringLen(L"a\0b", 3);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(3u, SysStringLen(s));
  EXPECT_EQ(L'b', s[2]);
  EXPECT_EQ(L'\0', s[3]);
  SysFreeString(s);
}

TEST(Bstr, NullSourceAndEdgeCases) {
  BSTR s = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(4u, SysStringLen(s));
  EXPECT_EQ(L'\0', s[4]);
  SysFreeString(s);
  s = SysAllocStringLen(nullptr, 0);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0u, SysStringLen(s));
  SysFreeString(s);
  s = SysAllocString(L"xyz");
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(3u, SysStringLen(s));
  SysFreeString(s);
  EXPECT_EQ(nullptr, SysAllocString(nullptr));
  EXPECT_EQ(0u, SysStringLen(nullptr));
  SysFreeString(nullptr);
  // A length whose byte count does not fit the prefix fails instead of wrapping.
  EXPECT_EQ(nullptr, SysAllocStringLen(nullptr, UINT_MAX));
  EXPECT_EQ(nullptr, SysAllocStringLen(nullptr, UINT_MAX / sizeof(OLECHAR)));
}

}  // namespace
