/*
 * Tests LookupSize on matrix tables, where sizes run down and thickness headings across, and on
 * row tables, where a key is followed by values. A hit gives back the whole key, the value, its
 * unit, and the row and column indexes. Here the key column is column 0. UnitOfLabel returns the
 * text of a label's last parenthesised group.
 */
#include "size_lookup.h"

#include <gtest/gtest.h>

#include "size_table_builder.h"

namespace steelfolio {
namespace {

TEST(LookupSize, MatrixAndRowTables) {
  // "3" matches no key exactly but is contained in "36", so it finds row 0, while "6" finds its
  // own row 1.
  const SizeTable angles =
      Table({"边宽(mm)\\厚度(mm)", "3", "4"}, {{"36", "1.656", "2.163"}, {"6", "", "0.5"}});
  const SizeTable welded = Table({"公称口径", "重量(Kg/m)"}, {{"15", "1.26"}, {"20", "1.63"}});
  const SizeTable bars = Table({"直径(mm)", "截面积(cm2)", "重量(kg/m)"}, {{"5.5", "0.2376", "0.186"}});
  const struct {
    const char* category;
    const SizeTable* table;
    const char* size;
    const char* thickness;
    bool found;
    const char* key;
    const char* value;
    const char* unit;
    int row, col;
  } cases[] = {
      {"热轧等边角钢", &angles, "6", "4", true, "6", "0.5", "kg/m", 1, 2},
      {"热轧等边角钢", &angles, "3", "4", true, "36", "2.163", "kg/m", 0, 2},  // partly typed: whole key back
      {"热轧等边角钢", &angles, "6", "3", false, "", "", "", -1, -1},          // empty cell
      {"热轧等边角钢", &angles, "6", "", false, "", "", "", -1, -1},           // no thickness
      {"热轧等边角钢", &angles, "9", "4", false, "", "", "", -1, -1},
      {"镀锌钢管", &welded, "2", "ignored", true, "20", "1.63", "Kg/m", 1, 1},
      {"热轧圆钢", &bars, "5.5", "", true, "5.5", "0.2376", "cm2", 0, 1},  // row table: first value row
      {"镀锌钢管", &welded, "", "", false, "", "", "", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.category) + " " + c.size + " x " + c.thickness);
    const SizeLookupResult r = LookupSize(c.category, *c.table, c.size, c.thickness);
    EXPECT_EQ(c.found, r.found);
    // A miss is checked only for found, so its other fields are left unchecked.
    if (!c.found) continue;
    EXPECT_EQ(c.key, r.key);
    EXPECT_EQ(c.value, r.value);
    EXPECT_EQ(c.unit, r.unit);
    EXPECT_EQ(c.row, r.row);
    EXPECT_EQ(c.col, r.col);
  }
  EXPECT_EQ("4", LookupSize("热轧等边角钢", angles, "6", "4").thickness);
  // The label is one that none of the angles table's headings carries.
  EXPECT_EQ("重量(kg/m)", LookupSize("热轧等边角钢", angles, "6", "4").label);
}

TEST(LookupSize, UnitOfLabel) {
  EXPECT_EQ("kg/m2", UnitOfLabel("重量(kg/m2)"));
  // With two groups the last one wins.
  EXPECT_EQ("mm", UnitOfLabel("外径(x)(mm)"));
  EXPECT_EQ("", UnitOfLabel("公称口径"));
  // A closing bracket before the opening one yields no unit.
  EXPECT_EQ("", UnitOfLabel(")("));
}

}  // namespace
}  // namespace steelfolio
