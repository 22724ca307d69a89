// Windows, their properties, focus and synthesised key strokes on the X display named by $DISPLAY.
//
// Each thread keeps a connection of its own, apart from any toolkit's, so the functions may be used
// from any thread; a change of $DISPLAY is followed. A window that vanishes in the middle of a call
// is treated as absent; without a display every function gives its empty result (an empty list, 0,
// false, an empty text).
//
// HWND is the X window id, the same value everywhere in the libraries: ToHwnd/FromHwnd convert.
// A GTK window's id is gdk_x11_window_get_xid(gtk_widget_get_window(widget)).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kvplat/win32types.h"

namespace kvplat::x11 {

using WindowId = unsigned long;  // an X window id (XID)

inline HWND ToHwnd(WindowId w) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(w)); }
inline WindowId FromHwnd(HWND h) { return static_cast<WindowId>(reinterpret_cast<uintptr_t>(h)); }

// True when a display can be opened.
bool HasDisplay();
// True when an EWMH window manager runs on the display (a live _NET_SUPPORTING_WM_CHECK window).
bool HasWindowManager();

// The top-level client windows in stacking order, topmost first: the window manager's client list
// when one runs, else the root window's children. Empty without a display.
std::vector<WindowId> TopLevelWindows();

// What the window list needs to know of one window, read in one go.
struct WindowInfo {
  bool exists = false;    // false: no display, or no such window
  bool visible = false;   // mapped (or iconified by the window manager)
  uint32_t pid = 0;       // _NET_WM_PID, 0 when the window does not say
  std::string title;      // _NET_WM_NAME, else WM_NAME, in UTF-8
  std::string className;  // the class part of WM_CLASS
};
WindowInfo QueryWindow(WindowId w);

// True when w is a window of the display.
bool IsWindow(WindowId w);

// Raises w and gives it the input focus: through the window manager (_NET_ACTIVE_WINDOW) when one
// runs, waiting briefly until it reports w active; else by raising it and setting the focus. False
// when w is not a window, is not viewable, or the window manager did not activate it.
[[nodiscard]] bool ActivateWindow(WindowId w);

// One key stroke through the XTest extension: `keysym` is found on the current keyboard map and the
// Shift key is held while it is struck when `shift` asks for it, or when the map gives the keysym
// only on the shifted level (shift then toggles back). A keypad keysym on the NumLock level takes
// the NumLock state into account. False (nothing sent) without a display, without XTest, or when
// no key of the map produces the keysym.
[[nodiscard]] bool StrikeKey(unsigned long keysym, bool shift);
// Several strokes on one connection, in order; returns how many were sent.
struct KeyStroke {
  unsigned long keysym;
  bool shift;
};
[[nodiscard]] int StrikeKeys(const std::vector<KeyStroke>& strokes);

}  // namespace kvplat::x11
