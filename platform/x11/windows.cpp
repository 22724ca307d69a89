// The window list (EWMH client list or the root's children), window properties and activation.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "connection.h"
#include "kvplat/x11.h"

namespace kvplat::x11 {
namespace {

constexpr long kIconicState = 3;  // WM_STATE value of an iconified window

// The window manager's check window, or None when no (live) EWMH window manager runs: the root
// names a child that must name itself again, or the property is a leftover of one that ended.
Window WmCheckWindow(const Connection& c) {
  Atom check = c.atom("_NET_SUPPORTING_WM_CHECK");
  auto fromRoot = c.Cardinals(c.root(), check, XA_WINDOW);
  if (fromRoot.size() != 1 || fromRoot[0] == None) return None;
  auto fromChild = c.Cardinals(fromRoot[0], check, XA_WINDOW);
  return fromChild.size() == 1 && fromChild[0] == fromRoot[0] ? fromRoot[0] : None;
}

std::vector<WindowId> RootChildrenTopFirst(const Connection& c) {
  std::vector<WindowId> out;
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(c.dpy(), c.root(), &root, &parent, &children, &count) && children)
    out.assign(children, children + count);  // bottom-most first
  if (children) XFree(children);
  std::reverse(out.begin(), out.end());
  return out;
}

// The title in UTF-8: _NET_WM_NAME, else WM_NAME in whatever encoding it declares.
std::string Title(const Connection& c, Window w) {
  std::string title;
  if (c.Bytes(w, c.atom("_NET_WM_NAME"), c.atom("UTF8_STRING"), title)) return title;
  XTextProperty prop{};
  if (!XGetWMName(c.dpy(), w, &prop)) return title;
  char** list = nullptr;
  int count = 0;
  if (prop.value && Xutf8TextPropertyToTextList(c.dpy(), &prop, &list, &count) >= Success && list &&
      count > 0 && list[0])
    title = list[0];
  if (list) XFreeStringList(list);
  if (prop.value) XFree(prop.value);
  return title;
}

bool ActiveWindowIs(const Connection& c, Window w) {
  auto active = c.Cardinals(c.root(), c.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
  return active.size() == 1 && active[0] == w;
}

}  // namespace

bool HasDisplay() { return static_cast<bool>(Connection()); }

bool HasWindowManager() {
  Connection c;
  return c && WmCheckWindow(c) != None;
}

std::vector<WindowId> TopLevelWindows() {
  Connection c;
  if (!c) return {};
  if (WmCheckWindow(c) != None) {
    // Bottom-to-top order; a manager that keeps only the mapping-order list gives that instead.
    auto list = c.Cardinals(c.root(), c.atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    if (list.empty()) list = c.Cardinals(c.root(), c.atom("_NET_CLIENT_LIST"), XA_WINDOW);
    if (!list.empty()) return std::vector<WindowId>(list.rbegin(), list.rend());
  }
  return RootChildrenTopFirst(c);
}

WindowInfo QueryWindow(WindowId w) {
  WindowInfo info;
  Connection c;
  if (!c || w == None) return info;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(c.dpy(), w, &attrs)) return info;
  info.exists = true;
  Atom wmState = c.atom("WM_STATE");
  auto state = c.Cardinals(w, wmState, wmState);
  info.visible = attrs.map_state != IsUnmapped || (!state.empty() && state[0] == kIconicState);
  auto pid = c.Cardinals(w, c.atom("_NET_WM_PID"), XA_CARDINAL);
  if (pid.size() == 1) info.pid = static_cast<uint32_t>(pid[0]);
  info.title = Title(c, w);
  XClassHint hint{};
  if (XGetClassHint(c.dpy(), w, &hint)) {
    if (hint.res_class) info.className = hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return info;
}

bool IsWindow(WindowId w) {
  Connection c;
  XWindowAttributes attrs;
  return c && w != None && XGetWindowAttributes(c.dpy(), w, &attrs);
}

bool ActivateWindow(WindowId w) {
  Connection c;
  XWindowAttributes attrs;
  if (!c || w == None || !XGetWindowAttributes(c.dpy(), w, &attrs)) return false;
  if (WmCheckWindow(c) != None) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = c.atom("_NET_ACTIVE_WINDOW");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;  // source: a pager, so that the manager does not refuse the request
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(c.dpy(), c.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    if (!c.Sync()) return false;
    // The manager acts asynchronously: wait a little for it to report the window active.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (!ActiveWindowIs(c, w)) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  if (attrs.map_state != IsViewable) return false;  // the focus cannot go to an unviewable window
  XRaiseWindow(c.dpy(), w);
  XSetInputFocus(c.dpy(), w, RevertToParent, CurrentTime);
  return c.Sync();
}

}  // namespace kvplat::x11
