/*
 * Tests the narrow and wide search helpers: first and last character search by byte, by
 * double-byte value and by the character at a pointer, set search, ASCII case-insensitive
 * substring search, non-overlapping counting and suffix tests. Narrow text is walked character by
 * character. Lead bytes of double-byte characters, trail bytes and lone high bytes therefore
 * behave differently, as the cases show.
 */
#include <gtest/gtest.h>
#include <kvlib/string.h>

#include "gbk.h"

namespace {

using KvLib::String::KStrChrA;
using KvLib::String::KStrrChrA;

// Double-byte value, lead byte in the high 8 bits, that the tests expect to find where ZH stands
// in a text.
constexpr unsigned short kZh = 0xD6D0;

TEST(KStrChrA, ByteSkipsLeadBytesButSeesTrailBytes) {
  const char* text = "abcabc";
  EXPECT_EQ(text + 1, KStrChrA(text, 'b'));
  // The last 'b' of "abcabc" is at offset 4.
  EXPECT_EQ(text + 4, KStrrChrA(text, 'b'));
  EXPECT_EQ(nullptr, KStrChrA(text, 'x'));
  EXPECT_EQ(nullptr, KStrrChrA(text, 'x'));
  // 0x5C as the trail byte of a double-byte character still matches a byte search.
  const char* trail = "\x95\x5Cz\\";
  EXPECT_EQ(trail + 1, KStrChrA(trail, '\\'));
  EXPECT_EQ(trail + 3, KStrrChrA(trail, '\\'));
  // A lead byte never matches; a high byte before the terminator does.
  const char* zh = ZH WEN;
  EXPECT_EQ(nullptr, KStrChrA(zh, '\xD6'));
  EXPECT_EQ(nullptr, KStrrChrA(zh, '\xD6'));
  const char* lone = "a\xD6";
  EXPECT_EQ(lone + 1, KStrChrA(lone, '\xD6'));
  EXPECT_EQ(lone + 1, KStrrChrA(lone, '\xD6'));
}

TEST(KStrChrA, DoubleByteValue) {
  const char* text = "a" ZH WEN ZH "b";
  // The text is a, then three two-byte characters, then b. The first ZH is at offset 1 and the
  // last at 1 + 2 + 2 = 5.
  EXPECT_EQ(text + 1, KStrChrA(text, kZh));
  EXPECT_EQ(text + 5, KStrrChrA(text, kZh));
  EXPECT_EQ(nullptr, KStrChrA("ab", kZh));
  // A value whose low byte is zero does not match a lone high byte standing before the terminator.
  EXPECT_EQ(nullptr, KStrChrA("a\xD6", static_cast<unsigned short>(0xD600)));
}

TEST(KStrChrA, CharacterAtPointer) {
  const char* text = "b" ZH "ab" ZH;
  EXPECT_EQ(text + 1, KStrChrA(text, ZH));
  EXPECT_EQ(text + 5, KStrrChrA(text, ZH));
  EXPECT_EQ(text, KStrChrA(text, "b"));
  EXPECT_EQ(text + 4, KStrrChrA(text, "bc"));  // only the first character counts
  // An empty or null character pointer finds nothing.
  EXPECT_EQ(nullptr, KStrChrA(text, ""));
  EXPECT_EQ(nullptr, KStrChrA(text, static_cast<const char*>(nullptr)));
}

TEST(KStrChrA, NullAndEmptyText) {
  const char* empty = "";
  EXPECT_EQ(nullptr, KStrChrA(empty, 'a'));
  // On empty text the reverse byte and value searches return the text itself rather than null,
  // while the pointer form returns null.
  EXPECT_EQ(empty, KStrrChrA(empty, 'a'));
  EXPECT_EQ(empty, KStrrChrA(empty, kZh));
  EXPECT_EQ(nullptr, KStrrChrA(empty, "a"));
  EXPECT_EQ(nullptr, KStrChrA(nullptr, 'a'));
  EXPECT_EQ(nullptr, KStrChrA(nullptr, kZh));
  EXPECT_EQ(nullptr, KStrrChrA(nullptr, 'a'));
  EXPECT_EQ(nullptr, KStrrChrA(nullptr, "a"));
  const wchar_t* wempty = L"";
  EXPECT_EQ(wempty, KStrrChrW(wempty, L'a'));
  EXPECT_EQ(nullptr, KStrrChrW(nullptr, L'a'));
  const wchar_t* w = L"abca";
  // The last 'a' of L"abca" is at index 3.
  EXPECT_EQ(w + 3, KStrrChrW(w, L'a'));
  EXPECT_EQ(nullptr, KStrrChrW(w, L'x'));
}

TEST(KStrChars, FirstMemberOfTheSet) {
  const char* text = "ab" ZH "c";
  EXPECT_EQ(text + 2, KStrCharsA(text, "c" ZH));
  // The byte 0xD0 matches no whole character here, so the search passes ZH and stops at c, offset
  // 2 + 2 = 4.
  EXPECT_EQ(text + 4, KStrCharsA(text, "c\xD0"));  // 0xD0 alone is not the trail of 中
  EXPECT_EQ(nullptr, KStrCharsA(text, "xyz"));
  EXPECT_EQ(nullptr, KStrCharsA(text, ""));
  EXPECT_EQ(nullptr, KStrCharsA(nullptr, "a"));
  const wchar_t* w = L"ab\u4E2Dc";
  EXPECT_EQ(w + 2, KStrCharsW(w, L"c\u4E2D"));
  EXPECT_EQ(nullptr, KStrCharsW(w, L"xyz"));
}

TEST(KStrStrNoCase, FindsIgnoringAsciiCase) {
  const char* text = "My File.TXT";
  // "My File" is 7 bytes long, so ".TXT" is found at offset 7 despite the case difference.
  EXPECT_EQ(text + 7, KStrStrNoCaseA(text, ".txt"));
  EXPECT_EQ(text + 3, KStrStrNoCaseA(text, "FILE"));
  EXPECT_EQ(nullptr, KStrStrNoCaseA(text, "files"));
  EXPECT_EQ(nullptr, KStrStrNoCaseA(nullptr, "a"));
  EXPECT_EQ(nullptr, KStrStrNoCaseA(text, nullptr));
  const wchar_t* w = L"My File.TXT";
  EXPECT_EQ(w + 7, KStrStrNoCaseW(w, L".txt"));
  // Only A to Z fold.
  EXPECT_EQ(nullptr, KStrStrNoCaseW(L"\u00C9", L"\u00E9"));
}

TEST(KStrStrCount, CountsWithoutOverlap) {
  EXPECT_EQ(2, KStrStrCountA("aaaa", "aa"));
  // After a match the search resumes past its end. "aaaaa" holds two "aa" with one a left over,
  // and "abababab" holds two "abab".
  EXPECT_EQ(2, KStrStrCountA("aaaaa", "aa"));
  EXPECT_EQ(2, KStrStrCountA("abababab", "abab"));
  EXPECT_EQ(3, KStrStrCountA(ZH "a" ZH ZH, ZH));
  EXPECT_EQ(0, KStrStrCountA("abc", "abcd"));
  EXPECT_EQ(0, KStrStrCountA("abc", ""));
  EXPECT_EQ(0, KStrStrCountA("", "a"));
  EXPECT_EQ(0, KStrStrCountA(nullptr, "a"));
  EXPECT_EQ(0, KStrStrCountA("a", nullptr));
  EXPECT_EQ(2, KStrStrCountW(L"aaaa", L"aa"));
  EXPECT_EQ(0, KStrStrCountW(L"", L"a"));
}

TEST(KStrIsEndWith, ComparesTheTail) {
  // The third argument turns on case-insensitive comparison; with 0 the case must match exactly.
  EXPECT_EQ(0, KStrIsEndWithA("File.TXT", ".txt", 0));
  EXPECT_EQ(1, KStrIsEndWithA("File.TXT", ".txt", 1));
  EXPECT_EQ(1, KStrIsEndWithA("File.TXT", "File.TXT", 0));
  // A suffix longer than the text, an empty suffix, empty text or a null text gives 0.
  EXPECT_EQ(0, KStrIsEndWithA("TXT", ".TXT", 1));
  EXPECT_EQ(0, KStrIsEndWithA("abc", "", 0));
  EXPECT_EQ(0, KStrIsEndWithA("", "a", 0));
  EXPECT_EQ(0, KStrIsEndWithA(nullptr, "a", 0));
  EXPECT_EQ(1, KStrIsEndWithW(L"File.TXT", L".txt", 1));
  EXPECT_EQ(0, KStrIsEndWithW(L"File.TXT", L".txt", 0));
}

}  // namespace
