#include "dialog_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steelfolio {
namespace {

bool Overlap(const LayoutRect& a, const LayoutRect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.Right() && b.x < a.Right() &&
         a.y < b.Bottom() && b.y < a.Bottom();
}

TEST(DialogLayout, TemplateGeometryWithoutTheExtras) {
  const LayoutMetrics m;  // no filter, heading or calculator; the template's button
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{630, 445}, {1000, 700}, {300, 150}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const DialogLayout l = ComputeLayout(w, h, 0, m);
    EXPECT_EQ((LayoutRect{5, 3, 212, std::max(0, h - 187)}), l.tree);
    EXPECT_EQ((LayoutRect{222, 3, std::max(0, w - 228), std::max(0, h - 38)}), l.grid);
    EXPECT_EQ(5, l.label.x);
    EXPECT_EQ(h - 176, l.label.y);
    EXPECT_EQ((LayoutRect{5, h - 158, 212, 125}), l.panel);
    EXPECT_EQ((LayoutRect{w - 81, h - 28, 75, 23}), l.button);
    EXPECT_EQ((LayoutRect{217, 3, 5, std::max(0, h - 38)}), l.sash);
  }
}

TEST(DialogLayout, ExtrasAndSplitterKeepEverythingApart) {
  LayoutMetrics m;
  m.filterHeight = 30;
  m.headingHeight = 22;
  m.calculatorHeight = 64;
  m.buttonWidth = 80;
  m.buttonHeight = 34;
  for (const int left : {0, 300}) {
    int minW = 0, minH = 0;
    MinimumClientSize(left, m, minW, minH);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{minW, minH}, {minW + 400, minH + 300}}) {
      SCOPED_TRACE(std::to_string(left) + ": " + std::to_string(w) + "x" + std::to_string(h));
      const DialogLayout l = ComputeLayout(w, h, left, m);
      const std::vector<std::pair<const char*, LayoutRect>> parts = {
          {"filter", l.filter},         {"tree", l.tree},       {"label", l.label}, {"panel", l.panel},
          {"calculator", l.calculator}, {"heading", l.heading}, {"grid", l.grid},   {"button", l.button}};
      for (size_t i = 0; i < parts.size(); ++i) {
        const LayoutRect& r = parts[i].second;
        EXPECT_GT(r.width, 0) << parts[i].first;
        EXPECT_GT(r.height, 0) << parts[i].first;
        EXPECT_GE(r.x, 0) << parts[i].first;
        EXPECT_GE(r.y, 0) << parts[i].first;
        EXPECT_LE(r.Right(), w) << parts[i].first;
        EXPECT_LE(r.Bottom(), h) << parts[i].first;
        for (size_t j = i + 1; j < parts.size(); ++j)
          EXPECT_FALSE(Overlap(r, parts[j].second)) << parts[i].first << " and " << parts[j].first;
      }
      EXPECT_EQ(left ? left : 212, l.tree.width);
      EXPECT_EQ(l.tree.width, l.panel.width);
      EXPECT_EQ(125, l.panel.height);  // the panel's height never changes
      EXPECT_GE(l.tree.height, 60);
      EXPECT_GE(l.grid.height, 60);
      EXPECT_EQ(l.tree.Right(), l.sash.x);  // the sash is the gap between the columns
      EXPECT_EQ(l.grid.x, l.sash.Right());
    }
  }
}

TEST(DialogLayout, ScaleAndSplitterLimits) {
  LayoutMetrics m;
  m.scale = 2.0;
  const DialogLayout l = ComputeLayout(1260, 890, 0, m);
  EXPECT_EQ((LayoutRect{10, 6, 424, 890 - 374}), l.tree);
  EXPECT_EQ((LayoutRect{10, 890 - 316, 424, 250}), l.panel);
  m.scale = 1.0;
  EXPECT_EQ(150, ClampLeftWidth(20, 1000, m));
  EXPECT_EQ(400, ClampLeftWidth(400, 1000, m));
  EXPECT_EQ(1000 - 256, ClampLeftWidth(990, 1000, m));  // the grid keeps 240 pixels
}

}  // namespace
}  // namespace steelfolio
