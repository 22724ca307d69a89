// The shipped catalogue has the tables and layouts the viewer's tree and lookup panel read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_test_util.h"
#include "kvtest_support.h"
#include "lookup_layout.h"
#include "lookup_panel.h"
#include "record_table.h"
#include "size_table.h"

namespace {

using catalogue::ColumnType;
using catalogue_test::Field;
using catalogue_test::Find;
using catalogue_test::Shipped;

using steelfolio::GridFocus;
using steelfolio::LookupPanel;
using steelfolio::PanelItemKind;
using steelfolio::SizeTable;

// Number of UTF-8 characters.
size_t Chars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(CatalogueLayout, EveryTableHasIdAndNumberedTextFields) {
  ASSERT_FALSE(Shipped().empty());
  for (const auto& t : Shipped()) {
    SCOPED_TRACE(t.name);
    ASSERT_GE(t.columns.size(), 2u);
    EXPECT_EQ(t.columns[0].name, "ID");
    EXPECT_EQ(t.columns[0].type, ColumnType::long_integer);
    std::set<std::string> ids;
    for (const auto& row : t.rows) {
      ASSERT_EQ(row.size(), t.columns.size());
      ASSERT_TRUE(row[0].has_value());
      EXPECT_TRUE(ids.insert(*row[0]).second) << "ID " << *row[0] << " repeats";
      for (size_t k = 1; k < row.size(); ++k) {
        if (row[k]) {
          EXPECT_LE(Chars(*row[k]), 255u);
        }
      }
    }
    if (t.name == "元信息" || t.name == "出处") continue;
    for (size_t k = 1; k < t.columns.size(); ++k) {
      EXPECT_EQ(t.columns[k].name, std::to_string(k));
      EXPECT_EQ(t.columns[k].type, ColumnType::text);
    }
    ASSERT_FALSE(t.rows.empty()) << "the first record holds the headings";
    for (size_t k = 1; k < t.columns.size(); ++k) EXPECT_FALSE(Field(t, 0, k).empty());
  }
}

TEST(CatalogueLayout, MetadataGroupsEveryCategoryOnce) {
  const catalogue::Table* meta = Find("元信息");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(&Shipped().front(), meta) << "the metadata table comes first";
  ASSERT_EQ(meta->columns.size(), 3u);
  EXPECT_EQ(meta->columns[1].name, "parent");
  EXPECT_EQ(meta->columns[2].name, "name");

  std::set<std::string> listed;
  std::string group;
  size_t groups = 0;
  for (size_t r = 0; r < meta->rows.size(); ++r) {
    std::string parent = Field(*meta, r, 1), name = Field(*meta, r, 2);
    if (Chars(parent) == 1) {
      ++groups;
      group = name;
      EXPECT_GE(Chars(name), 2u);
      continue;
    }
    ASSERT_FALSE(group.empty()) << "category " << name << " before any group";
    EXPECT_EQ(parent, group);
    EXPECT_TRUE(listed.insert(name).second) << name << " listed twice";
    EXPECT_NE(Find(name), nullptr) << name << " has no table";
  }
  EXPECT_GE(groups, 5u);
  EXPECT_FALSE(listed.count("出处")) << "the provenance table stays out of the tree";
  EXPECT_EQ(listed.size() + 2, Shipped().size()) << "every category table is in the tree";
}

// The tree in the order of its groups; the categories added later sit at the end of a fitting group
// (or in a group of their own) so that every earlier category keeps its place.
TEST(CatalogueLayout, TreeKeepsItsGroupsAndPlacesTheNewCategories) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> kTree = {
      {"扁钢", {"热轧扁钢", "冷拉扁钢"}},
      {"角钢",
       {"热轧等边角钢", "热轧等边角钢（面积）", "热轧不等边角钢", "低合金等边角钢", "不锈钢0Cr17系列等边角钢",
        "不锈钢1Cr17系列等边角钢", "不锈钢1Cr18系列等边角钢"}},
      {"型钢", {"热轧工字钢", "热轧槽钢", "热轧H型钢"}},
      {"钢棒", {"热轧圆钢", "热轧方钢", "热轧六角钢", "热轧八角钢", "热轧带肋钢筋"}},
      {"钢轨", {"轻轨", "重轨"}},
      {"无缝钢管", {"热轧无缝钢管", "冷拔无缝钢管"}},
      {"焊接钢管", {"直缝电焊钢管", "螺旋埋弧焊接钢管", "普通焊接钢管", "加厚焊接钢管", "镀锌钢管"}},
      {"异型钢管",
       {"冷拔方形无缝钢管", "热轧方形钢管", "热轧矩形钢管", "椭圆形无缝钢管", "平椭圆形无缝钢管",
        "正六角形无缝钢管", "不等边六角形无缝钢管"}},
      {"钢丝及钢板网", {"预应力砼用轧痕钢丝", "钢板网", "低碳钢丝"}},
      {"钢板", {"热轧钢板", "冷轧钢板"}},
  };
  std::vector<std::pair<std::string, std::vector<std::string>>> tree;
  const catalogue::Table* meta = Find("元信息");
  ASSERT_NE(meta, nullptr);
  for (size_t r = 0; r < meta->rows.size(); ++r) {
    if (Chars(Field(*meta, r, 1)) == 1)
      tree.push_back({Field(*meta, r, 2), {}});
    else if (!tree.empty())
      tree.back().second.push_back(Field(*meta, r, 2));
  }
  EXPECT_EQ(tree, kTree);
}

TEST(CatalogueLayout, ProvenanceTableDescribesEveryCategory) {
  const catalogue::Table* p = Find("出处");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(&Shipped().back(), p);
  const std::vector<std::string> kFields = {"ID",      "category", "standard",  "unit",
                                            "formula", "rounding", "confidence"};
  ASSERT_EQ(p->columns.size(), kFields.size());
  for (size_t k = 0; k < kFields.size(); ++k) {
    EXPECT_EQ(p->columns[k].name, kFields[k]);
    EXPECT_EQ(p->columns[k].type, k == 0 ? ColumnType::long_integer : ColumnType::text);
  }
  // One row per category, in the order of the tree.
  std::vector<std::string> categories;
  const catalogue::Table* meta = Find("元信息");
  for (size_t r = 0; r < meta->rows.size(); ++r)
    if (Chars(Field(*meta, r, 1)) > 1) categories.push_back(Field(*meta, r, 2));
  ASSERT_EQ(p->rows.size(), categories.size());
  for (size_t r = 0; r < p->rows.size(); ++r) {
    SCOPED_TRACE(categories[r]);
    EXPECT_EQ(Field(*p, r, 0), std::to_string(r + 1));
    EXPECT_EQ(Field(*p, r, 1), categories[r]);
    for (size_t k = 2; k < kFields.size(); ++k) EXPECT_FALSE(Field(*p, r, k).empty()) << kFields[k];
    const std::string confidence = Field(*p, r, 6);
    EXPECT_TRUE(confidence == "H" || confidence.rfind("M: ", 0) == 0 || confidence.rfind("L: ", 0) == 0)
        << confidence;
  }
  // A few rows as the sources give them.
  EXPECT_EQ(Field(*p, 0, 3), "kg/m");
  for (size_t r = 0; r < p->rows.size(); ++r) {
    if (Field(*p, r, 1) == "热轧钢板") {
      EXPECT_EQ(Field(*p, r, 3), "kg/m²");
      EXPECT_EQ(Field(*p, r, 4), "W = 7.85·t (t thickness in mm)");
    }
    if (Field(*p, r, 1) == "热轧带肋钢筋") {
      EXPECT_EQ(Field(*p, r, 6), "H");
    }
    if (Field(*p, r, 1) == "低碳钢丝") {
      EXPECT_EQ(Field(*p, r, 6).substr(0, 2), "L:");
    }
  }
}

TEST(CatalogueLayout, MatrixCategoriesHaveKeyHeadingDimensionsAndThicknesses) {
  const std::set<std::string> kDimensions = {"短节距(mm)",   "长节距(mm)", "长边外径(mm)",
                                             "短边外径(mm)", "边宽(mm)",   "长轴外径(mm)",
                                             "短轴外径(mm)", "长边宽(mm)", "短边宽(mm)"};
  const struct {
    const char* name;
    const char* keyHeading;
    std::vector<std::string> dimensions;
  } kMatrix[] = {
      {"热轧扁钢", "宽度(mm)\\厚度(mm)", {}},
      {"冷拉扁钢", "宽度(mm)\\厚度(mm)", {}},
      {"热轧等边角钢", "边宽(mm)\\厚度(mm)", {}},
      {"热轧不等边角钢", "长边×短边(mm)\\厚度(mm)", {"长边宽(mm)", "短边宽(mm)"}},
      {"低合金等边角钢", "边宽(mm)\\厚度(mm)", {}},
      {"不锈钢0Cr17系列等边角钢", "边宽(mm)\\厚度(mm)", {}},
      {"不锈钢1Cr17系列等边角钢", "边宽(mm)\\厚度(mm)", {}},
      {"不锈钢1Cr18系列等边角钢", "边宽(mm)\\厚度(mm)", {}},
      {"热轧等边角钢（面积）", "边宽(mm)\\厚度(mm)", {}},
      {"钢板网", "短节距×长节距(mm)\\厚度(mm)", {"短节距(mm)", "长节距(mm)"}},
      {"直缝电焊钢管", "外径(mm)\\壁厚(mm)", {}},
      {"热轧无缝钢管", "外径(mm)\\壁厚(mm)", {}},
      {"冷拔无缝钢管", "外径(mm)\\壁厚(mm)", {}},
      {"冷拔方形无缝钢管", "边长(mm)\\壁厚(mm)", {}},
      {"热轧方形钢管", "边长(mm)\\壁厚(mm)", {}},
      {"热轧矩形钢管", "长边×短边(mm)\\壁厚(mm)", {"长边宽(mm)", "短边宽(mm)"}},
      {"椭圆形无缝钢管", "长轴×短轴(mm)\\壁厚(mm)", {"长轴外径(mm)", "短轴外径(mm)"}},
      {"平椭圆形无缝钢管", "长边×短边(mm)\\壁厚(mm)", {"长边外径(mm)", "短边外径(mm)"}},
      {"正六角形无缝钢管", "对边距离(mm)\\壁厚(mm)", {}},
      {"不等边六角形无缝钢管", "规格(mm)\\壁厚(mm)", {"长边宽(mm)", "短边宽(mm)"}},
      {"螺旋埋弧焊接钢管", "外径(mm)\\壁厚(mm)", {}},
  };
  for (const auto& m : kMatrix) {
    SCOPED_TRACE(m.name);
    const catalogue::Table* t = Find(m.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Field(*t, 0, 1), m.keyHeading);
    const catalogue::LookupLayout layout = catalogue::LookupLayoutOf(m.name);
    EXPECT_EQ(layout.shape, catalogue::LookupShape::matrix);
    EXPECT_EQ(std::string(m.keyHeading).substr(std::string(m.keyHeading).find('\\') + 1), layout.thickness);
    size_t k = 2;
    for (const auto& d : m.dimensions) EXPECT_EQ(Field(*t, 0, k++), d);
    ASSERT_LT(k, t->columns.size()) << "thickness columns follow";
    std::set<std::string> keys;
    for (size_t r = 1; r < t->rows.size(); ++r) EXPECT_TRUE(keys.insert(Field(*t, r, 1)).second);
    for (; k < t->columns.size(); ++k) {
      std::string h = Field(*t, 0, k);
      EXPECT_FALSE(kDimensions.count(h)) << h;
      // Thicknesses are written as the tables print them: no trailing zeros, no sign.
      EXPECT_TRUE(h.find_first_not_of("0123456789.") == std::string::npos) << h;
      if (h.find('.') != std::string::npos) {
        EXPECT_NE(h.back(), '0') << h;
      }
      EXPECT_NE(h.front(), '.') << h;
    }
  }
  // The key heading of the unequal angles and the dimension columns hold the legs of the key.
  EXPECT_EQ(catalogue_test::Cell("热轧不等边角钢", "63×40", "长边宽(mm)"), std::optional<std::string>("63"));
  EXPECT_EQ(catalogue_test::Cell("热轧不等边角钢", "63×40", "短边宽(mm)"), std::optional<std::string>("40"));
  EXPECT_EQ(catalogue_test::Cell("钢板网", "2.5×4.5", "短节距(mm)"), std::optional<std::string>("2.5"));
}

TEST(CatalogueLayout, RowCategoriesPutTheWeightSecond) {
  for (const char* name : {"普通焊接钢管", "加厚焊接钢管", "镀锌钢管", "预应力砼用轧痕钢丝"}) {
    SCOPED_TRACE(name);
    const catalogue::Table* t = Find(name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Field(*t, 0, 2), "重量(Kg/m)");
    EXPECT_EQ(Field(*t, 0, 1).find('\\'), std::string::npos);
    EXPECT_EQ(catalogue::LookupLayoutOf(name).shape, catalogue::LookupShape::rows);
    EXPECT_EQ(catalogue::LookupLayoutOf(name).result, Field(*t, 0, 2));
  }
  // Further categories, shown by the generic row panel: key, then the weight in the panel's first
  // read-only row, then the rest.
  const std::set<std::string> kPlain = {"热轧圆钢",   "热轧方钢", "热轧六角钢", "热轧八角钢", "热轧带肋钢筋",
                                        "热轧工字钢", "热轧槽钢", "热轧H型钢",  "轻轨",       "重轨",
                                        "低碳钢丝",   "热轧钢板", "冷轧钢板"};
  for (const std::string& name : kPlain) {
    SCOPED_TRACE(name);
    const catalogue::Table* t = Find(name);
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->rows.size(), 5u);
    EXPECT_NE(Field(*t, 0, 2).find("重量"), std::string::npos);
    EXPECT_EQ(Field(*t, 0, 1).find('\\'), std::string::npos);
  }
  // These are all the categories the plain panel shows: a new one is checked here or gets a
  // layout of its own.
  std::set<std::string> plain;
  for (const auto& t : Shipped()) {
    if (t.name != "元信息" && t.name != "出处" &&
        catalogue::LookupLayoutOf(t.name).shape == catalogue::LookupShape::plain)
      plain.insert(t.name);
  }
  EXPECT_EQ(plain, kPlain);
}

// The categories of the tree (the metadata table's rows under a group), in their order.
std::vector<std::string> TreeCategories() {
  std::vector<std::string> names;
  const catalogue::Table* meta = Find("元信息");
  if (meta)
    for (size_t r = 0; r < meta->rows.size(); ++r)
      if (Chars(Field(*meta, r, 1)) > 1) names.push_back(Field(*meta, r, 2));
  return names;
}

// A category's table as the viewer's grid gets it from the database: every field by name, every
// record, shaped by the viewer's own loader.
SizeTable Loaded(const catalogue::Table& t) {
  steelfolio::RecordTable records;
  for (const auto& c : t.columns) records.fields.push_back(c.name);
  records.records.assign(t.rows.begin(), t.rows.end());
  return steelfolio::MakeSizeTable(records);
}

std::vector<std::string> Labels(const LookupPanel& p) {
  std::vector<std::string> out;
  for (const auto& r : p.Rows()) out.push_back(r.label);
  return out;
}

// The viewer's panel, built for every category of the tree, shows the rows its layout names: a
// matrix panel the key, the thickness and the result rows; a rows panel the key and the weight
// heading (which must be the table's second heading, or the panel never finds a row); every other
// category the key and the next headings.
TEST(ShippedLookupPanel, ShowsTheRowsTheLayoutNames) {
  const std::vector<std::string> categories = TreeCategories();
  ASSERT_FALSE(categories.empty());
  for (const std::string& name : categories) {
    SCOPED_TRACE(name);
    const catalogue::Table* t = Find(name);
    ASSERT_NE(t, nullptr);
    const SizeTable table = Loaded(*t);
    LookupPanel panel;
    panel.Build(table, name);
    const catalogue::LookupLayout layout = catalogue::LookupLayoutOf(name);
    const std::string first = table.Heading(0);
    switch (layout.shape) {
      case catalogue::LookupShape::matrix: {
        const std::string key = layout.wholeKeyHeading ? first : first.substr(0, first.find('\\'));
        EXPECT_EQ(Labels(panel),
                  (std::vector<std::string>{key, std::string(layout.thickness), std::string(layout.result)}));
        EXPECT_TRUE(panel.IsMatrix());
        EXPECT_EQ(panel.ResultRow(), 2);
        ASSERT_EQ(panel.RowCount(), 3);
        EXPECT_EQ(panel.Rows()[1].kind, PanelItemKind::headings);
        // The offered thicknesses are the table's headings that are no dimension, in their order.
        std::vector<std::string> thicknesses;
        for (int c = 1; c < table.Cols(); ++c)
          if (!catalogue::IsDimensionHeading(table.Heading(c))) thicknesses.push_back(table.Heading(c));
        EXPECT_FALSE(thicknesses.empty());
        EXPECT_EQ(panel.HeadingOptions(), thicknesses);
        break;
      }
      case catalogue::LookupShape::rows:
        EXPECT_EQ(Labels(panel), (std::vector<std::string>{first, table.Heading(1)}));
        EXPECT_EQ(table.Heading(1), layout.result);
        EXPECT_FALSE(panel.IsMatrix());
        EXPECT_EQ(panel.ResultRow(), 1);
        break;
      case catalogue::LookupShape::plain:
        ASSERT_GE(panel.RowCount(), 2);
        ASSERT_LE(panel.RowCount(), 3);
        for (int r = 0; r < panel.RowCount(); ++r) EXPECT_EQ(panel.Rows()[r].label, table.Heading(r));
        EXPECT_FALSE(panel.IsMatrix());
        EXPECT_EQ(panel.ResultRow(), 1);
        break;
    }
    ASSERT_GE(panel.RowCount(), 2);
    EXPECT_EQ(panel.Rows()[0].kind, PanelItemKind::keys);
    EXPECT_EQ(panel.Rows()[panel.ResultRow()].kind, PanelItemKind::readOnly);
  }
}

// Typing a key of the table (and, in a matrix panel, choosing a thickness) shows exactly that row's
// weight (or area) and points the grid at it; an empty cell shows nothing and clears the grid's
// highlight. A key that appears twice finds its first row.
TEST(ShippedLookupPanel, EveryKeyFindsItsRowsValue) {
  for (const std::string& name : TreeCategories()) {
    SCOPED_TRACE(name);
    const catalogue::Table* t = Find(name);
    ASSERT_NE(t, nullptr);
    const SizeTable table = Loaded(*t);
    LookupPanel panel;
    panel.Build(table, name);
    // A category that carries its headings only offers no key.
    EXPECT_EQ(panel.KeyOptions().empty(), table.Rows() == 0);
    std::set<std::string> seen;
    size_t found = 0;
    for (int r = 0; r < table.Rows(); ++r) {
      const std::string& key = table.Cell(r, 0);
      if (key.empty() || !seen.insert(key).second) continue;
      SCOPED_TRACE(key);
      GridFocus focus;
      if (!panel.IsMatrix()) {
        ASSERT_TRUE(panel.UserEdit(0, key, table, focus));
        for (int k = 0; k < panel.RowCount(); ++k) EXPECT_EQ(panel.Value(k), table.Cell(r, k)) << k;
        EXPECT_EQ(focus.kind, GridFocus::selectRow);
        EXPECT_EQ(focus.row, r);
        found += !panel.Value(panel.ResultRow()).empty();
        continue;
      }
      for (const std::string& thickness : panel.HeadingOptions()) {
        SCOPED_TRACE(thickness);
        int col = 0;
        while (col < table.Cols() && table.Heading(col) != thickness) ++col;
        ASSERT_LT(col, table.Cols());
        ASSERT_TRUE(panel.UserEdit(0, key, table, focus));
        ASSERT_TRUE(panel.UserEdit(1, thickness, table, focus));
        EXPECT_EQ(panel.Value(0), key);
        EXPECT_EQ(panel.Value(2), table.Cell(r, col));
        if (table.Cell(r, col).empty()) {
          EXPECT_EQ(focus.kind, GridFocus::clear);
        } else {
          ++found;
          EXPECT_EQ(focus.kind, GridFocus::currentCell);
          EXPECT_EQ(focus.row, r);
          EXPECT_EQ(focus.col, col);
        }
      }
    }
    if (table.Rows() > 0) {
      EXPECT_GT(found, 0u) << "no lookup found a value";
    }
  }
}

// catalogue/README.md has one line per category, "| name | group | standard | unit | confidence |",
// agreeing with the sources.
TEST(CatalogueLayout, ReadmeListsEveryCategoryOnce) {
  const std::string readme = kvtest::ReadFile(KV_SOURCE_DIR "/catalogue/README.md");
  const catalogue::Table* p = Find("出处");
  ASSERT_NE(p, nullptr);
  for (size_t r = 1; r <= p->rows.size(); ++r) {
    const std::string name = Field(*p, r - 1, 1);
    SCOPED_TRACE(name);
    const std::string start = "\n| " + name + " |";
    const size_t at = readme.find(start);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(readme.find(start, at + 1), std::string::npos) << "listed twice";
    const std::string line = readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
    for (size_t k : {2u, 3u, 6u})
      EXPECT_NE(line.find("| " + Field(*p, r - 1, k) + " |"), std::string::npos) << line;
  }
}

}  // namespace
