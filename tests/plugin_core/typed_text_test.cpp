#include "typed_text.h"

#include <gtest/gtest.h>

namespace steelfolio {
namespace {

TEST(TypedText, KeyboardFormsReadAsTheTablesWriteThem) {
  struct Case {
    std::string text, halfWidth, timesSign;
  } cases[] = {
      {"ＨＷ１００×１００", "HW100×100", "HW100×100"},
      {"４０", "40", "40"},
      {"１２．５", "12.5", "12.5"},
      {"100x100", "100x100", "100×100"},
      {"100X100*8", "100X100*8", "100×100×8"},
      {"100ｘ100", "100x100", "100×100"},
      {"热轧　扁钢（", "热轧 扁钢(", "热轧 扁钢("},
      {"１００　ｘ　１００", "100 x 100", "100 × 100"},
      // Not a full-width form: U+FF5F (a bracket) and a cut sequence stay as they are.
      {"\xEF\xBD\x9F", "\xEF\xBD\x9F", "\xEF\xBD\x9F"},
      {"1\xEF\xBC", "1\xEF\xBC", "1\xEF\xBC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HalfWidth(c.text), c.halfWidth) << c.text;
    EXPECT_EQ(WithTimesSign(HalfWidth(c.text)), c.timesSign) << c.text;
  }
  EXPECT_EQ(WithoutBlanks(HalfWidth("１００　ｘ 100\t")), "100x100");
}

// The readings tried once a typed key finds nothing: none when the text is already as the tables
// write it; half-width without blanks first, then with the multiplication sign.
TEST(TypedText, KeyReadingsInTheOrderTheyAreTried) {
  using Readings = std::vector<std::string>;
  EXPECT_EQ(KeyReadings("36"), Readings{});
  EXPECT_EQ(KeyReadings("100×100"), Readings{});
  EXPECT_EQ(KeyReadings("３６"), Readings{"36"});
  EXPECT_EQ(KeyReadings("100x100"), Readings{"100×100"});
  EXPECT_EQ(KeyReadings("１００ ｘ １００"), (Readings{"100x100", "100×100"}));
  EXPECT_EQ(KeyReadings(" 6 "), Readings{"6"});
  EXPECT_EQ(KeyReadings(""), Readings{});
}

}  // namespace
}  // namespace steelfolio
