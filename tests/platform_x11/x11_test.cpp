// The X layer's own rules: a stale window-manager announcement, key lookup, vanished windows.
#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "kvplat/x11.h"

namespace {

using namespace kvplat::x11;

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display";
    for (int i = 0; i < 30 && !(dpy_ = XOpenDisplay(nullptr)); ++i) usleep(100000);  // refused under load
    ASSERT_NE(dpy_, nullptr);
    if (HasWindowManager()) GTEST_SKIP() << "a window manager runs";
  }
  void TearDown() override {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Display* dpy_ = nullptr;
};

TEST_F(X11Test, LeftoverManagerAnnouncementIsIgnored) {
  // A manager that ended leaves _NET_SUPPORTING_WM_CHECK on the root, naming a window that no
  // longer names itself, and a client list nobody keeps.
  Window root = DefaultRootWindow(dpy_);
  Window stale = XCreateSimpleWindow(dpy_, root, 0, 0, 1, 1, 0, 0, 0);
  Window client = XCreateSimpleWindow(dpy_, root, 0, 0, 1, 1, 0, 0, 0);
  Atom check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
  Atom list = XInternAtom(dpy_, "_NET_CLIENT_LIST_STACKING", False);
  long staleId = static_cast<long>(stale);
  XChangeProperty(dpy_, root, check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&staleId), 1);
  XChangeProperty(dpy_, root, list, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&staleId), 1);
  XSync(dpy_, False);

  EXPECT_FALSE(HasWindowManager());
  std::vector<WindowId> windows = TopLevelWindows();
  ASSERT_GE(windows.size(), 2u);
  EXPECT_EQ(windows[0], client);  // the root's children, the newest on top
  EXPECT_EQ(windows[1], stale);

  XDeleteProperty(dpy_, root, check);
  XDeleteProperty(dpy_, root, list);
  XDestroyWindow(dpy_, stale);
  XDestroyWindow(dpy_, client);
  XSync(dpy_, False);
  EXPECT_FALSE(IsWindow(client));  // gone: no error reaches the process
  EXPECT_FALSE(QueryWindow(client).exists);
  EXPECT_FALSE(ActivateWindow(client));
}

TEST_F(X11Test, KeysOffTheKeyboardMapAreNotStruck) {
  EXPECT_FALSE(StrikeKey(0x10FFFFFF, false));  // no key gives this keysym
  EXPECT_EQ(StrikeKeys({}), 0);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
