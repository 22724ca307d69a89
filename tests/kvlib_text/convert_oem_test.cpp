#include <gtest/gtest.h>
#include <kvlib/string.h>

#include "gbk.h"

// The test runs with OEM code page 65001 (ANSI stays at 936): MByteToWChar reads the ANSI one,
// WCharToMByte writes the OEM one, so a round trip does not give the GBK bytes back.
namespace {

TEST(WCharToMByte, WritesTheOemCodePage) {
  wchar_t wide[4];
  ASSERT_EQ(1, MByteToWChar(ZH, wide, 4));
  EXPECT_STREQ(L"\u4E2D", wide);
  char narrow[8];
  EXPECT_EQ(0, WCharToMByte(wide, narrow, 3));
  ASSERT_EQ(1, WCharToMByte(wide, narrow, 4));
  EXPECT_STREQ("\xE4\xB8\xAD", narrow);
}

}  // namespace
