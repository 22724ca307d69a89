#include "viewer_state.h"

#include <gtest/gtest.h>
#include <kvplat/registry.h>

#include "kvtest_support.h"

namespace steelfolio {
namespace {

TEST(ViewerState, RoundTripThroughTheUsersRegistry) {
  kvtest::TempDir dir;
  kvtest::ScopedEnv store("KVLIB_REGISTRY_DIR", dir.path());
  EXPECT_EQ(ViewerState{}, LoadViewerState());  // nothing saved yet

  ViewerState s;
  s.hasWindow = true;
  s.window = {-20, 40, 1000, 640};
  s.maximized = true;
  s.lastGroup = "角钢";
  s.lastCategory = "不锈钢1Cr18系列等边角钢";
  s.leftWidth = 260;
  ASSERT_TRUE(SaveViewerState(s));
  EXPECT_EQ(s, LoadViewerState());

  // The values live under the profile key the application names.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Corvane\\Steelfolio\\Steelfolio100\\Viewer", 0,
                          KEY_ALL_ACCESS, &key));
  // Damaged values are ignored one by one.
  const char text[] = "x";
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExA(key, "WindowWidth", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 2));
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExA(key, "LeftWidth", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 2));
  RegCloseKey(key);
  const ViewerState damaged = LoadViewerState();
  EXPECT_FALSE(damaged.hasWindow);
  EXPECT_EQ(0, damaged.leftWidth);
  EXPECT_EQ("不锈钢1Cr18系列等边角钢", damaged.lastCategory);
}

TEST(ViewerState, SavedWindowIsFittedOnTheScreen) {
  const ScreenRect area{0, 0, 1600, 1200};
  const struct {
    ScreenRect saved, fitted;
  } cases[] = {
      {{100, 50, 1000, 640}, {100, 50, 1000, 640}},
      {{3000, 2000, 1000, 640}, {600, 560, 1000, 640}},  // from a screen that is gone
      {{-500, -100, 800, 600}, {0, 0, 800, 600}},
      {{0, 0, 4000, 3000}, {0, 0, 1600, 1200}},  // larger than the screen
      {{10, 10, 20, 20}, {10, 10, 500, 400}},    // below the minimum size
  };
  for (const auto& c : cases) EXPECT_EQ(c.fitted, FitOnScreen(c.saved, area, 500, 400));
}

}  // namespace
}  // namespace steelfolio
