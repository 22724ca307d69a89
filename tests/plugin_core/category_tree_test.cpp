#include "category_tree.h"

#include <gtest/gtest.h>

namespace steelfolio {
namespace {

RecordTable Meta(std::vector<std::pair<FieldText, FieldText>> rows) {
  RecordTable t;
  t.fields = {"ID", "parent", "name"};
  int id = 1;
  for (auto& [parent, name] : rows) t.records.push_back({std::to_string(id++), parent, name});
  return t;
}

TEST(CategoryTree, GroupsAndCategoriesInRecordOrder) {
  auto groups = BuildCategoryTree(Meta({
      {"00", "孤儿"},  // before any group: dropped
      {"0", "扁钢"},
      {"00", "热轧扁钢"},
      {"", "冷拉扁钢"},  // empty parent: a category row
      {"甲", "角钢"},    // one character, even a wide one, starts a group
      {"01", "热轧等边角钢"},
      {"0", "角钢"},           // a second group of the same label is a separate group
      {std::nullopt, "无父"},  // null parent: skipped
      {"01", std::nullopt},    // null name: skipped
      {"01", "低合金等边角钢"},
  }));
  ASSERT_EQ(3u, groups.size());
  EXPECT_EQ("扁钢", groups[0].label);
  EXPECT_EQ((std::vector<std::string>{"热轧扁钢", "冷拉扁钢"}), groups[0].categories);
  EXPECT_EQ("角钢", groups[1].label);
  EXPECT_EQ((std::vector<std::string>{"热轧等边角钢"}), groups[1].categories);
  EXPECT_EQ("角钢", groups[2].label);
  EXPECT_EQ((std::vector<std::string>{"低合金等边角钢"}), groups[2].categories);
}

TEST(CategoryTree, TableWithoutTheFieldsGivesNoTree) {
  RecordTable t;
  t.fields = {"ID", "name"};
  t.records = {{"1", "扁钢"}};
  EXPECT_TRUE(BuildCategoryTree(t).empty());
}

TEST(CategoryFilter, NarrowsGroupsAndCategories) {
  const std::vector<CategoryGroup> groups = {
      {"扁钢", {"热轧扁钢", "冷拉扁钢"}},
      {"角钢", {"热轧等边角钢", "不锈钢1Cr18系列等边角钢"}},
      {"钢管", {"热轧无缝钢管", "镀锌钢管"}},
  };
  auto labels = [](const std::vector<CategoryGroup>& gs) {
    std::vector<std::string> out;
    for (const auto& g : gs) {
      out.push_back(g.label + ":");
      for (const auto& c : g.categories) out.back() += " " + c;
    }
    return out;
  };
  const struct {
    const char* text;
    std::vector<std::string> shown;
  } cases[] = {
      {"",
       {"扁钢: 热轧扁钢 冷拉扁钢", "角钢: 热轧等边角钢 不锈钢1Cr18系列等边角钢",
        "钢管: 热轧无缝钢管 镀锌钢管"}},
      {"  ",
       {"扁钢: 热轧扁钢 冷拉扁钢", "角钢: 热轧等边角钢 不锈钢1Cr18系列等边角钢",
        "钢管: 热轧无缝钢管 镀锌钢管"}},
      {"热轧", {"扁钢: 热轧扁钢", "角钢: 热轧等边角钢", "钢管: 热轧无缝钢管"}},
      {"钢管", {"钢管: 热轧无缝钢管 镀锌钢管"}},      // the group's own label keeps all of it
      {" cr18 ", {"角钢: 不锈钢1Cr18系列等边角钢"}},  // Latin letters ignore case; blanks trimmed
      {"槽钢", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.shown, labels(FilterCategories(groups, c.text)));
  }
}

}  // namespace
}  // namespace steelfolio
