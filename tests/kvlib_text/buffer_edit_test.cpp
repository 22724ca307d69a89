/*
 * Tests the in-place and into-destination text editing functions for narrow and wide texts:
 * trimming, left/right/mid cuts, insertion, appending one character and reversal. Guarded places a
 * text in a buffer of exactly the size passed to a function, followed by guard bytes, so any write
 * past that size is caught. Narrow rows mix in ZH and WEN from gbk.h to check multibyte characters
 * stay whole. Null, empty and too-small inputs are checked against each function's failure result.
 */
#include <gtest/gtest.h>
#include <kvlib/string.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "gbk.h"

namespace {

using KvLib::String::KStrLeftA;
using KvLib::String::KStrLeftW;
using KvLib::String::KStrRightA;
using KvLib::String::KStrRightW;

// A text in a buffer of exactly `size` bytes followed by guard bytes that must stay untouched.
class Guarded {
 public:
  // The whole vector is filled with '#' before the text and its terminator are copied in. The text
  // plus terminator must fit in size bytes, or the guard would already be overwritten.
  Guarded(const char* text, size_t size) : bytes_(size + kGuard, '#'), size_(size) {
    std::memcpy(bytes_.data(), text, std::strlen(text) + 1);
  }
  char* data() { return bytes_.data(); }
  // Narrowed to unsigned to match the size parameter of the functions under test.
  unsigned size() const { return static_cast<unsigned>(size_); }
  // Only bytes from size_ on are checked; the functions may freely rewrite the first size_ bytes.
  bool GuardIntact() const {
    for (size_t i = size_; i < bytes_.size(); ++i)
      if (bytes_[i] != '#') return false;
    return true;
  }

 private:
  static constexpr size_t kGuard = 8;
  std::vector<char> bytes_;
  size_t size_;
};

// The right trim of a gives "ab", not "xxab", so the left trim moved "abxx" to the buffer's start.
// A '\0' to trim leaves the text alone, and null gives null.
TEST(KStrTrim, SingleCharacter) {
  char a[] = "xxabxx";
  EXPECT_STREQ("abxx", KStrTrimLeftA(a, 'x'));
  EXPECT_STREQ("ab", KStrTrimRightA(a, 'x'));
  char all[] = "xxx";
  EXPECT_STREQ("", KStrTrimRightA(all, 'x'));
  char none[] = "ab";
  EXPECT_STREQ("ab", KStrTrimLeftA(none, '\0'));
  EXPECT_EQ(nullptr, KStrTrimLeftA(nullptr, 'x'));
  wchar_t w[] = L"xxabxx";
  EXPECT_STREQ(L"ab", KStrTrimRightW(KStrTrimLeftW(w, L'x'), L'x'));
}

// The rows show the set's order does not matter and an empty set trims nothing. Multibyte
// characters in the set are matched whole: a single byte from one never matches.
TEST(KStrTrim, CharacterSets) {
  struct Case {
    const char* text;
    const char* set;
    const char* left;   // after trimming the left
    const char* right;  // after trimming the right
  } const cases[] = {
      {"ab \t \t", " \t", "ab \t \t", "ab"},
      {" \t a b", "\t ", "a b", " \t a b"},
      {ZH ZH "a" ZH, ZH, "a" ZH, ZH ZH "a"},
      {ZH, "\xD0", ZH, ZH},  // a lone trail value is not the character 中
      {"abc", "", "abc", "abc"},
      {"aaa", "a", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Separate copies, so each side's trim starts from the original text.
    std::string l(c.text), r(c.text);
    EXPECT_STREQ(c.left, KStrTrimLeftCharsA(l.data(), c.set));
    EXPECT_STREQ(c.right, KStrTrimRightCharsA(r.data(), c.set));
  }
  char text[] = "ab";
  EXPECT_STREQ("ab", KStrTrimLeftCharsA(text, nullptr));
  // Wide sets are matched unit by unit; trimming a text made only of set units leaves it empty.
  wchar_t w[] = L" \t\u4E2Da \t";
  EXPECT_STREQ(L"\u4E2Da", KStrTrimRightCharsW(KStrTrimLeftCharsW(w, L"\t "), L" \t"));
  wchar_t wall[] = L"  ";
  EXPECT_STREQ(L"", KStrTrimRightCharsW(wall, L" "));
}

// Counts at or past the length leave the whole text; a count of 0 from the right gives an empty
// text.
TEST(KStrLeftRight, InPlace) {
  char a[] = "abcdef";
  EXPECT_STREQ("abcdef", KStrLeftA(a, 6));
  EXPECT_STREQ("abcdef", KStrLeftA(a, 99));
  EXPECT_STREQ("abc", KStrLeftA(a, 3));
  char b[] = "abcdef";
  EXPECT_STREQ("abcdef", KStrRightA(b, 99));
  EXPECT_STREQ("ef", KStrRightA(b, 2));
  EXPECT_STREQ("", KStrRightA(b, 0));
  EXPECT_EQ(nullptr, KStrLeftA(static_cast<char*>(nullptr), 1));
  wchar_t w[] = L"abcdef";
  // Right 4 of "abcdef" is "cdef", and left 2 of that is "cd".
  EXPECT_STREQ(L"cd", KStrLeftW(KStrRightW(w, 4), 2));
}

// The destination size counts the terminator: 3 characters need 4, so size 3 yields an empty
// destination.
TEST(KStrLeftRight, IntoDestination) {
  Guarded exact("", 4), shortBy1("", 3);
  EXPECT_STREQ("abc", KStrLeftA("abcdef", 3, exact.data(), exact.size()));
  EXPECT_STREQ("def", KStrRightA("abcdef", 3, exact.data(), exact.size()));
  // Too small: the destination is left empty, nothing is written past it.
  EXPECT_STREQ("", KStrLeftA("abcdef", 3, shortBy1.data(), shortBy1.size()));
  EXPECT_STREQ("", KStrRightA("abcdef", 3, shortBy1.data(), shortBy1.size()));
  EXPECT_TRUE(exact.GuardIntact());
  EXPECT_TRUE(shortBy1.GuardIntact());
  char dst[8];
  // A count past the source's length copies the whole source.
  EXPECT_STREQ("ab", KStrLeftA("ab", 5, dst, sizeof dst));
  EXPECT_EQ(nullptr, KStrLeftA(static_cast<const char*>(nullptr), 1, dst, sizeof dst));
  wchar_t wdst[4];
  // Wide sizes count units. Left 4 needs 5 units, so the 4-unit destination is left empty.
  EXPECT_STREQ(L"ef", KStrRightW(L"abcdef", 2, wdst, 4));
  EXPECT_STREQ(L"", KStrLeftW(L"abcdef", 4, wdst, 4));
}

// A count of 0 keeps everything from start to the end. A start at or past the length gives an
// empty text.
TEST(KStrMid, KeepsARange) {
  struct Case {
    unsigned start, count;
    const char* expected;
  } const cases[] = {
      {2, 3, "cde"},
      {2, 0, "cdef"},
      {0, 6, "abcdef"},
      {6, 0, ""},
      // Outside the documented range the text is cut at its end.
      {4, 10, "ef"},
      {10, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
    // Size 7 is exactly "abcdef" plus its terminator, so any growth would reach the guard.
    Guarded g("abcdef", 7);
    EXPECT_STREQ(c.expected, KStrMidA(g.data(), c.start, c.count));
    EXPECT_TRUE(g.GuardIntact());
    wchar_t w[] = L"abcdef";
    std::string expected(c.expected);
    EXPECT_EQ(std::wstring(expected.begin(), expected.end()), KStrMidW(w, c.start, c.count));
  }
  EXPECT_EQ(nullptr, KStrMidA(nullptr, 0, 1));
}

// The text, the insert and a terminator must fit in size: "abc" + "XY" needs 6, so 5 leaves the
// text unchanged. A position equal to the length appends, past it nothing changes. The buffer is
// returned in every row.
TEST(KStrInsertS, InsertsWhenTheResultFits) {
  struct Case {
    const char* text;
    unsigned size, position;
    const char* insert;
    const char* expected;
  } const cases[] = {
      {"abc", 6, 1, "XY", "aXYbc"},  // exactly the needed size
      {"abc", 5, 1, "XY", "abc"},    // one byte short
      {"abc", 6, 3, "XY", "abcXY"}, {"abc", 6, 0, "XY", "XYabc"}, {"abc", 9, 4, "XY", "abc"},  // past the end
      {"", 3, 0, "XY", "XY"},       {"abc", 9, 1, "", "abc"},     {"a" ZH, 9, 1, WEN, "a" WEN ZH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " size " << c.size << " at " << c.position);
    Guarded g(c.text, c.size);
    EXPECT_EQ(g.data(), KStrInsertSA(g.data(), g.size(), c.position, c.insert));
    EXPECT_STREQ(c.expected, g.data());
    EXPECT_TRUE(g.GuardIntact());
  }
  // The insert text lies inside the buffer itself. "abcbc" shows it is read as it was before the
  // tail moves.
  char self[16] = "abc";
  EXPECT_STREQ("abcbc", KStrInsertSA(self, sizeof self, 1, self + 1));
  char text[8] = "abc";
  // A null insert leaves the text unchanged, while a null buffer gives null.
  EXPECT_STREQ("abc", KStrInsertSA(text, sizeof text, 1, nullptr));
  EXPECT_EQ(nullptr, KStrInsertSA(nullptr, 8, 0, "x"));
  wchar_t w[6] = L"abc";
  // The first insert fills all 6 units exactly. Adding "Z" would need 7, so the text is kept.
  EXPECT_STREQ(L"aXYbc", KStrInsertSW(w, 6, 1, L"XY"));
  EXPECT_STREQ(L"aXYbc", KStrInsertSW(w, 6, 1, L"Z"));
}

// U+4E00 and U+0100 begin with a zero byte in memory; the wide functions work on units and must
// not take that byte for an empty text.
TEST(WideEditing, FirstUnitWithAZeroLowByte) {
  wchar_t w[8] = L"\u4E00bc";
  EXPECT_STREQ(L"\u4E00Xbc", KStrInsertSW(w, 8, 1, L"X"));
  // w now holds U+4E00, X, b, c after the insert, so units 1 and 2 are "Xb".
  EXPECT_STREQ(L"Xb", KStrMidW(w, 1, 2));
  wchar_t r[] = L"\u0100abc";
  EXPECT_STREQ(L"bc", KStrRightW(r, 2));
}

// One character fits only when the length plus 2 is within size: "ab" fits in 4 but not in 3.
TEST(KStrCatS, AppendsOneCharacterWhenItFits) {
  Guarded exact("ab", 4), shortBy1("ab", 3);
  EXPECT_STREQ("abc", KStrCatSA(exact.data(), exact.size(), 'c'));
  EXPECT_STREQ("ab", KStrCatSA(shortBy1.data(), shortBy1.size(), 'c'));
  EXPECT_TRUE(exact.GuardIntact());
  EXPECT_TRUE(shortBy1.GuardIntact());
  wchar_t w[3] = L"a";
  EXPECT_STREQ(L"ab", KStrCatSW(w, 3, L'b'));
  // w already holds "ab" and its terminator in all 3 units, so 'c' is refused.
  EXPECT_STREQ(L"ab", KStrCatSW(w, 3, L'c'));
}

// Multibyte characters move as units with their bytes kept in order. The row with a lone high byte
// after 'a' shows a single unpaired byte is reversed like an ASCII one.
TEST(KStrReverse, ByCharacters) {
  struct Case {
    const char* text;
    const char* expected;
  } const cases[] = {
      {"ab" ZH, ZH "ba"},
      {ZH WEN, WEN ZH},
      {"a", "a"},
      {"a\xD6",
       "\xD6"
       "a"},
      {"abc", "cba"},
  };
  for (const auto& c : cases) {
    std::string s(c.text);
    EXPECT_STREQ(c.expected, KStrReverseA(s.data()));
  }
  // An empty text gives null rather than the buffer, for narrow and wide texts alike.
  char empty[] = "";
  EXPECT_EQ(nullptr, KStrReverseA(empty));
  EXPECT_EQ(nullptr, KStrReverseA(nullptr));
  wchar_t w[] = L"ab\u4E2D";
  EXPECT_STREQ(L"\u4E2Dba", KStrReverseW(w));
  wchar_t wempty[] = L"";
  EXPECT_EQ(nullptr, KStrReverseW(wempty));
}

}  // namespace
