#include "lookup_panel.h"

#include <gtest/gtest.h>

#include "size_table_builder.h"

namespace steelfolio {
namespace {

// A flat-bar cross table: widths down, thicknesses across. Width 10 comes before 100 and 100
// before 1000, so a key search by substring finds different rows than an exact one would.
SizeTable FlatBars() {
  return Table({"边宽(mm)\\厚度(mm)", "3", "4", "5"},
               {{"10", "0.24", "0.31", ""}, {"100", "2.36", "3.14", "3.93"}, {"20", "0.47", "0.63", "0.79"}});
}

// A row table of the last group: key, weight, area.
SizeTable Bars() {
  return Table({"直径(mm)", "重量(kg/m)", "截面积(cm2)"}, {{"5.5", "0.186", "0.2376"},
                                                           {"6", "0.222", "0.2827"},
                                                           {"16", "1.58", "2.011"},
                                                           {"6.5", "0.26", "0.3318"}});
}

std::vector<std::string> Labels(const LookupPanel& p) {
  std::vector<std::string> out;
  for (const auto& r : p.Rows()) out.push_back(r.label);
  return out;
}

std::vector<std::string> Values(const LookupPanel& p) {
  std::vector<std::string> out;
  for (const auto& r : p.Rows()) out.push_back(r.value);
  return out;
}

TEST(LookupPanelBuild, RowsPerCategoryGroup) {
  const SizeTable matrix = FlatBars();
  const SizeTable pipes = Table({"外径(mm)\\壁厚(mm)", "2.5", "3"}, {{"32", "1.82", "2.15"}});
  const SizeTable welded = Table({"公称口径", "重量(Kg/m)"}, {{"15", "1.26"}});
  const struct {
    const char* category;
    const SizeTable* table;
    std::vector<std::string> labels;
  } cases[] = {
      {"热轧扁钢", &matrix, {"边宽(mm)", "厚度(mm)", "重量(kg/m)"}},
      {"不锈钢1Cr18系列等边角钢", &matrix, {"边宽(mm)", "厚度(mm)", "重量(kg/m)"}},
      {"热轧等边角钢（面积）", &matrix, {"边宽(mm)\\厚度(mm)", "厚度(mm)", "截面积(cm2)"}},
      {"钢板网", &matrix, {"边宽(mm)", "厚度(mm)", "重量(kg/m2)"}},
      {"螺旋埋弧焊接钢管", &pipes, {"外径(mm)", "壁厚(mm)", "重量(Kg/m)"}},
      {"镀锌钢管", &welded, {"公称口径", "重量(Kg/m)"}},
      {"热轧圆钢", &matrix, {"边宽(mm)\\厚度(mm)", "3", "4"}},  // other: headings of fields 1..3
      {"热轧圆钢", &welded, {"公称口径", "重量(Kg/m)"}},        // three fields: no third row
      {"热轧扁钢 ", &welded, {"公称口径", "重量(Kg/m)"}},       // names compare exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    LookupPanel p;
    p.Build(*c.table, c.category);
    EXPECT_EQ(c.labels, Labels(p));
    EXPECT_EQ(std::vector<std::string>(c.labels.size()), Values(p));
  }
}

TEST(LookupPanelBuild, OptionLists) {
  SizeTable t =
      Table({"长边宽(mm)\\厚度", "长边宽(mm)", "短边宽(mm)", "4", "5"},
            {{"25", "25", "16", "1.2", ""}, {"", "", "", "", ""}, {"32", "32", "20", "1.5", "1.9"}});
  LookupPanel p;
  p.Build(t, "热轧不等边角钢");
  EXPECT_EQ((std::vector<std::string>{"25", "32"}), p.Options(0));  // empty keys skipped
  EXPECT_EQ((std::vector<std::string>{"4", "5"}), p.Options(1));    // dimension headings left out
  EXPECT_TRUE(p.Options(2).empty());
  EXPECT_EQ(PanelItemKind::readOnly, p.Rows()[2].kind);
}

TEST(LookupPanelBuild, SingleFieldTableGetsOnlyTheKeyRow) {
  LookupPanel p;
  p.Build(Table({"型号"}, {{"A"}}), "其他");
  EXPECT_EQ((std::vector<std::string>{"型号"}), Labels(p));
  GridFocus f;
  EXPECT_TRUE(p.UserEdit(0, "A", Table({"型号"}, {{"A"}}), f));  // no lookup applies; no crash
}

TEST(MatrixLookup, SizeAndThicknessFindTheCell) {
  const SizeTable t = FlatBars();
  LookupPanel p;
  p.Build(t, "热轧扁钢");
  GridFocus f;
  EXPECT_TRUE(p.UserEdit(0, "20", t, f));
  EXPECT_EQ("", p.Value(2));  // no thickness yet
  EXPECT_EQ(GridFocus::clear, f.kind);
  EXPECT_TRUE(p.UserEdit(1, "4", t, f));
  EXPECT_EQ("0.63", p.Value(2));
  EXPECT_EQ(GridFocus::currentCell, f.kind);
  EXPECT_EQ(2, f.row);
  EXPECT_EQ(2, f.col);
}

TEST(MatrixLookup, EdgeCases) {
  const SizeTable t = FlatBars();
  const struct {
    const char* key;
    const char* thickness;
    const char* shownKey;  // what row 0 shows afterwards
    const char* result;
    int row, col;
  } cases[] = {
      {"10", "5", "10", "", -1, -1},     // "10" is found, and its cell is empty
      {"00", "4", "100", "3.14", 1, 2},  // a substring of "100": the row's own key is shown
      {"1", "3", "10", "0.24", 0, 1},    // the first row containing "1"
      {"20", "6", "20", "", -1, -1},     // a thickness no column carries clears the result
      {"30", "4", "30", "", -1, -1},     // an unknown size clears it too, and keeps the text
      {"", "4", "", "", -1, -1},         // an empty size looks nothing up
      {"20", "", "20", "", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " x " + c.thickness);
    LookupPanel p;
    p.Build(t, "热轧扁钢");
    GridFocus f;
    p.UserEdit(0, "20", t, f);
    p.UserEdit(1, "3", t, f);
    ASSERT_EQ("0.47", p.Value(2));
    p.UserEdit(0, c.key, t, f);
    f = {};
    p.UserEdit(1, c.thickness, t, f);
    EXPECT_EQ(c.shownKey, p.Value(0));
    EXPECT_EQ(c.result, p.Value(2));
    // A lookup that finds nothing drops the earlier highlight.
    EXPECT_EQ(c.row < 0 ? GridFocus::clear : GridFocus::currentCell, f.kind);
    EXPECT_EQ(c.row, f.row);
    EXPECT_EQ(c.col, f.col);
  }
}

// Keys and thicknesses typed as a keyboard gives them are read as the table writes them, but only
// after the text as typed finds nothing; the panel then shows the table's own forms.
TEST(MatrixLookup, KeyboardFormsAreReadWhenTheTypedTextFindsNothing) {
  const SizeTable t = Table({"边长(mm)\\厚度(mm)", "4", "5"},
                            {{"100x100", "1.1", "1.2"}, {"100×100", "2.1", "2.2"}, {"50×50", "3.1", ""}});
  const struct {
    const char* key;
    const char* thickness;
    const char* shownKey;
    const char* shownThickness;
    const char* result;
  } cases[] = {
      {"100x100", "4", "100x100", "4", "1.1"},  // a key written with x is found as typed
      {"100×100", "5", "100×100", "5", "2.2"},
      {"５０ × ５０", "４", "50×50", "4", "3.1"},  // full-width digits and blanks
      {"50*50", " 4 ", "50×50", "4", "3.1"},
      {"50x50", "5", "50x50", "5", ""},  // found, but the cell is empty: the text stays
      {"60x60", "4", "60x60", "4", ""},  // nothing found: the typed text stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + c.thickness);
    LookupPanel p;
    p.Build(t, "热轧等边角钢");
    GridFocus f;
    p.UserEdit(1, c.thickness, t, f);
    p.UserEdit(0, c.key, t, f);
    EXPECT_EQ(c.shownKey, p.Value(0));
    EXPECT_EQ(c.result, p.Value(2));
    if (*c.result) {
      EXPECT_EQ(c.shownThickness, p.Value(1));
    }
  }
}

TEST(MatrixLookup, ExactKeyWinsWhereverItStands) {
  // Angles 36 x 4 come before 6 x 4 in the table: typing 6 must show the weight of size 6, not
  // of 36, and typing 3 (no exact key) shows 36's weight next to "36", never next to "3".
  const SizeTable t = Table({"边宽(mm)\\厚度(mm)", "3", "4"},
                            {{"36", "1.656", "2.163"}, {"6", "", "0.5"}, {"100", "", "6.2"}});
  LookupPanel p;
  p.Build(t, "热轧等边角钢");
  GridFocus f;
  p.UserEdit(1, "4", t, f);
  p.UserEdit(0, "6", t, f);
  EXPECT_EQ((std::vector<std::string>{"6", "4", "0.5"}), Values(p));
  EXPECT_EQ(1, f.row);
  p.UserEdit(0, "3", t, f);
  EXPECT_EQ((std::vector<std::string>{"36", "4", "2.163"}), Values(p));
  EXPECT_EQ(0, f.row);
  p.UserEdit(0, "10", t, f);  // contained in "100" only
  EXPECT_EQ((std::vector<std::string>{"100", "4", "6.2"}), Values(p));
  // Picking from the drop-down gives exact keys, found as before.
  for (const std::string& key : p.KeyOptions()) {
    p.UserEdit(0, key, t, f);
    EXPECT_EQ(key, p.Value(0));
  }
}

TEST(MatrixLookup, WeightLabelsAreComparedExactly) {
  // The pipe panel (wall thickness, "重量(Kg/m)") looks up; a thickness row with the capital-K label
  // (never built by the catalogue, made here by building a pipe panel over a table whose heading
  // says "厚度") does too, because only the label pairs decide.
  const SizeTable t = Table({"外径(mm)\\壁厚(mm)", "2.5", "3"}, {{"32", "1.82", "2.15"}});
  LookupPanel pipe;
  pipe.Build(t, "热轧无缝钢管");
  GridFocus f;
  pipe.UserEdit(0, "32", t, f);
  pipe.UserEdit(1, "3", t, f);
  EXPECT_EQ("2.15", pipe.Value(2));

  // A row panel whose second label is "重量(Kg/m)" acts as a row panel only when the table's
  // second heading is written the same way.
  const SizeTable lower = Table({"公称口径", "重量(kg/m)"}, {{"15", "1.26"}, {"20", "1.63"}});
  LookupPanel welded;
  welded.Build(lower, "普通焊接钢管");
  f = {};
  welded.UserEdit(0, "20", lower, f);
  EXPECT_EQ("", welded.Value(1));
  EXPECT_EQ(GridFocus::none, f.kind);

  const SizeTable upper = Table({"公称口径", "重量(Kg/m)"}, {{"15", "1.26"}, {"20", "1.63"}});
  welded.Build(upper, "普通焊接钢管");
  welded.UserEdit(0, "20", upper, f);
  EXPECT_EQ("1.63", welded.Value(1));
  EXPECT_EQ(GridFocus::selectRow, f.kind);
  EXPECT_EQ(1, f.row);
}

TEST(MatchRowLookup, ExactMatchWinsOverSubstring) {
  const SizeTable t = Bars();
  const struct {
    const char* typed;
    std::vector<std::string> values;
    int row;
  } cases[] = {
      {"6", {"6", "0.222", "0.2827"}, 1},    // exact, though "16" and "6.5" also contain it
      {"6.", {"6.5", "0.26", "0.3318"}, 3},  // substring: first row containing it
      {"5", {"5.5", "0.186", "0.2376"}, 0},
      {"99", {"99", "", ""}, -1},  // nothing: the other rows are cleared
      {"", {"", "", ""}, -1},      // a cleared size selects no row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    LookupPanel p;
    p.Build(t, "热轧圆钢");
    GridFocus f;
    p.UserEdit(0, "16", t, f);
    f = {};
    EXPECT_TRUE(p.UserEdit(0, c.typed, t, f));
    EXPECT_EQ(c.values, Values(p));
    EXPECT_EQ(c.row, f.row);
    EXPECT_EQ(c.row < 0 ? GridFocus::clear : GridFocus::selectRow, f.kind);
  }
}

TEST(MatchRowLookup, ClearingTheSizeOfATwoRowPanelClearsTheWeight) {
  const SizeTable t = Table({"公称口径", "重量(Kg/m)"}, {{"15", "1.26"}, {"20", "1.63"}});
  LookupPanel p;
  p.Build(t, "镀锌钢管");
  GridFocus f;
  p.UserEdit(0, "20", t, f);
  ASSERT_EQ((std::vector<std::string>{"20", "1.63"}), Values(p));
  p.UserEdit(0, "", t, f);
  EXPECT_EQ((std::vector<std::string>{"", ""}), Values(p));
  EXPECT_EQ(GridFocus::clear, f.kind);
}

TEST(LookupPanel, ReadOnlyRowKeepsItsText) {
  const SizeTable t = Bars();
  LookupPanel p;
  p.Build(t, "热轧圆钢");
  GridFocus f;
  p.UserEdit(0, "6", t, f);
  EXPECT_FALSE(p.UserEdit(1, "123", t, f));
  EXPECT_EQ("0.222", p.Value(1));
  EXPECT_FALSE(p.UserEdit(7, "x", t, f));
}

TEST(GridDoubleClick, RowPanelTakesTheClickedRow) {
  const SizeTable t = Table({"直径(mm)", "重量(kg/m)"}, {{"5", "0.2"}, {"6", "0.2"}});
  LookupPanel p;
  p.Build(t, "其他");
  GridFocus f;
  p.OnGridDoubleClick(1, 1, t, f);
  // The second row shares its weight with the first; the panel and selection stay on it.
  EXPECT_EQ((std::vector<std::string>{"6", "0.2"}), Values(p));
  EXPECT_EQ(GridFocus::selectRow, f.kind);
  EXPECT_EQ(1, f.row);
}

TEST(GridDoubleClick, MatrixPanel) {
  const SizeTable t = FlatBars();
  LookupPanel p;
  p.Build(t, "热轧扁钢");
  GridFocus f;
  // A value cell: its heading becomes the thickness, and the cell becomes current.
  p.OnGridDoubleClick(2, 3, t, f);
  EXPECT_EQ((std::vector<std::string>{"20", "5", "0.79"}), Values(p));
  EXPECT_EQ(GridFocus::currentCell, f.kind);
  EXPECT_EQ(2, f.row);
  EXPECT_EQ(3, f.col);
  // The key cell of another row keeps the thickness.
  f = {};
  p.OnGridDoubleClick(1, 0, t, f);
  EXPECT_EQ((std::vector<std::string>{"100", "5", "3.93"}), Values(p));
  EXPECT_EQ(1, f.row);
  // The key cell of a row whose cell for that thickness is empty clears the result.
  f = {};
  p.OnGridDoubleClick(0, 0, t, f);
  EXPECT_EQ((std::vector<std::string>{"10", "5", ""}), Values(p));
  EXPECT_EQ(GridFocus::clear, f.kind);
  // Outside the table nothing happens.
  p.OnGridDoubleClick(9, 0, t, f);
  EXPECT_EQ("10", p.Value(0));
}

TEST(GridDoubleClick, DimensionColumnIsNotAThickness) {
  SizeTable t = Table({"长边宽(mm)\\厚度", "短边宽(mm)", "4"}, {{"25", "16", "1.2"}});
  LookupPanel p;
  p.Build(t, "热轧不等边角钢");
  GridFocus f;
  p.OnGridDoubleClick(0, 1, t, f);
  EXPECT_EQ((std::vector<std::string>{"", "", ""}), Values(p));
}

}  // namespace
}  // namespace steelfolio
