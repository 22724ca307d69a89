// Where the dialog's controls stand for a client size: the template's geometry in pixels
// (an 8-point dialog font gives 1.5 x 1.625 pixels per dialog unit), scaled only by the screen's
// pixel density, so that the layout is the same whatever font the locale brings.
#pragma once

namespace steelfolio {

struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool operator==(const LayoutRect&) const = default;
};

// Heights and sizes that come from the controls themselves (in pixels). With all of them zero
// except the button, the layout is the template's: tree 212 x (H - 187), grid (W - 228) x (H - 38)
// at (222, 3), label at (5, H - 176), panel 212 x 125 at (5, H - 158), button at (W - 81, H - 28).
struct LayoutMetrics {
  double scale = 1.0;                       // screen pixels per template pixel
  int filterHeight = 0;                     // the filter box over the tree; 0: none
  int headingHeight = 0;                    // the line above the grid; 0: none
  int calculatorHeight = 0;                 // the length calculator under the panel; 0: none
  int panelHeight = 125;                    // the lookup panel (template pixels before scaling)
  int buttonWidth = 75, buttonHeight = 23;  // the exit button, screen pixels
};

struct DialogLayout {
  LayoutRect filter, tree, label, panel, calculator;  // the left column
  LayoutRect heading, grid;                           // the right side
  LayoutRect sash;                                    // the strip between them that moves the split
  LayoutRect button;
};

// The template's width of the left column (tree and panel), in template pixels.
constexpr int kTemplateLeftWidth = 212;

// The layout for a client area of width x height with a left column leftWidth screen pixels wide
// (0: the template's). Sizes never go below zero.
DialogLayout ComputeLayout(int width, int height, int leftWidth, const LayoutMetrics& m);

// The smallest client size at which no two controls overlap and the tree and grid keep some rows.
void MinimumClientSize(int leftWidth, const LayoutMetrics& m, int& width, int& height);

// The left column's width within what a client area this wide allows.
int ClampLeftWidth(int wanted, int clientWidth, const LayoutMetrics& m);

}  // namespace steelfolio
