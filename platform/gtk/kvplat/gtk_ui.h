// GTK helpers of the layer for the library's own dialogs: starting GTK, owners given as X window
// ids, narrow text to GTK's UTF-8 and back, Windows-style mnemonics, styling and the modal loop.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "kvplat/win32types.h"

namespace kvplat::gtk {

// Start(): GTK is ready on the default display (started here when the program has not done it);
// false when there is no display.
[[nodiscard]] bool Start();

// Narrow text in the ANSI code page to UTF-8 and back. Nothing is dropped: a byte sequence that
// does not convert becomes U+FFFD, a character without an ANSI form becomes '?'.
std::string Utf8FromAnsi(std::string_view ansi);
std::string AnsiFromUtf8(std::string_view utf8);

// Mnemonic(): a UTF-8 caption with Windows mnemonics ("确定(&O)", "&&" for '&') in GTK's form
// ("确定(_O)", "__" for '_').
std::string Mnemonic(std::string_view caption);

// The X window id of a realized top-level widget as an HWND, and the reverse for windows of this
// process (null when the id names no GTK window here).
HWND HwndOf(GtkWidget* toplevel);
GtkWindow* GtkWindowOf(HWND hwnd);
// ActiveWindow(): the visible top-level window of this process that has the focus, or null.
GtkWindow* ActiveWindow();

// OwnerLink: ties a dialog to its owner for the dialog's life. The dialog stays above the owner
// (transient for it, also when the owner belongs to another program); an owner of this process is
// made insensitive when asked, and gets its state and the focus back when the link ends.
class OwnerLink {
 public:
  OwnerLink(HWND owner, GtkWindow* dialog, bool disableOwner);
  ~OwnerLink();
  OwnerLink(const OwnerLink&) = delete;
  OwnerLink& operator=(const OwnerLink&) = delete;
  // The owner's GTK window when it is one of this process.
  GtkWindow* window() const { return window_; }
  // The owner's frame on screen; false when there is no owner.
  bool Frame(GdkRectangle& out) const;

 private:
  GtkWindow* window_ = nullptr;
  GdkWindow* foreign_ = nullptr;
  bool disabled_ = false;
};

// The geometry of the monitor the pointer is on (the primary monitor of a plain X server).
GdkRectangle ScreenArea();

// AddCss(): CSS rules for widget alone (not its children), above the theme.
void AddCss(GtkWidget* widget, const std::string& css);

// RunUntil(): dispatches the thread's default main context until done becomes true.
void RunUntil(const bool& done);

}  // namespace kvplat::gtk
