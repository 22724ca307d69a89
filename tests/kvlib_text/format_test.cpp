/*
 * Tests the bounded formatting wrappers. They return the formatted length capped at the buffer
 * size, so a return equal to the size marks a cut: 7 characters in size 7 keep 6 and return 7.
 * Size 0 or a null buffer returns 0 and writes nothing.
 */
#include <gtest/gtest.h>
#include <kvlib/string.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(KSnprintfA, CutsAndReportsTheSize) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(4, KSnprintfA(buf, 4, "%s", "abcdef"));
  EXPECT_STREQ("abc", buf);
  EXPECT_EQ('#', buf[4]);
  EXPECT_EQ(6, KSnprintfA(buf, 7, "%s%d", "abc", 123));  // fits exactly
  EXPECT_STREQ("abc123", buf);
  EXPECT_EQ(7, KSnprintfA(buf, 7, "%s", "abcdefg"));  // one byte short
  EXPECT_STREQ("abcdef", buf);
}

TEST(KSnprintfA, ZeroFillsAndRefusesSizeZero) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(0, KSnprintfA(buf, 0, "x"));
  EXPECT_EQ('#', buf[0]);
  EXPECT_EQ(1, KSnprintfA(buf, 8, "x"));
  // Every unit after the output, up to the given size, is zero-filled.
  for (int i = 1; i < 8; ++i) EXPECT_EQ('\0', buf[i]);
  EXPECT_EQ(0, KSnprintfA(nullptr, 8, "x"));
}

TEST(KSnprintfW, CutsAndReportsTheSize) {
  wchar_t buf[8];
  EXPECT_EQ(4, KSnprintfW(buf, 4, L"%ls", L"abcdef"));
  EXPECT_STREQ(L"abc", buf);
  EXPECT_EQ(5, KSnprintfW(buf, 8, L"%d-%lc", 123, L'\u4E2D'));
  EXPECT_STREQ(L"123-\u4E2D", buf);
  EXPECT_EQ(0, KSnprintfW(buf, 0, L"x"));
  // Longer than the first scratch buffer.
  std::wstring longText(1000, L'x');
  // 1000 characters into 600 units keep 599 plus the terminator, and the return is 600, the size.
  std::vector<wchar_t> big(600);
  EXPECT_EQ(600, KSnprintfW(big.data(), 600, L"%ls", longText.c_str()));
  EXPECT_EQ(std::wstring(599, L'x'), big.data());
}

}  // namespace
