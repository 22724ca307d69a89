// What the viewer remembers per user between runs: the window's place, the last category and
// the splitter, kept in the plug-in's profile key of the user's registry.
#pragma once

#include <string>

namespace steelfolio {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct ViewerState {
  bool hasWindow = false;  // false: nothing saved yet, the dialog takes its template size
  ScreenRect window;       // outer rectangle in screen pixels
  bool maximized = false;
  std::string lastGroup;  // labels of the last selected category and its group (UTF-8)
  std::string lastCategory;
  int leftWidth = 0;  // width of the tree column set with the splitter; 0: the template's

  bool operator==(const ViewerState&) const = default;
};

// HKEY_CURRENT_USER\Software\Corvane\Steelfolio\Steelfolio100\Viewer: the profile store the
// application's registry key "Corvane\Steelfolio" names, one section for the viewer.
extern const wchar_t kViewerStateKey[];

// Reads the saved state; missing or damaged values keep their defaults.
ViewerState LoadViewerState();
// Writes the state; false when the registry cannot be written.
bool SaveViewerState(const ViewerState& state);

// Places a saved window rectangle on the screen's work area: at least minWidth x minHeight, no
// larger than the area, and moved inside it, so that a window saved on a larger or a vanished
// screen still opens whole and reachable.
ScreenRect FitOnScreen(const ScreenRect& saved, const ScreenRect& workArea, int minWidth, int minHeight);

}  // namespace steelfolio
