#include <gtest/gtest.h>
#include <kvlib/formula.h>

#include <string>

#include "gbk.h"

namespace {

using KvLib::KString;

TEST(KFormatFormulaKS, SpacesOperatorsAndStripsZeros) {
  const std::string zeros(4000, '0');
  struct Case {
    const char* in;
    uint32_t flags;
    const char* expected;
  } const cases[] = {
      {"a=b+( c )", 0, "a = b + (c)"},
      {"a  =\tb*[ x ] / { y }", 0, "a = b * [x] / {y}"},
      {"x=1.500", KREGEX_REPEAT, "x = 1.5"},
      {"x=1.500", 0, "x = 1.50"},  // one zero per pass without the repeat bit
      {"y=2.000", KREGEX_REPEAT, "y = 2"},
      {"1.10+2.200", 0, "1.1 + 2.20"},  // every number loses one zero per pass
      {"1.10+2.200", KREGEX_REPEAT, "1.1 + 2.2"},
      {"x=3.", 0, "x = 3"},
      {"3.+1", 0, "3. + 1"},                  // a point inside the text stays
      {"100+20", KREGEX_REPEAT, "100 + 20"},  // integers keep their zeros
      {"1.05", KREGEX_REPEAT, "1.05"},
      {"1.5050+x.000005", KREGEX_REPEAT, "1.505 + x.000005"},
      {"1.0.0", KREGEX_REPEAT, "1"},  // 1.0.0 -> 1..0 -> 1.. -> 1
      {"1.50.50", KREGEX_REPEAT, "1.5.5"},
      {"1.50.50", KREGEX_REPEAT | 0x00040000, "1.5.5"},  // other syntax bits: one zero per pass
      {"1.000", KREGEX_REPEAT | KREGEX_ICASE, "1"},
      {"", KREGEX_REPEAT, ""},
      {"...", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.in << "\" flags " << c.flags);
    KString s = c.in;
    EXPECT_STREQ(c.expected, KFormatFormulaKS(s, c.flags));
    EXPECT_EQ(c.expected, s);
  }
  // A long run of zeros goes in a pass or two, not in one pass per zero.
  KString s = "x=2." + zeros + "1" + zeros;
  EXPECT_EQ("x = 2." + zeros + "1", KFormatFormulaKS(s, KREGEX_REPEAT));
}

TEST(KRegexReplaceFormulaKS, ReplacesWholeTokensOnly) {
  struct Case {
    const char* formula;
    const char* name;
    const char* value;
    uint32_t flags;
    const char* expected;
  } const cases[] = {
      {"a+ab", "a", "5", 0, "5+ab"},
      {"a+a", "a", "5", 0, "5+a"},  // the two share the delimiter run
      {"a+a", "a", "5", KREGEX_REPEAT, "5+5"},
      {"a+a+a+a", "a", "5", KREGEX_REPEAT, "5+5+5+5"},
      {"a+a", "a", "a1", KREGEX_REPEAT, "a1+a"},  // the value holds the name: no repetition
      {"A+a", "a", "A", KREGEX_REPEAT | KREGEX_ICASE, "A+a"},
      {"x.a+a.x+a_1+1a", "a", "5", KREGEX_REPEAT, "x.a+a.x+a_1+1a"},
      {"(w)*w", "w", "2", KREGEX_REPEAT, "(2)*2"},
      {"w", "w", "$1\\2.(x)", 0, "$1\\2.(x)"},  // the value is copied literally
      {"w", "w", ZH "\x95\x5C", 0, ZH "\x95\x5C"},
      {ZH "+w", "w", "9", 0, ZH "+9"},
      {"a+b", "a", nullptr, 0, "+b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.formula << " [" << c.name << "]");
    KString s = c.formula;
    EXPECT_TRUE(KRegexReplaceFormulaKS(s, c.name, c.value, c.flags));
    EXPECT_EQ(c.expected, s);
  }
  KString s = "a+b";
  EXPECT_FALSE(KRegexReplaceFormulaKS(s, "(", "1", 0));
  EXPECT_FALSE(KRegexReplaceFormulaKS(s, "", "1", 0));
  EXPECT_FALSE(KRegexReplaceFormulaKS(s, nullptr, "1", 0));
  EXPECT_EQ("a+b", s);
}

TEST(KRegexFormatNormalKS, EscapesMetacharactersSoTheTextMatchesItself) {
  struct Case {
    const char* in;
    const char* expected;
  } const cases[] = {
      {"1.5$", "1\\.5\\$"},
      {"a\\b", "a\\\\b"},
      {"\\+-*?.:|^$[]{}()", "\\\\\\+\\-\\*\\?\\.\\:\\|\\^\\$\\[\\]\\{\\}\\(\\)"},
      {"", ""},
      {"\x95\x5C"
       "[",
       "\x95\x5C"
       "\\["},  // a trail byte is part of its character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    KString s = c.in;
    KRegexFormatNormalKS(s);
    EXPECT_EQ(c.expected, s);
    if (*c.in != '\0') {
      EXPECT_TRUE(KRegexMachA(c.in, s.c_str(), 0));
    }
  }
}

TEST(CalNextNum, StepsTheLastNumberOrLetterRun) {
  struct Case {
    const char* in;
    uint32_t flags;
    const char* expected;
  } const cases[] = {
      {"Item9", 0, "Item10"},
      {"A1B2", 0, "A1B3"},  // the last number run
      {"R007", 0, "R8"},    // leading zeros go
      {"v0", 0, "v1"},
      {"AZ", 0, "BA"},
      {"ZZ", 0, "AAA"},
      {"Item", 0, "Jtem"},  // only the capital is a run without the case bit
      {"Item", KREGEX_ICASE, "Iten"},
      {"az", KREGEX_ICASE, "bA"},
      {"abc", 0, "abc2"},
      {"", 0, "2"},
      {"x2147483647", 0, "x2147483648"},  // beyond 32 bits: counted on, not wrapped
      {"99999999999", 0, "100000000000"},
      {ZH "3" WEN, 0, ZH "4" WEN},
      {"\x81"
       "A",
       0,
       "\x81"
       "A"
       "2"},  // a trail byte is no letter
      {"\xA3\xB1", 0,
       "\xA3\xB1"
       "2"},  // a full-width digit is no number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.in << "\" flags " << c.flags);
    EXPECT_EQ(c.expected, KvLib::Formula::calNextNum(c.in, c.flags));
  }
  EXPECT_EQ("2", KvLib::Formula::calNextNum(nullptr, 0));
}

}  // namespace
