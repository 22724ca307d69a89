#include "dialog_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace steelfolio {
namespace {

bool Overlap(const LayoutRect& a, const LayoutRect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.Right() && b.x < a.Right() &&
         a.y < b.Bottom() && b.y < a.Bottom();
}

// Template pixels at a screen density.
int Px(double scale, int templatePx) { return static_cast<int>(std::lround(templatePx * scale)); }

struct Part {
  const char* name;
  LayoutRect rect;
};

// The controls the dialog shows with these metrics, the sash between the columns included.
std::vector<Part> Shown(const DialogLayout& l, const LayoutMetrics& m) {
  std::vector<Part> parts = {{"tree", l.tree}, {"label", l.label}, {"panel", l.panel},
                             {"grid", l.grid}, {"sash", l.sash},   {"button", l.button}};
  if (m.filterHeight > 0) parts.push_back({"filter", l.filter});
  if (m.headingHeight > 0) parts.push_back({"heading", l.heading});
  if (m.calculatorHeight > 0) parts.push_back({"calculator", l.calculator});
  return parts;
}

// The template's geometry at the template's density (the values the dialog's template gives).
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

// At every density, with and without the extra controls and a moved splitter, from the minimum
// client size up: every control is shown inside the client area, none overlaps another, the
// margins are the template's scaled, the left column is one width, the panel keeps its height,
// and the tree and grid keep room for some rows.
TEST(DialogLayout, ControlsStayInsideTheirMarginsWithoutOverlapping) {
  LayoutMetrics extras;
  extras.filterHeight = 30;
  extras.headingHeight = 22;
  extras.calculatorHeight = 64;
  extras.buttonWidth = 80;
  extras.buttonHeight = 34;
  for (const double scale : {1.0, 1.5, 1.25, 2.0}) {
    for (LayoutMetrics m : {LayoutMetrics{}, extras}) {
      m.scale = scale;
      m.buttonWidth = Px(scale, m.buttonWidth);
      m.buttonHeight = Px(scale, m.buttonHeight);
      for (const int left : {0, Px(scale, 300)}) {
        int minW = 0, minH = 0;
        MinimumClientSize(left, m, minW, minH);
        const int columnWidth = left ? left : Px(scale, kTemplateLeftWidth);
        for (const auto& [w, h] : std::vector<std::pair<int, int>>{
                 {minW, minH}, {minW + Px(scale, 400), minH + Px(scale, 300)}, {minW + 1, minH + 1000}}) {
          SCOPED_TRACE("scale " + std::to_string(scale) + (m.filterHeight ? " extras" : "") + " left " +
                       std::to_string(left) + ": " + std::to_string(w) + "x" + std::to_string(h));
          const DialogLayout l = ComputeLayout(w, h, left, m);
          const std::vector<Part> parts = Shown(l, m);
          for (size_t i = 0; i < parts.size(); ++i) {
            const LayoutRect& r = parts[i].rect;
            SCOPED_TRACE(parts[i].name);
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.Right(), w);
            EXPECT_LE(r.Bottom(), h);
            for (size_t j = i + 1; j < parts.size(); ++j)
              EXPECT_FALSE(Overlap(r, parts[j].rect)) << "overlaps " << parts[j].name;
          }
          // Margins: the left column at the left margin, both columns from the top margin, the
          // grid and the button at the right margin, the button at the bottom margin.
          for (const Part& p : parts) {
            if (p.rect.x < l.sash.x) {
              SCOPED_TRACE(p.name);
              EXPECT_EQ(p.rect.x, Px(scale, 5));
              EXPECT_EQ(p.rect.width, columnWidth);
            }
          }
          EXPECT_EQ((m.filterHeight ? l.filter : l.tree).y, Px(scale, 3));
          EXPECT_EQ((m.headingHeight ? l.heading : l.grid).y, Px(scale, 3));
          EXPECT_EQ(w - l.grid.Right(), Px(scale, 6));
          EXPECT_EQ(w - l.button.Right(), Px(scale, 6));
          EXPECT_EQ(h - l.button.Bottom(), Px(scale, 5));
          if (m.headingHeight) {
            EXPECT_EQ(l.heading.x, l.grid.x);
            EXPECT_EQ(l.heading.width, l.grid.width);
          }
          // The sash is the whole gap between the columns.
          EXPECT_EQ(l.tree.Right(), l.sash.x);
          EXPECT_EQ(l.grid.x, l.sash.Right());
          EXPECT_EQ(Px(scale, 125), l.panel.height) << "the panel's height never changes";
          EXPECT_GE(l.tree.height, Px(scale, 60));
          EXPECT_GE(l.grid.height, Px(scale, 60));
          EXPECT_GE(l.grid.width, Px(scale, 240));
        }
      }
    }
  }
}

// A bigger client area moves the bottom band and the button with the bottom and right edges and
// gives the rest to the tree and the grid.
TEST(DialogLayout, GrowingTheClientGrowsTreeAndGridOnly) {
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    LayoutMetrics m;
    m.scale = scale;
    m.calculatorHeight = Px(scale, 64);
    int w = 0, h = 0;
    MinimumClientSize(0, m, w, h);
    const DialogLayout a = ComputeLayout(w, h, 0, m);
    const DialogLayout b = ComputeLayout(w + 123, h + 77, 0, m);
    EXPECT_EQ(b.tree.height, a.tree.height + 77);
    EXPECT_EQ(b.grid.height, a.grid.height + 77);
    EXPECT_EQ(b.grid.width, a.grid.width + 123);
    EXPECT_EQ(b.tree.width, a.tree.width);
    for (const auto& [name, before, after] : std::vector<std::tuple<const char*, LayoutRect, LayoutRect>>{
             {"label", a.label, b.label},
             {"panel", a.panel, b.panel},
             {"calculator", a.calculator, b.calculator}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ((LayoutRect{before.x, before.y + 77, before.width, before.height}), after);
    }
    EXPECT_EQ((LayoutRect{a.button.x + 123, a.button.y + 77, a.button.width, a.button.height}), b.button);
  }
}

// Twice the density is the template's layout at twice the size: the geometry follows the
// screen's density only.
TEST(DialogLayout, DoubleDensityDoublesEveryControl) {
  LayoutMetrics m;
  const DialogLayout one = ComputeLayout(630, 445, 0, m);
  m.scale = 2.0;
  m.buttonWidth *= 2;
  m.buttonHeight *= 2;
  const DialogLayout two = ComputeLayout(1260, 890, 0, m);
  auto twice = [](const LayoutRect& r) { return LayoutRect{2 * r.x, 2 * r.y, 2 * r.width, 2 * r.height}; };
  EXPECT_EQ(twice(one.tree), two.tree);
  EXPECT_EQ(twice(one.panel), two.panel);
  EXPECT_EQ(twice(one.grid), two.grid);
  EXPECT_EQ(twice(one.sash), two.sash);
  EXPECT_EQ(twice(one.button), two.button);
  EXPECT_EQ(two.label.x, 2 * one.label.x);
  EXPECT_EQ(two.label.y, 2 * one.label.y);
}

// The splitter cannot make the left column narrower than its minimum or leave the grid less
// than its minimum width; a width in between is kept.
TEST(DialogLayout, SplitterKeepsBothColumnsUsable) {
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    LayoutMetrics m;
    m.scale = scale;
    const int client = Px(scale, 1000);
    EXPECT_EQ(Px(scale, 150), ClampLeftWidth(Px(scale, 20), client, m));
    EXPECT_EQ(Px(scale, 400), ClampLeftWidth(Px(scale, 400), client, m));
    const int widest = ClampLeftWidth(Px(scale, 990), client, m);
    EXPECT_EQ(Px(scale, 240), ComputeLayout(client, Px(scale, 700), widest, m).grid.width)
        << "the grid keeps its minimum width";
  }
}

}  // namespace
}  // namespace steelfolio
