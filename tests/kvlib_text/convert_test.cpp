/*
 * Tests conversions between narrow ANSI text and wide text, and the BSTR allocation helpers, with
 * code page 936. A conversion returns 1 on success and 0 when the buffer cannot hold the text plus
 * its terminator, and on failure nothing is written. A null source converts as empty text.
 */
#include <gtest/gtest.h>
#include <kvlib/string.h>

#include <cstring>
#include <cwchar>

#include "gbk.h"

// The test runs with ANSI and OEM code page 936.
namespace {

TEST(MByteToWChar, NeedsRoomForTextAndTerminator) {
  wchar_t buf[8];
  std::wmemset(buf, L'#', 8);
  // "abc" needs 4 wide units, three characters plus the terminator, so a size of 3 fails.
  EXPECT_EQ(0, MByteToWChar("abc", buf, 3));
  EXPECT_EQ(L'#', buf[0]) << "nothing is written when the buffer is too small";
  EXPECT_EQ(1, MByteToWChar("abc", buf, 4));
  EXPECT_STREQ(L"abc", buf);
  EXPECT_EQ(L'#', buf[4]);
}

TEST(MByteToWChar, ReadsGbk) {
  wchar_t buf[3];
  // ZH WEN is 4 bytes but only two wide characters, and the size counts wide units: 2 + 1 = 3.
  EXPECT_EQ(0, MByteToWChar(ZH WEN, buf, 2));
  EXPECT_EQ(1, MByteToWChar(ZH WEN, buf, 3));
  EXPECT_STREQ(L"\u4E2D\u6587", buf);
}

TEST(MByteToWChar, BadBytesBecomeReplacementCharacters) {
  wchar_t buf[4];
  EXPECT_EQ(1, MByteToWChar("a\xD6", buf, 3));  // a lead byte cut off by the terminator
  EXPECT_STREQ(L"a\uFFFD", buf);
}

TEST(Conversions, NullSourceIsTheEmptyText) {
  wchar_t w[2] = {L'#', L'#'};
  char n[2] = {'#', '#'};
  EXPECT_EQ(0, MByteToWChar(nullptr, w, 0));
  EXPECT_EQ(1, MByteToWChar(nullptr, w, 1));
  EXPECT_EQ(L'\0', w[0]);
  EXPECT_EQ(0, WCharToMByte(nullptr, n, 0));
  EXPECT_EQ(1, WCharToMByte(nullptr, n, 1));
  EXPECT_EQ('\0', n[0]);
}

TEST(WCharToMByte, WritesGbkAndNeedsRoomForTheTerminator) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  // In the other direction, two wide characters become 4 GBK bytes plus the terminator, so size 5
  // is needed.
  EXPECT_EQ(0, WCharToMByte(L"\u4E2D\u6587", buf, 4));
  EXPECT_EQ('#', buf[0]);
  EXPECT_EQ(1, WCharToMByte(L"\u4E2D\u6587", buf, 5));
  EXPECT_STREQ(ZH WEN, buf);
  EXPECT_EQ('#', buf[5]);
  // A character GBK lacks (Thai) becomes the default character.
  EXPECT_EQ(1, WCharToMByte(L"a\u0E01b", buf, 8));
  EXPECT_STREQ("a?b", buf);
}

TEST(KAllocSysString, NarrowLengthCountsTheTerminatorWhenAskedTo) {
  BSTR s = KAllocSysStringA("abc", 3);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(3u, SysStringLen(s));
  EXPECT_STREQ(L"abc", s);
  SysFreeString(s);

  // Length -1 takes the text with its terminator, so the BSTR has length 4 and its last counted
  // unit is NUL.
  s = KAllocSysStringA("abc", -1);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(4u, SysStringLen(s));
  EXPECT_EQ(L'\0', s[3]);
  SysFreeString(s);

  // The narrow length counts bytes: 4 bytes cover ZH WEN and leave out 'x', so the result has
  // length 2.
  s = KAllocSysStringA(ZH WEN "x", 4);  // four bytes, two characters
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(2u, SysStringLen(s));
  EXPECT_STREQ(L"\u4E2D\u6587", s);
  SysFreeString(s);

  s = KAllocSysStringA(nullptr, -1);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0u, SysStringLen(s));
  SysFreeString(s);
}

TEST(KAllocSysString, WideCopiesExactlyTheLength) {
  BSTR s = KAllocSysStringW(L"abcdef", 2);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(2u, SysStringLen(s));
  EXPECT_STREQ(L"ab", s);
  SysFreeString(s);

  // A null wide source with length 3 still yields a BSTR of length 3, whose terminator sits at
  // index 3. A negative wide length returns null.
  s = KAllocSysStringW(nullptr, 3);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(3u, SysStringLen(s));
  EXPECT_EQ(L'\0', s[3]);
  SysFreeString(s);

  EXPECT_EQ(nullptr, KAllocSysStringW(L"abc", -1));
}

}  // namespace
