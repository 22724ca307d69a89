/*
 * Tests the narrow and wide character model: a high byte followed by a non-NUL byte forms one
 * double-byte character, and a wide character from U+0100 up counts as double-width. Counting,
 * indexing, replacing, swapping, filtering and block moves are each checked on texts that mix
 * ASCII with GBK characters, and on empty text, null pointers, and buffers that are either exactly
 * big enough or one byte short. Each test builds its own buffers. Several put a '#' guard byte
 * just past the size they hand over, to show that nothing is written beyond it.
 */
#include <gtest/gtest.h>
#include <kvlib/string.h>

#include <cstring>
#include <string>
#include <vector>

#include "gbk.h"

namespace {

// The narrow rule needs a high lead byte and a non-NUL trail. The wide threshold lies between
// U+00FF, which is refused, and U+0100, which is accepted.
TEST(CharIsUnicode, FollowsTheDoubleByteRule) {
  EXPECT_TRUE(_KCharIsUnicodeA(0xD6, 0xD0));
  EXPECT_TRUE(_KCharIsUnicodeA(0x80, 'A'));  // any non-NUL byte may follow a lead byte
  EXPECT_FALSE(_KCharIsUnicodeA(0xD6, 0));
  EXPECT_FALSE(_KCharIsUnicodeA('A', 0xD0));
  EXPECT_FALSE(_KCharIsUnicodeW(L'\u00FF'));
  EXPECT_TRUE(_KCharIsUnicodeW(L'\u0100'));
  EXPECT_TRUE(_KCharIsUnicodeW(L'\u4E2D'));
}

TEST(KStrCountAsciiUnicodeA, CountsCharactersOfEachWidth) {
  // The counters start at 99 so the test can see them overwritten. ZH WEN "ab" holds 2 single-byte
  // and 2 double-byte characters, 4 in all.
  unsigned singles = 99, doubles = 99;
  EXPECT_EQ(4u, KStrCountAsciiUnicodeA(ZH WEN "ab", &singles, &doubles));
  EXPECT_EQ(2u, singles);
  EXPECT_EQ(2u, doubles);
  // A high byte before the terminator is a single-byte character.
  EXPECT_EQ(2u, KStrCountAsciiUnicodeA("a\xD6", &singles, &doubles));
  EXPECT_EQ(2u, singles);
  EXPECT_EQ(0u, doubles);
  EXPECT_EQ(1u, KStrCountAsciiUnicodeA(ZH, nullptr, nullptr));
  // Reset to 99 because empty and null texts return 0 and must leave both counters as they were.
  singles = doubles = 99;
  EXPECT_EQ(0u, KStrCountAsciiUnicodeA("", &singles, &doubles));
  EXPECT_EQ(0u, KStrCountAsciiUnicodeA(nullptr, &singles, &doubles));
  EXPECT_EQ(99u, singles);
  EXPECT_EQ(99u, doubles);
}

TEST(KGetUStrCharExA, ReportsLeadAndTrail) {
  // Character indices differ from byte offsets here: 'a' is index 0 at byte 0, ZH is index 1 at
  // bytes 1-2, and 'b' is index 2 at byte 3, so the text has three characters.
  const char* text = "a" ZH "b";
  unsigned char lead = 1, trail = 1;
  EXPECT_EQ(text, KGetUStrCharExA(text, 0, &lead, &trail));
  // A single-byte character reports lead 0 and the byte itself as trail.
  EXPECT_EQ(0, lead);
  EXPECT_EQ('a', trail);
  EXPECT_EQ(text + 1, KGetUStrCharExA(text, 1, &lead, &trail));
  EXPECT_EQ(0xD6, lead);
  EXPECT_EQ(0xD0, trail);
  EXPECT_EQ(text + 3, KGetUStrCharExA(text, 2, nullptr, nullptr));
  EXPECT_EQ(nullptr, KGetUStrCharExA(text, 3, &lead, &trail));  // index == character count
  EXPECT_EQ(nullptr, KGetUStrCharExA("", 0, &lead, &trail));
  EXPECT_EQ(nullptr, KGetUStrCharExA(nullptr, 0, &lead, &trail));
}

TEST(KSetUStrnCharA, ReplacesAndResizes) {
  struct Case {
    const char* text;
    unsigned size;  // buffer size given to the function
    unsigned index;
    unsigned char lead, trail;
    const char* expected;  // null: refused, text unchanged
  } const cases[] = {
      {"abc", 4, 1, 0, 'x', "axc"},       {"abc", 5, 1, 0xD6, 0xD0, "a" ZH "c"},  // exactly length + 2
      {"abc", 4, 1, 0xD6, 0xD0, nullptr},                                         // one byte short
      {"a" ZH "c", 5, 1, 0, 'x', "axc"},  {"a" ZH "c", 5, 1, 0xCE, 0xC4, "a" WEN "c"},
      {"a" ZH, 4, 1, 0, 'x', "ax"},       {"abc", 8, 3, 0, 'x', nullptr},  // past the last character
      {"abc", 8, 0, 0, 0, nullptr},                                        // a NUL would cut the text
      {"", 8, 0, 0, 'x', nullptr},
  };
  // Lead 0 means a single-byte replacement. Putting ZH in place of 'b' grows "abc" to 4 bytes plus
  // a terminator, so size 5 is needed and size 4 is refused with the text untouched. Putting 'x'
  // in place of ZH shrinks the text by one byte.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " index " << c.index);
    std::vector<char> buf(c.size + 1, '#');  // one guard byte after the given size
    std::strcpy(buf.data(), c.text);
    char* r = KSetUStrnCharA(buf.data(), c.size, c.index, c.lead, c.trail);
    if (c.expected == nullptr) {
      EXPECT_EQ(nullptr, r);
      EXPECT_STREQ(c.text, buf.data());
    } else {
      EXPECT_NE(nullptr, r);
      EXPECT_STREQ(c.expected, buf.data());
    }
    // The guard must hold after every case, refused ones included, so no byte at or past the given
    // size is ever written.
    EXPECT_EQ('#', buf[c.size]);
  }
  EXPECT_EQ(nullptr, KSetUStrnCharA(nullptr, 8, 0, 0, 'x'));
}

TEST(KUStrSwapCharA, SwapsCharactersOfAnyWidth) {
  struct Case {
    const char* text;
    unsigned i, j;
    const char* expected;
  } const cases[] = {
      {"abc", 0, 2, "cba"},        {ZH "x" WEN, 0, 2, WEN "x" ZH}, {"a" ZH "b", 0, 1, ZH "ab"},
      {"a" ZH "b", 1, 2, "ab" ZH}, {"ab" ZH, 0, 2, ZH "ba"},       {ZH "ab", 0, 2, "ba" ZH},
  };
  // Swapping characters of unequal width shifts the bytes between them. In "a" ZH "b", swapping
  // indices 0 and 1 gives ZH "ab". The buffer pointer comes back on success.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string buf(c.text);
    EXPECT_EQ(buf.data(), KUStrSwapCharA(buf.data(), c.i, c.j));
    EXPECT_STREQ(c.expected, buf.c_str());
  }
  // Equal indices, i greater than j, or j past the last character are refused, and the text stays
  // unchanged.
  char text[] = "abc";
  EXPECT_EQ(nullptr, KUStrSwapCharA(text, 1, 1));
  EXPECT_EQ(nullptr, KUStrSwapCharA(text, 2, 1));
  EXPECT_EQ(nullptr, KUStrSwapCharA(text, 0, 3));
  EXPECT_STREQ("abc", text);
  EXPECT_EQ(nullptr, KUStrSwapCharA(nullptr, 0, 1));
}

TEST(KStrFilterCopyAsciiUnicodeA, CopiesIntoGivenBuffersWhenTheyFit) {
  const char* text = "a" ZH "b" WEN;
  char singles[3], doubles[5];
  char* s = singles;
  char* d = doubles;
  // "ab" plus its terminator needs 3 bytes and ZH WEN plus its terminator needs 5. Any size one
  // byte short makes the call return 0, and a null output pointer with size 0 skips that output.
  EXPECT_EQ(1, KStrFilterCopyAsciiUnicodeA(text, &s, 3, &d, 5));  // exactly the needed sizes
  EXPECT_EQ(singles, s);
  EXPECT_STREQ("ab", singles);
  EXPECT_STREQ(ZH WEN, doubles);
  EXPECT_EQ(0, KStrFilterCopyAsciiUnicodeA(text, &s, 2, nullptr, 0));  // one byte short
  EXPECT_EQ(0, KStrFilterCopyAsciiUnicodeA(text, nullptr, 0, &d, 4));
  EXPECT_EQ(0, KStrFilterCopyAsciiUnicodeA("", &s, 3, &d, 5));
  EXPECT_EQ(0, KStrFilterCopyAsciiUnicodeA(nullptr, &s, 3, &d, 5));
}

TEST(KStrFilterCopyAsciiUnicodeA, HandsOverNewBuffers) {
  // With null pointers and size 0, the function allocates both outputs and hands them over. The
  // caller frees them with delete[].
  char* s = nullptr;
  char* d = nullptr;
  EXPECT_EQ(1, KStrFilterCopyAsciiUnicodeA("x" ZH "y", &s, 0, &d, 0));
  ASSERT_NE(nullptr, s);
  ASSERT_NE(nullptr, d);
  EXPECT_STREQ("xy", s);
  EXPECT_STREQ(ZH, d);
  delete[] s;
  delete[] d;
  char* none = nullptr;
  EXPECT_EQ(1, KStrFilterCopyAsciiUnicodeA("ab", &none, 0, nullptr, 0));
  EXPECT_STREQ("ab", none);
  delete[] none;
}

TEST(KStrnMoveA, MovesBlocksInsideTheBuffer) {
  char buf[9] = "abcdef";  // size 8 given, buf[8] is a guard
  buf[8] = '#';
  // The call moves bytes first..last by shift and returns the block's new start: bytes 1-3 ("bcd")
  // go to 3-5, giving "abcbcd" and buf + 3.
  EXPECT_EQ(buf + 3, KStrnMoveA(buf, 8, 1, 3, 2));
  EXPECT_EQ(std::string("abcbcd", 6), std::string(buf, 6));
  // Bytes 3..6 hold "bcd" and the terminator at 6. Moving them back by 3 puts "bcd" and its NUL at
  // 0..3.
  EXPECT_EQ(buf, KStrnMoveA(buf, 8, 3, 6, -3));  // through the terminator
  EXPECT_STREQ("bcd", buf);
  EXPECT_EQ('#', buf[8]);
  // Byte 0 moves to index 7, the last one within size 8, and the guard is untouched.
  EXPECT_EQ(buf + 7, KStrnMoveA(buf, 8, 0, 0, 7));  // to the last byte
  EXPECT_EQ('#', buf[8]);
}

TEST(KStrnMoveA, RefusesBadRanges) {
  struct Case {
    unsigned first, last;
    int shift;
  } const refused[] = {
      {0, 2, 0},   // no shift
      {3, 2, 1},   // first > last
      {0, 8, 1},   // last >= size
      {0, 5, 3},   // last + shift == size
      {1, 2, -2},  // would start before the buffer
  };
  char buf[] = "abcdefg";
  for (const auto& c : refused) {
    EXPECT_EQ(nullptr, KStrnMoveA(buf, 8, c.first, c.last, c.shift));
    EXPECT_STREQ("abcdefg", buf);
  }
  char empty[4] = "";
  // Empty text is refused even when the range and shift would be valid.
  EXPECT_EQ(nullptr, KStrnMoveA(empty, 4, 0, 1, 1));
  EXPECT_EQ(nullptr, KStrnMoveA(nullptr, 4, 0, 1, 1));
}

}  // namespace
