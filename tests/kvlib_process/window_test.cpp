// Window iterators, focus and synthesised input on the display, with and without a window manager;
// and the empty results without a display. The windows are made here with Xlib.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Status ...) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "kvlib/process.h"
#include "kvplat/tasks.h"
#include "kvplat/x11.h"
#include "kvtest_support.h"

namespace {

using KvLib::Process::CMainWindowIterator;
using KvLib::Process::CWindowIterator;
using kvplat::x11::FromHwnd;
using kvplat::x11::ToHwnd;

// A process id no real process of the test display uses, so that only our windows match.
constexpr DWORD kPid = 0x7FFF1234;

template <typename Pred>
bool WaitFor(Pred pred, int ms = 5000) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

std::vector<HWND> All(CWindowIterator& it) {
  std::vector<HWND> out;
  for (HWND h = it.First(); h; h = it.Next()) out.push_back(h);
  return out;
}

// Position of w in list, or -1.
long IndexOf(const std::vector<HWND>& list, Window w) {
  for (size_t i = 0; i < list.size(); ++i)
    if (FromHwnd(list[i]) == w) return static_cast<long>(i);
  return -1;
}

// Only our windows, at most `capacity` of them.
class OurWindows : public CWindowIterator {
 public:
  explicit OurWindows(DWORD capacity) : CWindowIterator(capacity) {}
  DWORD OnWindow(HWND h) override { return kvplat::x11::QueryWindow(FromHwnd(h)).pid == kPid ? 3 : 2; }
};

// A connection of the test's own and the windows it made, destroyed at the end.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The server may refuse a connection now and then under load.
    WaitFor([&] { return (dpy_ = XOpenDisplay(nullptr)) != nullptr; }, 3000);
    ASSERT_NE(dpy_, nullptr) << "cannot open " << getenv("DISPLAY");
  }
  void TearDown() override {
    if (!dpy_) return;
    for (Window w : windows_) XDestroyWindow(dpy_, w);
    XCloseDisplay(dpy_);
  }

  // A top-level window with a UTF-8 title (or only a WM_NAME), a class and a process id.
  Window Make(const std::string& title, const char* className, DWORD pid = kPid, bool map = true,
              bool netName = true) {
    Window w = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 10, 10, 200, 100, 0, 0, 0xFFFFFF);
    windows_.push_back(w);
    if (netName) {
      XChangeProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_NAME", False),
                      XInternAtom(dpy_, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    } else {
      XStoreName(dpy_, w, title.c_str());
    }
    std::string cls = std::string("inst") + '\0' + className + '\0';
    XChangeProperty(dpy_, w, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(cls.data()), static_cast<int>(cls.size()));
    long pidValue = pid;
    if (pid != 0)  // 0: the window does not say
      XChangeProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&pidValue), 1);
    XSelectInput(dpy_, w, KeyPressMask | StructureNotifyMask | FocusChangeMask);
    if (map) {
      XMapWindow(dpy_, w);
      XSync(dpy_, False);
      EXPECT_TRUE(WaitFor([&] { return Viewable(w); }));
    }
    XSync(dpy_, False);
    return w;
  }

  bool Viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
  }

  // The text the key presses on w give, collected until `count` characters or a second of silence.
  std::string TypedInto(size_t count) {
    std::string text;
    for (int idle = 0; idle < 100 && text.size() < count;) {
      if (!XPending(dpy_)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ++idle;
        continue;
      }
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (ev.type != KeyPress) continue;
      char buf[8];
      KeySym sym;
      int n = XLookupString(&ev.xkey, buf, sizeof buf, &sym, nullptr);
      text.append(buf, static_cast<size_t>(n));
    }
    return text;
  }

  Display* dpy_ = nullptr;
  std::vector<Window> windows_;
};

TEST_F(DisplayTest, IteratorsFindTheWindowsTopmostFirst) {
  // A manager lists only the windows it manages, and restacks them when it likes.
  if (kvplat::x11::HasWindowManager()) GTEST_SKIP() << "a window manager runs";
  Window a = Make("Title A", "ClassA");
  Window b = Make("Title B", "ClassB");
  Window hidden = Make("Title H", "ClassH", kPid, false);
  Window c = Make("Title C", "ClassC");
  Window other = Make("Title C", "ClassC", kPid + 1);

  CWindowIterator all;
  std::vector<HWND> list = All(all);
  EXPECT_EQ(all.GetCount(), list.size());
  long ia = IndexOf(list, a), ib = IndexOf(list, b), ic = IndexOf(list, c);
  ASSERT_GE(ia, 0);
  EXPECT_GE(IndexOf(list, hidden), 0);  // the base iterator takes invisible windows too
  EXPECT_LT(IndexOf(list, other), ic);  // made last, so on top
  EXPECT_LT(ic, ib);
  EXPECT_LT(ib, ia);

  // Capacity 2 keeps the first two windows taken and drops the rest.
  OurWindows two(2);
  std::vector<HWND> firstTwo = All(two);
  ASSERT_EQ(firstTwo.size(), 2u);
  EXPECT_EQ(FromHwnd(firstTwo[0]), c);
  EXPECT_EQ(FromHwnd(firstTwo[1]), hidden);
  CWindowIterator small(2);
  EXPECT_EQ(All(small), std::vector<HWND>(list.begin(), list.begin() + 2));

  // The main window: the topmost visible one of the process; the stop makes First only rewind.
  CMainWindowIterator main(kPid);
  EXPECT_EQ(FromHwnd(main.First()), c);
  EXPECT_EQ(main.GetCount(), 1u);
  EXPECT_EQ(main.Next(), nullptr);
  XRaiseWindow(dpy_, a);
  XSync(dpy_, False);
  EXPECT_EQ(FromHwnd(main.First()), c);
  EXPECT_EQ(FromHwnd(CMainWindowIterator(kPid).First()), a);  // a new enumeration sees the change
  EXPECT_EQ(CMainWindowIterator(kPid + 2).First(), nullptr);
  Make("No pid", "ClassA", 0);
  EXPECT_EQ(CMainWindowIterator(0).First(), nullptr);
}

TEST_F(DisplayTest, WindowOfAProcessByTitleAndClass) {
  Window a = Make("Title A", "ClassA");
  Window b = Make("Title B", "ClassB");
  Window gbk = Make("\xE4\xB8\xAD\xE6\x96\x87 \xE7\xAA\x97", "ClassB");  // UTF-8 "中文 窗"
  Window old = Make("Plain WM_NAME", "Old", kPid, true, false);
  Make("Hidden", "ClassH", kPid, false);
  Make("Title A", "ClassA", kPid + 1);
  Make("No pid", "ClassA", 0);
  struct Case {
    DWORD pid;
    const char* title;
    const char* cls;
    Window expected;
  } cases[] = {
      {kPid, "Title A", "ClassA", a},
      {kPid, "Title B", "ClassB", b},
      {kPid, nullptr, "ClassA", a},
      {kPid, "Title B", nullptr, b},                       // no class: any class
      {kPid, nullptr, nullptr, old},                       // the topmost visible window of the process
      {kPid, "\xD6\xD0\xCE\xC4 \xB4\xB0", "ClassB", gbk},  // titles in the ANSI code page (GBK)
      {kPid, "Plain WM_NAME", "Old", old},
      {kPid, "Title B", "ClassA", None},
      {kPid, "title b", nullptr, None},  // byte for byte
      {kPid, "Title", nullptr, None},
      {kPid, "Hidden", nullptr, None},  // invisible
      {kPid, "Title A", "classa", None},
      {kPid + 2, nullptr, nullptr, None},
      {0, "No pid", nullptr, None},  // a window without _NET_WM_PID belongs to no process
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title ? c.title : "(null)") + " / " + (c.cls ? c.cls : "(null)"));
    EXPECT_EQ(FromHwnd(GetThreadWindowHandle(c.pid, c.title, c.cls)), c.expected);
  }
}

TEST_F(DisplayTest, FocusAndTypedKeysWithoutWindowManager) {
  if (kvplat::x11::HasWindowManager()) GTEST_SKIP() << "a window manager runs";
  Window w = Make("Typing", "Typing");
  Window unmapped = Make("Unmapped", "Typing", kPid, false);
  EXPECT_EQ(WindowFocus(ToHwnd(unmapped)), 0);
  EXPECT_EQ(WindowFocus(nullptr), 0);
  EXPECT_EQ(WindowFocus(ToHwnd(0x7FFFFFF)), 0);
  ASSERT_EQ(WindowFocus(ToHwnd(w)), 1);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  EXPECT_EQ(focus, w);

  const char* text = "Ab_1 +-./:{~!\"|<>?\tz\n";
  EXPECT_EQ(InputVirtualString(text), static_cast<int>(std::strlen(text)) - 1);
  EXPECT_EQ(TypedInto(20), "Ab1 +-./:{~!\"|<>?\tz\r");
  EXPECT_EQ(InputVirtualString("_\r\xD6\xD0"), 0);

  InputVirtualControl(13);
  InputVirtualControl(0x41);
  EXPECT_EQ(TypedInto(2), "\ra");
}

// Runs a window manager for the test, ending it afterwards.
class WindowManagerTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    if (!dpy_) return;
    if (kvplat::x11::HasWindowManager()) GTEST_SKIP() << "a window manager already runs";
    char line[] = "openbox --sm-disable";
    wm_ = StartProcess(nullptr, line, nullptr);
    if (!wm_) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(WaitFor([] { return kvplat::x11::HasWindowManager(); }));
    ASSERT_TRUE(WaitUntilManaging());
  }
  void TearDown() override {
    if (!wm_) {
      DisplayTest::TearDown();
      return;
    }
    EXPECT_EQ(WaitForThreadEnd(wm_, 0, 1), 0);  // still running: ended now
    EXPECT_EQ(WaitForThreadEnd(wm_, 5000, 0), 1);
    kvplat::CloseHandle(wm_);
    EXPECT_TRUE(WaitFor([] { return !kvplat::x11::HasWindowManager(); }));
    // A killed manager leaves its announcements on the root: leave the display as it was found.
    for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING",
                             "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED"})
      XDeleteProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, name, False));
    DisplayTest::TearDown();
  }
  // The manager announces itself before it takes over mapping requests: map a probe window until
  // the manager frames it.
  bool WaitUntilManaging() {
    Window probe = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
    bool managed = false;
    for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
      XMapWindow(dpy_, probe);
      XSync(dpy_, False);
      managed = WaitFor([&] { return ParentOf(probe) != DefaultRootWindow(dpy_); }, 250);
      if (!managed) XUnmapWindow(dpy_, probe);
    }
    XDestroyWindow(dpy_, probe);
    XSync(dpy_, False);
    return managed;
  }
  Window ParentOf(Window w) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy_, w, &root, &parent, &children, &count) && children) XFree(children);
    return parent;
  }
  HANDLE wm_ = nullptr;
};

TEST_F(WindowManagerTest, ClientListOrderAndActivation) {
  Window a = Make("Managed A", "ClassA");
  Window b = Make("Managed B", "ClassB");
  // The manager lists its clients (not its frames); b, mapped last, is on top.
  ASSERT_TRUE(WaitFor([&] {
    CWindowIterator it;
    std::vector<HWND> list = All(it);
    return IndexOf(list, b) >= 0 && IndexOf(list, a) > IndexOf(list, b);
  }));
  EXPECT_EQ(FromHwnd(GetThreadWindowHandle(kPid, "Managed A", "ClassA")), a);

  ASSERT_EQ(WindowFocus(ToHwnd(a)), 1);
  Atom active = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), active, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data),
            Success);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(*reinterpret_cast<unsigned long*>(data), a);
  XFree(data);
  EXPECT_TRUE(WaitFor([&] {
    CWindowIterator it;
    std::vector<HWND> list = All(it);
    return IndexOf(list, a) >= 0 && IndexOf(list, a) < IndexOf(list, b);
  }));
  EXPECT_EQ(FromHwnd(CMainWindowIterator(kPid).First()), a);

  // Keys typed go to the active window.
  EXPECT_EQ(InputVirtualString("Hi!"), 3);
  EXPECT_EQ(TypedInto(3), "Hi!");
}

TEST(NoDisplay, EveryWindowFunctionGivesItsEmptyResult) {
  kvtest::ScopedEnv noDisplay("DISPLAY", nullptr);
  CWindowIterator all;
  EXPECT_EQ(all.StartEnumWindows(), FALSE);
  EXPECT_EQ(all.First(), nullptr);
  EXPECT_EQ(all.GetCount(), 0u);
  EXPECT_EQ(CMainWindowIterator(static_cast<DWORD>(getpid())).First(), nullptr);
  EXPECT_EQ(GetThreadWindowHandle(static_cast<DWORD>(getpid()), nullptr, nullptr), nullptr);
  EXPECT_EQ(WindowFocus(ToHwnd(0x200001)), 0);
  EXPECT_EQ(InputVirtualString("abc"), 0);
  InputVirtualControl(13);
  EXPECT_FALSE(kvplat::x11::HasDisplay());
  EXPECT_TRUE(kvplat::x11::TopLevelWindows().empty());
  EXPECT_FALSE(kvplat::x11::QueryWindow(0x200001).exists);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
