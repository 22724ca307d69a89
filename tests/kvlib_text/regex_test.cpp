#include <gtest/gtest.h>
#include <kvlib/regex.h>

#include <random>
#include <string>
#include <vector>

#include "gbk.h"

namespace {

using KvLib::KRegexPosArray;
using KvLib::KStringList;
using KvLib::KWStringList;

std::vector<std::pair<uint32_t, uint32_t>> Pairs(const KRegexPosArray& p) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const auto& x : p) out.emplace_back(x.start, x.end);
  return out;
}
using PairList = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(KRegexMach, MatchesTheWholeTextWithTheFlagWordAsSyntaxOptions) {
  struct Case {
    const char* text;
    const char* pattern;
    uint32_t flags;
    bool expected;
  } const cases[] = {
      {"abc", "a.c", 0, true},
      {"abc", "b", 0, false},  // found inside, but not the whole text
      {"abc", "ABC", 0, false},
      {"abc", "ABC", KREGEX_ICASE, true},
      {"abc", "ABC", KREGEX_ICASE | KREGEX_REPEAT, true},  // the repeat bit changes nothing
      {"abc", "a.c", KREGEX_REPEAT, true},
      {"a.c", "a.c", 2, true},  // literal syntax
      {"abc", "a.c", 2, false},
      {"abc", "a[", 0, false},           // pattern error
      {"abc", "a[", 0x00040000, false},  // error without an exception from the engine
      {"", "a*", 0, false},
      {"abc", "", 0, false},
      {nullptr, "a", 0, false},
      {"a", nullptr, 0, false},
      {ZH WEN, ".", 0, false},  // two characters
      {ZH WEN, "..", 0, true},
      {ZH WEN, ZH ".", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.text ? c.text : "(null)") << " ~ "
                                    << (c.pattern ? c.pattern : "(null)"));
    EXPECT_EQ(c.expected, KRegexMachA(c.text, c.pattern, c.flags));
  }
  EXPECT_TRUE(KRegexMachW(L"abc", L"ABC", KREGEX_ICASE));
  EXPECT_FALSE(KRegexMachW(L"abc", L"b", 0));
  EXPECT_FALSE(KRegexMachW(L"abc", L"(", 0));
  EXPECT_TRUE(KRegexMachW(L"\u00e4x", L"\u00c4X", KREGEX_ICASE));  // wide folds beyond ASCII
}

TEST(KRegexSearchFirst, ReturnsPointersIntoTheCallersText) {
  const char* text = "x12y";
  const char* end = nullptr;
  EXPECT_EQ(text + 1, KRegexSearchFirstA(text, "\\d+", &end, 0));
  EXPECT_EQ(text + 3, end);
  EXPECT_EQ(text + 1, KRegexSearchFirstA(text, "\\d+", nullptr, 0));

  const char* untouched = text;
  EXPECT_EQ(nullptr, KRegexSearchFirstA(text, "z", &untouched, 0));
  EXPECT_EQ(nullptr, KRegexSearchFirstA(text, "(", &untouched, 0));
  EXPECT_EQ(text, untouched);

  const wchar_t* wtext = L"x12y";
  const wchar_t* wend = nullptr;
  EXPECT_EQ(wtext + 1, KRegexSearchFirstW(wtext, L"\\d+", &wend, 0));
  EXPECT_EQ(wtext + 3, wend);
}

// The trail byte of a double-byte character may be an ASCII letter (0x81 0x41): an ASCII pattern
// must not find it, and a match never ends between the two bytes.
TEST(KRegexSearchFirst, NeverStopsInsideADoubleByteCharacter) {
  const char* text =
      "\x81"
      "A"
      "A";
  const char* end = nullptr;
  EXPECT_EQ(text + 2, KRegexSearchFirstA(text, "A", &end, 0));
  EXPECT_EQ(text + 3, end);
  EXPECT_EQ(text, KRegexSearchFirstA(text, ".", &end, 0));
  EXPECT_EQ(text + 2, end);
  EXPECT_EQ(text, KRegexSearchFirstA(text, "[^,]", &end, 0));
  EXPECT_EQ(text + 2, end);
}

TEST(KRegexSearch, AppendsEveryMatchAndItsByteOffsets) {
  KStringList found{"kept"};
  KRegexPosArray pos;
  EXPECT_EQ(3, KRegexSearchA("a1b22c333", "\\d+", found, &pos, 0));
  EXPECT_EQ((KStringList{"kept", "1", "22", "333"}), found);
  EXPECT_EQ((PairList{{1, 2}, {3, 5}, {6, 9}}), Pairs(pos));
  EXPECT_EQ(3, KRegexSearchA("a1b22c333", "\\d+", found, &pos, 0));
  EXPECT_EQ(7u, found.size());
  EXPECT_EQ(6u, pos.size());

  // Each search starts at the end of the previous match as at a text start.
  KStringList anchored;
  EXPECT_EQ(3, KRegexSearchA("aaa", "^a", anchored, nullptr, 0));

  KStringList gbk;
  KRegexPosArray gbkPos;
  EXPECT_EQ(2, KRegexSearchA(ZH "1"
                                "\x81"
                                "A"
                                "2",
                             "\\d", gbk, &gbkPos, 0));
  EXPECT_EQ((PairList{{2, 3}, {5, 6}}), Pairs(gbkPos));
  KStringList letters;
  EXPECT_EQ(0, KRegexSearchA(ZH "\x81"
                                "A",
                             "[A-Z]", letters, nullptr, 0));

  KWStringList wide;
  KRegexPosArray wpos;
  EXPECT_EQ(2, KRegexSearchW(L"\u4e2d12\u65873", L"\\d+", wide, &wpos, 0));
  EXPECT_EQ((KWStringList{L"12", L"3"}), wide);
  EXPECT_EQ((PairList{{1, 3}, {4, 5}}), Pairs(wpos));
}

// A pattern that can match the empty string: the empty match is reported and the next search
// starts one character further on, so the scan ends.
TEST(KRegexSearch, MovesOnePlaceOnAfterAnEmptyMatch) {
  KStringList found;
  KRegexPosArray pos;
  EXPECT_EQ(3, KRegexSearchA("baa", "a*", found, &pos, 0));
  EXPECT_EQ((KStringList{"", "aa", ""}), found);
  EXPECT_EQ((PairList{{0, 0}, {1, 3}, {3, 3}}), Pairs(pos));

  KRegexPosArray gbk;
  KStringList ignored;
  EXPECT_EQ(3, KRegexSearchA(ZH WEN, "x*", ignored, &gbk, 0));  // one per character, and the end
  EXPECT_EQ((PairList{{0, 0}, {2, 2}, {4, 4}}), Pairs(gbk));

  KWStringList wide;
  EXPECT_EQ(3, KRegexSearchW(L"ab", L"x*", wide, nullptr, 0));
}

TEST(KRegexSearch, ErrorsAndEmptyArgumentsAppendNothing) {
  KStringList found{"x"};
  KRegexPosArray pos;
  EXPECT_EQ(0, KRegexSearchA("abc", "a)", found, &pos, 0));
  EXPECT_EQ(0, KRegexSearchA("", "a", found, &pos, 0));
  EXPECT_EQ(0, KRegexSearchA("abc", nullptr, found, &pos, 0));
  EXPECT_EQ(KStringList{"x"}, found);
  EXPECT_TRUE(pos.empty());
}

// Plain ASCII patterns take a faster road (one byte per character). Appending "(?:\x01){0}"
// (matches nothing, changes nothing) sends the same pattern down the unit road: over random
// double-byte texts both must give the same matches, offsets, fields and whole-text answers.
TEST(KRegexSearch, PlainPatternsMatchAsOnUnits) {
  const char* patterns[] = {"[0-9]+\\.[0-9]+", "\\w+",        ".",  "[^a-z]+", "\\b\\w",
                            "a|\\s+",          "(\\d)(\\w*)", "^.", ".$",      "\\W{2}",
                            "[[:alpha:]]+",    "(?i)AB",      "x*", "[^\\x]",  ".{3}"};
  static const char* const kPieces[] = {"a",        "B",        "1",        ".",        " ", "x",
                                        "\xB0\xA1", "\xD6\xD0", "\x81\x5C", "\xFF\x41", "_"};
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    for (unsigned n = rng() % 12; n > 0; --n) text += kPieces[rng() % (sizeof kPieces / sizeof *kPieces)];
    if (rng() % 4 == 0) text += '\xB5';  // a lone lead byte at the end
    if (text.empty()) continue;
    for (const char* plain : patterns) {
      for (uint32_t flags : {0u, KREGEX_ICASE}) {
        std::string onUnits = std::string(plain) + "(?:\\x01){0}";
        SCOPED_TRACE(::testing::PrintToString(text) + " ~ " + plain);
        KStringList a, b;
        KRegexPosArray pa, pb;
        EXPECT_EQ(KRegexSearchA(text.c_str(), plain, a, &pa, flags),
                  KRegexSearchA(text.c_str(), onUnits.c_str(), b, &pb, flags));
        EXPECT_EQ(a, b);
        EXPECT_EQ(Pairs(pa), Pairs(pb));
        KStringList fa, fb;
        KRegexSplitA(text.c_str(), plain, fa, flags);
        KRegexSplitA(text.c_str(), onUnits.c_str(), fb, flags);
        EXPECT_EQ(fa, fb);
        EXPECT_EQ(KRegexMachA(text.c_str(), plain, flags), KRegexMachA(text.c_str(), onUnits.c_str(), flags));
      }
    }
  }
}

TEST(KRegexSplit, AppendsFieldsOrGroups) {
  struct Case {
    const char* text;
    const char* pattern;
    KStringList expected;
  } const cases[] = {
      {"a, b,c", ",\\s*", {"a", "b", "c"}},
      {"a,,b,", ",", {"a", "", "b"}},  // no empty rest after a final separator
      {",a", ",", {"", "a"}},
      {"a1b22c", "(\\d+)", {"1", "22"}},  // groups only, never the rest
      {"k=v;x=y", "(\\w)=(\\w)", {"k", "v", "x", "y"}},
      {"abc", "x", {"abc"}},
      {ZH "," WEN, ",", {ZH, WEN}},
      {"\x81"
       "A"
       "A"
       "\x81"
       "A",
       "A",
       {"\x81"
        "A",
        "\x81"
        "A"}},  // trail bytes never split
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.pattern);
    KStringList out{"first"};
    EXPECT_EQ(static_cast<int>(c.expected.size()), KRegexSplitA(c.text, c.pattern, out, 0));
    KStringList expected{"first"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(expected, out);
  }
  KStringList none;
  EXPECT_EQ(0, KRegexSplitA("a,b", "[", none, 0));
  EXPECT_TRUE(none.empty());

  KWStringList wide;
  EXPECT_EQ(3, KRegexSplitW(L"a, b,c", L",\\s*", wide, 0));
  EXPECT_EQ((KWStringList{L"a", L"b", L"c"}), wide);
}

TEST(KRegexReplaceKS, ReplacesEveryMatchOrLeavesTheTextOnError) {
  KvLib::KString s = "a1b22";
  EXPECT_TRUE(KRegexReplaceKS(s, "(\\d)", "<$1>", 0));
  EXPECT_EQ("a<1>b<2><2>", s);
  EXPECT_TRUE(KRegexReplaceKS(s, "\\d", nullptr, 0));
  EXPECT_EQ("a<>b<><>", s);
  EXPECT_TRUE(KRegexReplaceKS(s, "z", "y", 0));  // nothing matched: still true
  EXPECT_EQ("a<>b<><>", s);

  for (const char* bad : {"[ab", "", static_cast<const char*>(nullptr)}) {
    KvLib::KString t = "abc";
    EXPECT_FALSE(KRegexReplaceKS(t, bad, "x", 0));
    EXPECT_EQ("abc", t);
  }
  KvLib::KString empty;
  EXPECT_TRUE(KRegexReplaceKS(empty, "^", "x", 0));
  EXPECT_EQ("x", empty);

  // Double-byte characters keep their bytes, and are replaced as wholes.
  KvLib::KString gbk = ZH
      "a"
      "\x81"
      "A"
      "\x95\x5C";
  EXPECT_TRUE(KRegexReplaceKS(gbk, "A|a", "-", 0));
  EXPECT_EQ(ZH
            "-"
            "\x81"
            "A"
            "\x95\x5C",
            gbk);
  EXPECT_TRUE(KRegexReplaceKS(gbk, ZH, WEN WEN, 0));
  EXPECT_EQ(WEN WEN
            "-"
            "\x81"
            "A"
            "\x95\x5C",
            gbk);
}

TEST(KRegexReplaceTryMoreKS, RepeatsUntilThePatternIsGone) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* format;
    uint32_t flags;
    bool result;
    const char* expected;
  } const cases[] = {
      {"aaaa", "aa", "a", KREGEX_REPEAT, true, "a"},
      {"aaaa", "aa", "a", 0, true, "aa"},
      {"aaaa", "a+", "aa", KREGEX_REPEAT, true, "aa"},  // the format matches: once
      {"abc", "x*", "", KREGEX_REPEAT, true, "abc"},    // every pass gives the same text
      {"x", "y*", "", KREGEX_REPEAT, true, "x"},
      {"ab", "[", "", KREGEX_REPEAT, false, "ab"},
      // Each pass makes a new match: refused, the text as it was.
      {"ba", "(?<=b)a", "ab", KREGEX_REPEAT, false, "ba"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.pattern << " -> " << c.format);
    KvLib::KString s = c.text;
    EXPECT_EQ(c.result, KRegexReplaceTryMoreKS(s, c.pattern, c.format, c.flags));
    EXPECT_EQ(c.expected, s);
  }
}

TEST(KRegexReplace, ReturnsANewString) {
  using KvLib::String::KRegexReplaceA;
  using KvLib::String::KRegexReplaceW;
  EXPECT_EQ("b-a", KRegexReplaceA("a-b", "(\\w)-(\\w)", "\\2-\\1", 0));
  EXPECT_EQ("X-X", KRegexReplaceA("a-B", "[a-z]", "X", KREGEX_ICASE));
  EXPECT_EQ("-", KRegexReplaceA("a-b", "\\w", nullptr, 0));
  EXPECT_EQ("a-b", KRegexReplaceA("a-b", "(", "x", 0));
  EXPECT_EQ("a-b", KRegexReplaceA("a-b", nullptr, "x", 0));
  EXPECT_EQ("x", KRegexReplaceA(nullptr, "^$", "x", 0));
  EXPECT_EQ(ZH "$", KRegexReplaceA(ZH "1", "\\d", "\\$", 0));
  EXPECT_EQ(L"b-a", KRegexReplaceW(L"a-b", L"(\\w)-(\\w)", L"$2-$1", 0));
  EXPECT_EQ(L"a-b", KRegexReplaceW(L"a-b", L"[", L"x", 0));
}

// An engine that gives up while matching (its complexity limit) reports the failure value.
TEST(KRegexWrappers, AnEngineLimitIsAFailureNotAnException) {
  const std::string text(50, 'a');
  const char* pattern = "(a*)*(a*)*(a*)*b";
  EXPECT_FALSE(KRegexMachA(text.c_str(), pattern, 0));
  EXPECT_EQ(nullptr, KRegexSearchFirstA(text.c_str(), pattern, nullptr, 0));
  KvLib::KString s = text;
  EXPECT_FALSE(KRegexReplaceKS(s, pattern, "", 0));
  EXPECT_EQ(text, s);
  KvLib::KStringList found;
  EXPECT_EQ(0, KRegexSearchA(text.c_str(), pattern, found, nullptr, 0));
}

}  // namespace
