#include "size_table.h"

#include <gtest/gtest.h>

namespace steelfolio {
namespace {

TEST(SizeTable, HeadingsFromFirstRecordAndFieldsByName) {
  RecordTable t;
  // Fields in database order need not be "1".."n" in sequence; the hidden field is not shown.
  t.fields = {"2", "ID", "1", "3"};
  t.records = {
      {"厚度", "0", "边宽(mm)\\厚度(mm)", "4"},
      {"0.5", "1", "20", std::nullopt},  // a null cell shows empty; the row is kept
      {std::nullopt, "2", std::nullopt, std::nullopt},
  };
  SizeTable s = MakeSizeTable(t);
  EXPECT_EQ(4, s.fieldCount);
  EXPECT_EQ((std::vector<std::string>{"边宽(mm)\\厚度(mm)", "厚度", "4"}), s.headings);
  ASSERT_EQ(2, s.Rows());
  EXPECT_EQ((std::vector<std::string>{"20", "0.5", ""}), s.rows[0]);
  EXPECT_EQ((std::vector<std::string>{"", "", ""}), s.rows[1]);
  EXPECT_EQ("", s.Cell(5, 0));
  EXPECT_EQ("", s.Heading(-1));
}

TEST(SizeTable, EmptyAndOddTables) {
  RecordTable none;
  none.fields = {"ID", "1", "2"};
  SizeTable s = MakeSizeTable(none);
  EXPECT_EQ(2, s.Cols());
  EXPECT_EQ(0, s.Rows());

  RecordTable missing;  // field "2" absent: its column stays empty
  missing.fields = {"ID", "1", "x"};
  missing.records = {{"0", "a", "b"}, {"1", "c", "d"}};
  s = MakeSizeTable(missing);
  EXPECT_EQ((std::vector<std::string>{"a", ""}), s.headings);
  EXPECT_EQ((std::vector<std::string>{"c", ""}), s.rows[0]);

  RecordTable noFields;
  EXPECT_EQ(0, MakeSizeTable(noFields).Cols());
}

TEST(SizeTable, KeyHeadingIsTheTextBeforeTheFirstBackslash) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"边宽(mm)\\厚度(mm)", "边宽(mm)"}, {"a\\b\\c", "a"}, {"公称口径", "公称口径"}, {"\\x", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, KeyHeading(c.in));
  }
}

}  // namespace
}  // namespace steelfolio
