#include "dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace steelfolio {
namespace {

// Template pixels: margins and gaps of the template at an 8-point dialog font.
constexpr int kLeft = 5;             // the left column's x
constexpr int kTop = 3;              // tree and grid top
constexpr int kGap = 5;              // between the left column and the grid
constexpr int kRightMargin = 6;      // grid and button
constexpr int kGridBottom = 35;      // grid bottom above the client's bottom, with the template's button
constexpr int kGridToButton = 7;     // grid bottom above the button's top
constexpr int kBandAbovePanel = 57;  // band height (182) minus the panel's 125
constexpr int kLabelOffset = 6, kPanelOffset = 24;  // label and panel below the band's top
constexpr int kTreeToBand = 2;                      // tree bottom above the band's top
constexpr int kButtonBottom = 5;                    // button bottom above the client's bottom
constexpr int kSpacing = 3;  // between a filter, heading or calculator and its neighbour
constexpr int kMinTree = 60, kMinGrid = 240, kMinLeft = 150;

int Scaled(const LayoutMetrics& m, int px) { return static_cast<int>(std::lround(px * m.scale)); }

// The room pieces take when the layout places each one scaled on its own: at a density such as
// 1.5 the sum of the rounded pieces can differ from the rounded sum.
int ScaledEach(const LayoutMetrics& m, std::initializer_list<int> pieces) {
  int sum = 0;
  for (const int px : pieces) sum += Scaled(m, px);
  return sum;
}

int Left(int leftWidth, const LayoutMetrics& m) {
  return leftWidth > 0 ? leftWidth : Scaled(m, kTemplateLeftWidth);
}

LayoutRect Rect(int x, int y, int w, int h) { return {x, y, std::max(w, 0), std::max(h, 0)}; }

// The band's top: the lookup panel, its label and the calculator live below it.
int BandTop(int height, const LayoutMetrics& m) {
  const int calculator = m.calculatorHeight > 0 ? m.calculatorHeight + Scaled(m, kSpacing) : 0;
  return height - Scaled(m, kBandAbovePanel + m.panelHeight) - calculator;
}

}  // namespace

DialogLayout ComputeLayout(int width, int height, int leftWidth, const LayoutMetrics& m) {
  DialogLayout l;
  const int left = Left(leftWidth, m);
  const int x0 = Scaled(m, kLeft), top = Scaled(m, kTop), spacing = Scaled(m, kSpacing);
  const int band = BandTop(height, m);

  int treeTop = top;
  if (m.filterHeight > 0) {
    l.filter = Rect(x0, top, left, m.filterHeight);
    treeTop = l.filter.Bottom() + spacing;
  }
  l.tree = Rect(x0, treeTop, left, band - Scaled(m, kTreeToBand) - treeTop);
  l.label = Rect(x0, band + Scaled(m, kLabelOffset), left, Scaled(m, kPanelOffset - kLabelOffset) - 2);
  l.panel = Rect(x0, band + Scaled(m, kPanelOffset), left, Scaled(m, m.panelHeight));
  if (m.calculatorHeight > 0) l.calculator = Rect(x0, l.panel.Bottom() + spacing, left, m.calculatorHeight);

  // A button taller than the template's keeps its bottom margin and pushes the grid's bottom up.
  l.button = Rect(width - Scaled(m, kRightMargin) - m.buttonWidth,
                  height - Scaled(m, kButtonBottom) - m.buttonHeight, m.buttonWidth, m.buttonHeight);
  const int gridBottom = std::min(height - Scaled(m, kGridBottom), l.button.y - Scaled(m, kGridToButton));

  const int gridX = x0 + left + Scaled(m, kGap);
  const int gridWidth = width - Scaled(m, kRightMargin) - gridX;
  int gridTop = top;
  if (m.headingHeight > 0) {
    l.heading = Rect(gridX, top, gridWidth, m.headingHeight);
    gridTop = l.heading.Bottom() + spacing;
  }
  l.grid = Rect(gridX, gridTop, gridWidth, gridBottom - gridTop);
  l.sash = Rect(x0 + left, top, gridX - x0 - left, gridBottom - top);
  return l;
}

void MinimumClientSize(int leftWidth, const LayoutMetrics& m, int& width, int& height) {
  const int left = Left(leftWidth, m);
  width = ScaledEach(m, {kLeft, kGap, kRightMargin, kMinGrid}) + left;
  // The tree keeps kMinTree pixels below the filter; the band below it is fixed.
  const int filter = m.filterHeight > 0 ? m.filterHeight + Scaled(m, kSpacing) : 0;
  const int band = Scaled(m, kBandAbovePanel + m.panelHeight) +
                   (m.calculatorHeight > 0 ? m.calculatorHeight + Scaled(m, kSpacing) : 0);
  height = ScaledEach(m, {kTop, kTreeToBand, kMinTree}) + filter + band;
  // The grid's right side needs room for the heading, a few rows, and the button under it.
  const int heading = m.headingHeight > 0 ? m.headingHeight + Scaled(m, kSpacing) : 0;
  const int belowGrid =
      std::max(Scaled(m, kGridBottom), ScaledEach(m, {kGridToButton, kButtonBottom}) + m.buttonHeight);
  height = std::max(height, ScaledEach(m, {kTop, kMinTree}) + heading + belowGrid);
  width = std::max(width, left + ScaledEach(m, {kLeft, kGap, kRightMargin}) + m.buttonWidth);
}

int ClampLeftWidth(int wanted, int clientWidth, const LayoutMetrics& m) {
  const int most = clientWidth - ScaledEach(m, {kLeft, kGap, kRightMargin, kMinGrid});
  return std::max(Scaled(m, kMinLeft), std::min(wanted, most));
}

}  // namespace steelfolio
