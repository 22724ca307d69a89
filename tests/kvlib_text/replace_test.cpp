/*
 * Checks the in-place and two-call replacement functions and the character removal and replacement
 * helpers, on narrow text that may hold double-byte characters and on wide text. An in-place form
 * takes a buffer and its size in units, then either writes the whole result and returns the
 * buffer, or returns null and leaves the text as it was. An Out form is first called with a null
 * destination to learn the size, then called again to write. Guard bytes placed after each given
 * size reveal any write beyond it.
 */
#include <gtest/gtest.h>
#include <kvlib/string.h>

#include <cstring>
#include <string>
#include <vector>

#include "gbk.h"

namespace {

TEST(KStrReplaceA, ReplacesWhenTheWholeResultFits) {
  // size is the buffer capacity, terminator included. Replacing each a of "aaa" with bb needs 6
  // bytes plus 1, so 7 is accepted and 6 is refused. A null expected means the call returns null
  // and leaves the text unchanged.
  struct Case {
    const char* text;
    unsigned size;
    const char* pattern;
    const char* replacement;
    const char* expected;  // null: refused, text unchanged
  } const cases[] = {
      {"aaa", 7, "a", "bb", "bbbbbb"},  // exactly the needed size
      {"aaa", 6, "a", "bb", nullptr},   // one byte short
      {"a-b-c", 6, "-", nullptr, "abc"}, {"a-b-c", 6, "-", "", "abc"},
      {"abcabc", 7, "bc", "X", "aXaX"},  {ZH WEN ZH, 7, ZH, "x", "x" WEN "x"},
      {"aaaa", 5, "aa", "b", "bb"},      {"abc", 9, "x", "y", nullptr},  // no occurrence
      {"ab", 9, "abc", "y", nullptr},                                    // pattern longer than the text
      {"abc", 9, "", "y", nullptr},      {"", 9, "a", "y", nullptr},
  };
  // The table also shows several rules. Matches never overlap, so "aaaa" holds two "aa" and
  // becomes "bb". A null or empty replacement deletes. No occurrence, an empty pattern, a pattern
  // longer than the text and empty text are all refusals.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " size " << c.size);
    // Four '#' guard bytes beyond c.size let the final loop catch any write past the size the
    // function was told.
    std::vector<char> buf(c.size + 4, '#');
    std::strcpy(buf.data(), c.text);
    char* r = KStrReplaceA(buf.data(), c.size, c.pattern, c.replacement);
    if (c.expected == nullptr) {
      EXPECT_EQ(nullptr, r);
      EXPECT_STREQ(c.text, buf.data());
    } else {
      // On success the buffer pointer itself is returned.
      EXPECT_EQ(buf.data(), r);
      EXPECT_STREQ(c.expected, buf.data());
    }
    // Every byte from c.size on must still be '#', on refusal as well as on success.
    for (size_t i = c.size; i < buf.size(); ++i) EXPECT_EQ('#', buf[i]);
  }
  // A null text or a null pattern is refused outright.
  EXPECT_EQ(nullptr, KStrReplaceA(nullptr, 8, "a", "b"));
  EXPECT_EQ(nullptr, KStrReplaceA(const_cast<char*>("x"), 8, nullptr, "b"));
}

// The wide form counts size in wchar_t units: 7 units hold six b's plus the terminator.
TEST(KStrReplaceW, ReplacesInUnits) {
  wchar_t w[7] = L"aaa";
  EXPECT_EQ(nullptr, KStrReplaceW(w, 6, L"a", L"bb"));
  EXPECT_STREQ(L"aaa", w);
  EXPECT_EQ(w, KStrReplaceW(w, 7, L"a", L"bb"));
  EXPECT_STREQ(L"bbbbbb", w);
  // Replacing "bbb" with null deletes both non-overlapping occurrences and leaves an empty string.
  EXPECT_EQ(w, KStrReplaceW(w, 7, L"bbb", nullptr));
  EXPECT_STREQ(L"", w);
}

// A null destination returns null and stores the needed size, terminator included: 6 bytes + 1 =
// 7.
TEST(KStrReplaceOutA, AsksForTheSizeThenWrites) {
  unsigned size = 0;
  EXPECT_EQ(nullptr, KStrReplaceOutA(nullptr, &size, "aaa", "a", "bb"));
  EXPECT_EQ(7u, size);
  std::vector<char> dst(size + 4, '#');
  // Given the size it asked for, the call writes exactly that much, so dst[7] stays '#'.
  EXPECT_EQ(dst.data(), KStrReplaceOutA(dst.data(), &size, "aaa", "a", "bb"));
  EXPECT_STREQ("bbbbbb", dst.data());
  EXPECT_EQ(7u, size);
  EXPECT_EQ('#', dst[7]);

  size = 0;
  KStrReplaceOutA(nullptr, &size, "x-y-z", "-", nullptr);
  // Removing the two dashes of "x-y-z" leaves 3 bytes, plus the terminator, making 4.
  EXPECT_EQ(4u, size);
  char buf[16];
  EXPECT_EQ(buf, KStrReplaceOutA(buf, &size, "x-y-z", "-", nullptr));
  EXPECT_STREQ("xyz", buf);

  // No occurrence: the source is copied.
  size = sizeof buf;
  // With no match the source is copied, and size becomes its length plus one (4), even though 16
  // was offered.
  EXPECT_EQ(buf, KStrReplaceOutA(buf, &size, "abc", "x", "y"));
  EXPECT_STREQ("abc", buf);
  EXPECT_EQ(4u, size);
}

TEST(KStrReplaceOutA, NeverWritesPastASmallSize) {
  std::vector<char> dst(8, '#');
  unsigned size = 4;
  // Only 4 bytes are given for a result that needs 7. The call writes what fits, 3 bytes and a
  // terminator, returns dst and leaves size at 4.
  EXPECT_EQ(dst.data(), KStrReplaceOutA(dst.data(), &size, "aaa", "a", "bb"));
  EXPECT_STREQ("bba", dst.data());
  EXPECT_EQ(4u, size);
  for (size_t i = 4; i < dst.size(); ++i) EXPECT_EQ('#', dst[i]);
}

TEST(KStrReplaceOutA, NullOrEmptyArguments) {
  char buf[8];
  unsigned size = 8;
  // A null source, an empty pattern or an empty source returns null and sets size to 0. A null
  // size pointer returns null as well.
  EXPECT_EQ(nullptr, KStrReplaceOutA(buf, &size, nullptr, "a", "b"));
  EXPECT_EQ(0u, size);
  size = 8;
  EXPECT_EQ(nullptr, KStrReplaceOutA(buf, &size, "abc", "", "b"));
  EXPECT_EQ(0u, size);
  size = 8;
  EXPECT_EQ(nullptr, KStrReplaceOutA(buf, &size, "", "a", "b"));
  EXPECT_EQ(0u, size);
  EXPECT_EQ(nullptr, KStrReplaceOutA(buf, nullptr, "abc", "a", "b"));
}

TEST(KStrReplaceOutW, SizeAnswersAreOneUnitLarger) {
  unsigned size = 0;
  // The wide Out form reports 8 units where the narrow one reports 7 for the same text, yet it
  // writes the same six characters.
  EXPECT_EQ(nullptr, KStrReplaceOutW(nullptr, &size, L"aaa", L"a", L"bb"));
  EXPECT_EQ(8u, size);
  std::vector<wchar_t> dst(size);
  EXPECT_EQ(dst.data(), KStrReplaceOutW(dst.data(), &size, L"aaa", L"a", L"bb"));
  EXPECT_STREQ(L"bbbbbb", dst.data());
  EXPECT_EQ(8u, size);
}

// Removal is one left-to-right pass. Cutting "ab" from "aabb" joins the remaining a and b into a
// new "ab", and that one stays. An empty pattern, or one longer than the text, changes nothing.
TEST(KStrRemoveString, RemovesEveryOccurrenceInOnePass) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* expected;
  } const cases[] = {
      {"aXbXXc", "X", "abc"}, {"aabb", "ab", "ab"},  // the join of the two halves is not searched again
      {"aaaa", "aa", ""},     {ZH "a" ZH, ZH, "a"}, {"abc", "", "abc"}, {"abc", "abcd", "abc"},
  };
  for (const auto& c : cases) {
    std::string s(c.text);
    KStrRemoveStringA(s.data(), c.pattern);
    EXPECT_STREQ(c.expected, s.c_str()) << c.text;
  }
  // A null text must simply return.
  KStrRemoveStringA(nullptr, "a");
  wchar_t w[] = L"aXbXXc";
  KStrRemoveStringW(w, L"X");
  EXPECT_STREQ(L"abc", w);
}

TEST(KStrRemoveChars, RemovesSingleByteMembers) {
  char a[] = "a,b;c" ZH ",";
  // Only set members that stand as single-byte characters go; the ',' after a double-byte
  // character is still removed.
  KStrRemoveCharsA(a, ",;");
  EXPECT_STREQ("abc" ZH, a);
  char b[] = ZH WEN;
  // The set's bytes occur in this text only inside double-byte characters, which are kept whole.
  KStrRemoveCharsA(b, "\xD6\xD0\xCE\xC4");  // double-byte characters of the text stay
  EXPECT_STREQ(ZH WEN, b);
  char c[] = "abc";
  KStrRemoveCharsA(c, "");
  EXPECT_STREQ("abc", c);
  wchar_t w[] = L"a,\u4E2D;b";
  // In wide text every unit is a character of its own, so the non-ASCII member is removed as well.
  KStrRemoveCharsW(w, L";,\u4E2D");
  EXPECT_STREQ(L"ab", w);
}

TEST(KStrReplaceChar, SkipsDoubleByteCharacters) {
  char a[] = "a" ZH "a";
  // Double-byte characters are stepped over whole, so only the two ASCII a's are replaced and
  // counted.
  EXPECT_EQ(2, KStrReplaceCharA(a, 'a', 'b'));
  EXPECT_STREQ("b" ZH "b", a);
  char trail[] = "\x95\x5C\\";  // the first 0x5C is a trail byte
  // Unlike the byte search, this walk skips the 0x5C trail byte along with its lead, so only the
  // final backslash becomes '/'.
  EXPECT_EQ(1, KStrReplaceCharA(trail, '\\', '/'));
  EXPECT_STREQ("\x95\x5C/", trail);
  EXPECT_EQ(0, KStrReplaceCharA(nullptr, 'a', 'b'));
  wchar_t w[] = L"a\u4E2Da";
  EXPECT_EQ(2, KStrReplaceCharW(w, L'a', L'b'));
  EXPECT_STREQ(L"b\u4E2Db", w);
}

TEST(KStrReplaceChars, ComparesWithEveryMemberInOrder) {
  char a[] = "a.b,c";
  EXPECT_EQ(2, KStrReplaceCharsA(a, ".,", '_'));
  EXPECT_STREQ("a_b_c", a);
  // The new byte is itself a later member: compared, replaced and counted again.
  char b[] = "a";
  EXPECT_EQ(2, KStrReplaceCharsA(b, "ab", 'b'));
  EXPECT_STREQ("b", b);
  // A double-byte member becomes the one new byte; it is not counted.
  char c[] = "x" ZH "y" ZH ".";
  // "x" ZH "y" ZH "." shrinks to five bytes: each double-byte character collapses to one '-', and
  // only the '.' adds to the count.
  EXPECT_EQ(1, KStrReplaceCharsA(c, ZH ".", '-'));
  EXPECT_STREQ("x-y--", c);
  char d[] = "abc";
  EXPECT_EQ(0, KStrReplaceCharsA(d, "", '-'));
  EXPECT_EQ(0, KStrReplaceCharsA(nullptr, "a", '-'));
  wchar_t w[] = L"a";
  EXPECT_EQ(2, KStrReplaceCharsW(w, L"ab", L'b'));
  EXPECT_STREQ(L"b", w);
}

}  // namespace
