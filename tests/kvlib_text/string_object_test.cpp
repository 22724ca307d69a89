/*
 * Tests the functions that edit KString objects in place: cutting, replacing, trimming enclosing
 * characters, taking tokens, removing flanked substrings, extracting command-line parameters and
 * converting integer lists. Object replacement is checked against the two-call buffer replacement,
 * both on thousands of random texts and on texts long enough to cross its internal blocks. Most
 * cases are table-driven, and each runs under a scoped trace naming its input.
 */
#include <gtest/gtest.h>
#include <kvlib/string.h>
#include <kvlib/string_object.h>

#include <random>
#include <string>
#include <vector>

#include "command_line.h"
#include "gbk.h"

namespace {

using KvLib::KIntArray;
using KvLib::KString;

TEST(KStrRemoveEndMoreKS, CutsTheObjectToItsText) {
  KString s = "abcdef";
  s[3] = '\0';
  // The NUL at index 3 ends the text. A limit of the largest unsigned or of 10 cuts the object to
  // 3 bytes, while a limit of 1 keeps only "a".
  EXPECT_STREQ("abc", KStrRemoveEndMoreKS(s, static_cast<unsigned>(-1)));
  EXPECT_EQ(3u, s.size());
  EXPECT_STREQ("abc", KStrRemoveEndMoreKS(s, 10));
  EXPECT_EQ(3u, s.size());
  EXPECT_STREQ("a", KStrRemoveEndMoreKS(s, 1));
  EXPECT_EQ("a", s);
}

TEST(KStrReplaceKS, ReplacesEveryOccurrence) {
  KString s = "a.b.c";
  EXPECT_STREQ("a::b::c", KStrReplaceKS(s, ".", "::"));
  // An empty pattern leaves the text unchanged, and "a::" shrinks back to "a".
  EXPECT_STREQ("a::b::c", KStrReplaceKS(s, "", "x"));
  EXPECT_STREQ("ab::c", KStrReplaceKS(s, "a::", "a"));
  KString empty;
  EXPECT_STREQ("", KStrReplaceKS(empty, "a", "b"));
  // The text ends at its first NUL, as in the buffer form, whether or not anything is replaced.
  KString nul("a.b\0.c", 6);
  // The '.' after the NUL is dropped together with everything else past the NUL.
  KStrReplaceKS(nul, ".", "-");
  EXPECT_EQ("a-b", nul);
  KString nul2("ab\0.c", 5);
  KStrReplaceKS(nul2, ".", "-");
  EXPECT_EQ("ab", nul2);
}

// The object form is the two-call buffer form in one pass: random texts over a small alphabet
// (so that patterns overlap themselves and each other) give the same result both ways.
TEST(KStrReplaceKS, SameAsTheBufferForm) {
  // The fixed seed 5 makes every run check the same 5000 triples.
  std::mt19937 rng(5);
  // Each byte is drawn from a, a, b and the lone high byte 0xB0. a comes up half the time, so
  // matches are frequent and overlap.
  auto word = [&](size_t max) {
    KString w(rng() % (max + 1), 'a');
    for (char& c : w) c = "aab\xB0"[rng() % 4];
    return w;
  };
  for (int round = 0; round < 5000; ++round) {
    KString text = word(40), pattern = word(3), replacement = word(4);
    unsigned size = 0;
    KStrReplaceOutA(nullptr, &size, text.c_str(), pattern.c_str(), replacement.c_str());
    KString want = text;
    // A size of 0 means the Out form produced nothing; the object form must then leave the text
    // unchanged.
    if (size != 0) {
      std::vector<char> buffer(size);
      KStrReplaceOutA(buffer.data(), &size, text.c_str(), pattern.c_str(), replacement.c_str());
      want = buffer.data();
    }
    SCOPED_TRACE(text + " / " + pattern + " / " + replacement);
    KStrReplaceKS(text, pattern, replacement);
    ASSERT_EQ(want, text);
  }
  // Long texts are taken in blocks of 256 KiB: occurrences across a block's end and a NUL in a
  // later block.
  for (size_t shift : {0u, 1u, 2u}) {
    KString text(600 * 1024, 'x');
    // Puts "abc" every 4093 bytes from 1000 + shift on, so matches land at varied distances from
    // the block ends.
    for (size_t i = 1000 + shift; i + 3 < text.size(); i += 4093) text.replace(i, 3, "abc");
    // This "abc" starts 1 + shift bytes before the 256 KiB mark. It is therefore split 1+2 or 2+1
    // across the first block's end, or ends exactly on it.
    text.replace(256 * 1024 - 1 - shift, 3, "abc");
    // A NUL at 500 KiB, inside the second block, ends the text for both forms.
    text[500 * 1024] = '\0';
    unsigned size = 0;
    KStrReplaceOutA(nullptr, &size, text.c_str(), "abc", "[ABC]");
    std::vector<char> buffer(size);
    KStrReplaceOutA(buffer.data(), &size, text.c_str(), "abc", "[ABC]");
    KStrReplaceKS(text, "abc", "[ABC]");
    ASSERT_EQ(KString(buffer.data()), text);
  }
}

TEST(KStrTrimFrontBack, RemovesEnclosingCharacters) {
  struct Once {
    const char* in;
    char ch;
    bool result;
    const char* expected;
  } const once[] = {
      {"\"abc\"", '"', true, "abc"}, {"\"abc", '"', false, "\"abc"}, {"\"", '"', true, ""},
      {"\"\"", '"', true, ""},       {"", '"', false, ""},           {"aba", '\0', false, "aba"},
  };
  for (const auto& c : once) {
    SCOPED_TRACE(c.in);
    KString s = c.in;
    // Once removes a single pair, and only when the text both starts and ends with ch. A lone
    // quote counts as both and leaves "". ch '\0' never matches.
    EXPECT_EQ(c.result, KStrTrimFrontBackOnceKS(s, c.ch));
    EXPECT_EQ(c.expected, s);
  }
  struct All {
    const char* in;
    int result;
    const char* expected;
  } const all[] = {
      {"**a**", 2, "a"}, {"***", 1, "*"}, {"a", 0, "a"}, {"**", 1, ""},
      {"*a**", 1, "a*"}, {"*", 0, "*"},   {"", 0, ""},
  };
  for (const auto& c : all) {
    SCOPED_TRACE(c.in);
    KString s = c.in;
    // All repeats the removal and returns the pairs removed. "***" loses one pair and keeps "*". A
    // lone "*" is not trimmed, unlike a lone quote under Once. "*a**" stops after one pair because
    // "a*" no longer starts with '*'.
    EXPECT_EQ(c.result, KStrTrimFrontBackAllKS(s, '*'));
    EXPECT_EQ(c.expected, s);
  }
}

TEST(KStrGetSubKS, TakesTheFirstQuotedOrDelimitedToken) {
  struct Case {
    const char* in;
    const char* token;
    const char* rest;
  } const cases[] = {
      {"\"my file.txt\" -x", "my file.txt", " -x"},
      {"\"\"rest", "", "rest"},
      {"one two", "one", "two"},
      {"  \tone  two", "one", " two"},
      {"word", "word", ""},
      {"   ", "", ""},
      {"", "", ""},
      {"\"open quote", "\"open", "quote"},  // no closing quote: delimiters rule
      {ZH " " WEN, ZH, WEN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    KString s = c.in;
    KString token = "old";
    // The returned rest must equal s afterwards, and token is overwritten. Leading delimiters are
    // skipped and one delimiter after a bare token is consumed. A quoted token may hold
    // delimiters, and the text after its closing quote is kept as is. Without a closing quote, the
    // quote stays in a delimiter-ended token.
    EXPECT_STREQ(c.rest, KStrGetSubKS(s, token, '"', " \t"));
    EXPECT_EQ(c.token, token);
    EXPECT_EQ(c.rest, s);
  }
  // A trail byte equal to a delimiter belongs to its character.
  KString s =
      "\x95\x5C"
      "x\\y";
  KString token;
  EXPECT_STREQ("y", KStrGetSubKS(s, token, '"', "\\"));
  EXPECT_EQ(
      "\x95\x5C"
      "x",
      token);
}

TEST(KStrRemoveSubKS, RemovesTheFirstOccurrenceWithBalancedFlanks) {
  struct Case {
    const char* in;
    const char* pattern;
    const char* expected;
  } const cases[] = {
      {"x--y--z", "y", "xz"},       {"x-y z", "y", "x- z"}, {"--y-", "y", "-"}, {"y--", "y", "--"},
      {"a-y-b-y-c", "y", "ab-y-c"}, {"abc", "z", "abc"},    {"abc", "", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    KString s = c.in;
    // The first occurrence goes, together with as many flank characters on each side as the
    // shorter flank run holds. For "x--y--z" that is min(2,2) = 2 each side, giving "xz". For
    // "--y-" it is min(2,1) = 1, giving "-". For "x-y z" it is 0, so only y goes.
    EXPECT_STREQ(c.expected, KStrRemoveSubKS(s, c.pattern, '-'));
  }
  KString s = "abc";
  // A null pattern changes nothing.
  EXPECT_STREQ("abc", KStrRemoveSubKS(s, nullptr, '-'));
}

TEST(GetCommandLineParamKS, DropsTheProgramPath) {
  struct Case {
    const char* line;
    const char* expected;
  } const cases[] = {
      {"\"C:\\prog.exe\" -debug", "-debug"},
      {"\"C:\\prog.exe\"", ""},
      {"\"/opt/my prog/x\"", ""},  // a quoted path alone, holding a blank
      {"prog  -a  \"b c\"  ", "-a  \"b c\""},
      {"\"prog\" \"last arg\"", "\"last arg\""},
      {"prog", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    KString s = c.line;
    // The program path is dropped whether quoted or not, even when it holds a blank, together with
    // the blanks around the parameters. Spacing and quotes inside the parameters are kept.
    EXPECT_STREQ(c.expected, kvlib::text_internal::CommandLineParams(s));
  }
  // This process is started with the test filter as its only argument, or with none.
  KString args;
  std::string got = GetCommandLineParamKS(args);
  EXPECT_TRUE(got.empty() || got.rfind("--gtest", 0) == 0) << got;
}

TEST(KStr2IntArray, ReadsSeparatedIntegers) {
  struct Case {
    const char* text;
    char sep;
    KIntArray expected;
  } const cases[] = {
      {"1, 2,,3", ',', {1, 2, 3}},
      {"", ',', {}},
      {" , ,", ',', {}},
      {"-4;x;+5;7z", ';', {-4, 0, 5, 7}},
      {"99999999999,-99999999999", ',', {INT32_MAX, INT32_MIN}},
      {"1 2", ' ', {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    KIntArray out{42};
    // Out starts as {42} and is replaced. Empty and blank fields are skipped, a field with no
    // leading number reads as 0, and trailing junk after the digits is ignored. Values beyond 32
    // bits clamp to INT32_MAX or INT32_MIN.
    KStr2IntArray(c.text, out, c.sep);
    EXPECT_EQ(c.expected, out);
  }
}

TEST(KIntArray2Str, WritesSeparatedIntegersAndReadsBack) {
  KString s = "old";
  // Separators go only between values. An empty array yields "" and empties s.
  EXPECT_STREQ("1;2;3", KIntArray2Str({1, 2, 3}, s, ';'));
  EXPECT_STREQ("1,2,3", KIntArray2Str({1, 2, 3}, s, ','));
  EXPECT_STREQ("", KIntArray2Str({}, s, ','));
  EXPECT_EQ("", s);
  const KIntArray values{INT32_MIN, -1, 0, INT32_MAX};
  KIntArray back;
  // The extreme values and zero read back exactly.
  KStr2IntArray(KIntArray2Str(values, s, ','), back, ',');
  EXPECT_EQ(values, back);
}

}  // namespace
