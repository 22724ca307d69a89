#include "table_text.h"

#include <gtest/gtest.h>

#include "size_table_builder.h"

namespace steelfolio {
namespace {

TEST(TableText, NumbersAndNumberColumns) {
  for (const char* yes : {"0", "12", "0.24", "-1.5", "+3", ".5", "5."}) EXPECT_TRUE(IsNumberText(yes)) << yes;
  for (const char* no : {"", ".", "-", "1.2.3", "20×4", "1e3", " 1", "Φ6"})
    EXPECT_FALSE(IsNumberText(no)) << no;

  const SizeTable t = Table({"规格", "3", "型号", "空"}, {{"20×4", "0.47", "A", ""}, {"6", "", "12", ""}});
  EXPECT_FALSE(IsNumberColumn(t, 0));  // one key is not a number
  EXPECT_TRUE(IsNumberColumn(t, 1));   // empty cells do not count
  EXPECT_FALSE(IsNumberColumn(t, 2));
  EXPECT_FALSE(IsNumberColumn(t, 3));  // nothing in it
  EXPECT_FALSE(IsNumberColumn(t, 9));
}

TEST(TableText, CsvQuotesWhatNeedsIt) {
  const SizeTable t =
      Table({"边宽(mm)\\厚度(mm)", "a,b"}, {{"10", "say \"hi\""}, {" x", "line\nbreak"}, {"", ""}});
  EXPECT_EQ(
      "\xEF\xBB\xBF"
      "边宽(mm)\\厚度(mm),\"a,b\"\r\n"
      "10,\"say \"\"hi\"\"\"\r\n"
      "\" x\",\"line\nbreak\"\r\n"
      ",\r\n",
      TableToCsv(t));
  EXPECT_EQ("\xEF\xBB\xBF\r\n", TableToCsv(SizeTable{}));
}

TEST(TableText, CopyCarriesHeadingsAndKeys) {
  const SizeTable t =
      Table({"边宽\\厚度", "3", "4", "5"},
            {{"10", "0.24", "0.31", ""}, {"100", "2.36", "3.14", "3.93"}, {"20", "0.47", "a\tb", "0.79"}});
  EXPECT_EQ("边宽\\厚度\t4\n100\t3.14\n", CellsToTsv(t, {1}, {2}));
  // Column 0 among the columns is not repeated; rows and columns outside the table are skipped.
  EXPECT_EQ("边宽\\厚度\t3\t5\n10\t0.24\t\n20\t0.47\t0.79\n", CellsToTsv(t, {0, 2, 7, -1}, {0, 1, 3, 9}));
  EXPECT_EQ("边宽\\厚度\t4\n20\ta b\n", CellsToTsv(t, {2}, {2}));  // a tab inside a cell
}

}  // namespace
}  // namespace steelfolio
