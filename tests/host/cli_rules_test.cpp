// The command mode's own rules: batch lines, typed names and aligned columns.
#include <gtest/gtest.h>

#include "batch_line.h"
#include "names.h"
#include "text_output.h"

namespace steelfolio::cli {
namespace {

using Fields = std::vector<std::string>;

TEST(BatchLine, SplitsBlanksAndCsv) {
  struct Case {
    std::string line;
    Fields fields;
  } cases[] = {
      {"热轧扁钢 10  3\t6 2", {"热轧扁钢", "10", "3", "6", "2"}},
      {"  热轧扁钢 10\r", {"热轧扁钢", "10"}},
      {"", {}},
      {"   \t", {}},
      {"# 热轧扁钢 10", {}},
      {"热轧扁钢,10,3,,", {"热轧扁钢", "10", "3", "", ""}},
      {" 热轧扁钢 , 10 ,3", {"热轧扁钢", "10", "3"}},
      {"\"a,b\",\"say \"\"x\"\"\", c", {"a,b", "say \"x\"", "c"}},
      {"\"a\" , b", {"a", "b"}},
      {"\"unterminated,x", {"unterminated,x"}},
      // An input method's ideographic space and full-width comma separate as their ASCII forms.
      {"热轧扁钢\u300010\u3000\u30003", {"热轧扁钢", "10", "3"}},
      {"热轧扁钢\uFF0C10\uFF0C3\uFF0C\uFF0C", {"热轧扁钢", "10", "3", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitBatchLine(c.line), c.fields) << c.line;
}

TEST(Names, ResolvesWithOrWithoutFullWidthBrackets) {
  const Fields names = {"热轧等边角钢", "热轧等边角钢（面积）", "钢(A)", "钢A"};
  struct Case {
    std::string text, name;
  } cases[] = {
      {"热轧等边角钢", "热轧等边角钢"},
      {"热轧等边角钢（面积）", "热轧等边角钢（面积）"},
      {"热轧等边角钢(面积)", "热轧等边角钢（面积）"},
      {"热轧等边角钢面积", "热轧等边角钢（面积）"},
      {"钢A", "钢A"},
      {"钢（A）", "钢(A)"},
      {"热轧", ""},
      {"", ""},
      // Blanks around a name (the indent of "list", an input method's space) are no part of it.
      {"  热轧等边角钢\t", "热轧等边角钢"},
      {"\u3000热轧等边角钢(面积)\u3000", "热轧等边角钢（面积）"},
      {" \u3000 ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveName(c.text, names), c.name) << c.text;
  // Without brackets two names become one text: neither is taken.
  EXPECT_EQ(ResolveName("钢A", {"钢(A)", "钢（A）"}), "");
}

TEST(Names, OffersTheClosestNames) {
  const Fields names = {"热轧扁钢", "冷拉扁钢", "热轧等边角钢", "热轧六角钢", "热轧H型钢", "钢板网"};
  EXPECT_EQ(ClosestNames("热轧等角钢", names), (Fields{"热轧等边角钢", "热轧六角钢", "热轧扁钢"}));
  EXPECT_EQ(ClosestNames("扁钢", names), (Fields{"热轧扁钢", "冷拉扁钢"}));
  EXPECT_EQ(ClosestNames("stainless", names), Fields{});
  EXPECT_EQ(ClosestNames("21", {"20", "25", "100"}), (Fields{"20", "25"}));
}

TEST(TextOutput, TypedTextIsSafeAndShortInMessages) {
  struct Case {
    std::string text, plain;
  } cases[] = {
      {"热轧扁钢\t10", "热轧扁钢\t10"},
      {"a\x1B[2Jb", "a\uFFFD[2Jb"},  // an escape sequence does not reach the terminal
      {std::string("a\0b\r", 4), "a\uFFFDb\uFFFD"},
      {"\x7F\xC2\x9B\xC2\xA0", "\uFFFD\uFFFD\u00A0"},  // DEL and a C1 control; U+00A0 is text
      {"\xFF\xE7\x83x", "\uFFFD\uFFFD\uFFFDx"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainText(c.text), c.plain) << c.text;
  EXPECT_EQ(Shortened("热轧扁钢", 80), "热轧扁钢");
  // Cut at a character boundary: three bytes a character.
  EXPECT_EQ(Shortened("热轧扁钢", 7), "热轧…");
  EXPECT_EQ(Shortened(std::string(100000, '1')).size(), 80u + std::string("…").size());
}

TEST(TextOutput, AlignsWideCharactersAndEscapesJson) {
  EXPECT_EQ(DisplayWidth("厚度(mm)"), 8u);
  EXPECT_EQ(DisplayWidth("ab\xFF"), 3u);
  EXPECT_EQ(AlignColumns({{"型号", "重量"}, {"HW100", "16.9"}, {"x", ""}}, {false, true}),
            "型号   重量\n"
            "HW100  16.9\n"
            "x\n");
  EXPECT_EQ(JsonString("a\"b\\c\n\x01中"), "\"a\\\"b\\\\c\\n\\u0001中\"");
  // Bytes that are not UTF-8 (a lone lead byte, a stray continuation, an overlong form, a cut
  // sequence at the end) never reach the JSON as they are.
  EXPECT_EQ(JsonString("a\xE4"
                       "b\x80\xC0\xAF\xE4\xB8"),
            "\"a\\ufffdb\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\"");
}

}  // namespace
}  // namespace steelfolio::cli
