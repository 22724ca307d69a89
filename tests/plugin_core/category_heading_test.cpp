/*
 * Tests that FindProvenance picks a category's row from the provenance table by exact name. It
 * also tests that CategoryHeading joins the name, standard and unit with ideographic spaces and
 * drops the parts that are missing. Finally, the hint and error headings must carry their kind and
 * name the table or category that failed.
 */
#include "category_heading.h"

#include <gtest/gtest.h>

namespace steelfolio {
namespace {

// The second row has null standard, formula and rounding, and the third has a null category, so it
// can never be found by name.
RecordTable ProvenanceTable() {
  RecordTable t;
  t.fields = {"ID", "category", "standard", "unit", "formula", "rounding", "confidence"};
  t.records = {{"1", "热轧扁钢", "GB/T 702-2017", "kg/m", "W = 0.00785·A", "3 decimals", "H"},
               {"2", "钢板网", std::nullopt, "kg/m²", std::nullopt, std::nullopt, "M"},
               {"3", std::nullopt, "x", "y", "", "", ""}};
  return t;
}

TEST(CategoryHeading, FromTheProvenanceTableWhenItHasTheCategory) {
  const RecordTable table = ProvenanceTable();
  const auto flat = FindProvenance(table, "热轧扁钢");
  ASSERT_TRUE(flat);
  EXPECT_EQ("GB/T 702-2017", flat->standard);
  EXPECT_EQ("H", flat->confidence);
  EXPECT_EQ("热轧扁钢\u3000GB/T 702-2017\u3000单位：kg/m", CategoryHeading("热轧扁钢", flat).text);
  // Only the parts that are filled; no row or no table: the name alone.
  EXPECT_EQ("钢板网\u3000单位：kg/m²", CategoryHeading("钢板网", FindProvenance(table, "钢板网")).text);
  // A trailing space makes no match, because names are compared exactly.
  EXPECT_FALSE(FindProvenance(table, "热轧扁钢 "));
  // An empty table gives no row, and CategoryHeading then falls back to the bare name.
  EXPECT_FALSE(FindProvenance(RecordTable{}, "热轧扁钢"));
  EXPECT_EQ("镀锌钢管", CategoryHeading("镀锌钢管", std::nullopt).text);
  EXPECT_EQ(HeadingText::category, CategoryHeading("镀锌钢管", std::nullopt).kind);
}

TEST(CategoryHeading, HintAndFailures) {
  EXPECT_EQ(HeadingText::hint, FirstScreenHint().kind);
  const HeadingText table = TableUnreadable("热轧扁钢");
  EXPECT_EQ(HeadingText::error, table.kind);
  EXPECT_NE(std::string::npos, table.text.find("热轧扁钢"));
  EXPECT_NE(std::string::npos, CategoryListUnreadable("元信息").text.find("元信息"));
}

}  // namespace
}  // namespace steelfolio
