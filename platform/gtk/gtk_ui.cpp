// GTK helpers of the layer: the only file of the layer that sees GDK's X11 side.
#include "kvplat/gtk_ui.h"

#include <gdk/gdkx.h>

#include <cstdint>
#include <vector>

#include "kvplat/codepage.h"
#include "kvplat/x11.h"

namespace kvplat::gtk {

bool Start() {
  // A default display that already exists means GTK was started earlier, and it is left as it is.
  // Otherwise only the X11 backend is allowed before initialising.
  if (gdk_display_get_default()) return true;
  // X11 only: HWNDs are X window ids.
  gdk_set_allowed_backends("x11");
  // gtk_init_check reports a missing display as false instead of ending the program. Success also
  // needs the default display to be an X11 one.
  return gtk_init_check(nullptr, nullptr) && GDK_IS_X11_DISPLAY(gdk_display_get_default());
}

std::string Utf8FromAnsi(std::string_view ansi) {
  if (ansi.empty()) return {};
  int len = static_cast<int>(ansi.size());
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), len, nullptr, 0);
  if (n <= 0) return std::string(ansi.size(), '?');
  std::vector<wchar_t> wide(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), len, wide.data(), n);
  std::string out;
  (void)WideToMultiByte(CP_UTF8, std::wstring_view(wide.data(), wide.size()), out);  // "" if not
  return out;
}

std::string AnsiFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::wstring wide;
  if (!MultiByteToWide(CP_UTF8, utf8, wide)) return std::string(utf8.size(), '?');
  // The first call only measures, with "?" as the default character, so characters the code page
  // lacks become '?' instead of failing. The second call fills exactly n bytes.
  int n =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, "?", nullptr);
  // This fallback counts wide characters, not input bytes: "é" is two UTF-8 bytes but one wide
  // character, so it gives "?".
  if (n <= 0) return std::string(wide.size(), '?');
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, "?", nullptr);
  return out;
}

std::string Mnemonic(std::string_view caption) {
  // UTF-8 never hides '&' or '_' inside a multi-byte character, so a byte walk is safe.
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    char c = caption[i];
    // Trace for "&&A_b&": "&&" gives '&', '_' doubles to "__", and the final lone '&' is dropped
    // because it marks nothing, giving "&A__b".
    if (c == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      } else if (i + 1 < caption.size()) {
        out += '_';
      }
    } else if (c == '_') {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

HWND HwndOf(GtkWidget* toplevel) {
  // The result is null when the widget has no GdkWindow yet, as before it is realized, or when
  // that window is not an X11 one.
  GdkWindow* w = toplevel ? gtk_widget_get_window(toplevel) : nullptr;
  if (!w || !GDK_IS_X11_WINDOW(w)) return nullptr;
  return x11::ToHwnd(GDK_WINDOW_XID(w));
}

GtkWindow* GtkWindowOf(HWND hwnd) {
  GdkDisplay* display = gdk_display_get_default();
  if (!hwnd || !display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  // Only windows GDK already tracks in this process are found. The user data is the widget that
  // owns the GdkWindow, which may be a child, so its top level is taken.
  GdkWindow* w = gdk_x11_window_lookup_for_display(display, x11::FromHwnd(hwnd));
  if (!w) return nullptr;
  gpointer widget = nullptr;
  gdk_window_get_user_data(w, &widget);
  if (!widget || !GTK_IS_WIDGET(widget)) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(widget));
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

GtkWindow* ActiveWindow() {
  GtkWindow* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l && !found; l = l->next) {
    GtkWindow* w = GTK_WINDOW(l->data);
    if (gtk_widget_get_visible(GTK_WIDGET(w)) && gtk_window_is_active(w)) found = w;
  }
  g_list_free(all);
  return found;
}

OwnerLink::OwnerLink(HWND owner, GtkWindow* dialog, bool disableOwner) {
  if (!owner) return;
  window_ = GtkWindowOf(owner);
  if (window_ && window_ != dialog) {
    // The reference keeps the owner alive until the destructor. The destructor restores
    // sensitivity only when disabled_ shows this link removed it, so an owner that was already
    // insensitive stays so.
    g_object_ref(window_);
    gtk_window_set_transient_for(dialog, window_);
    if (disableOwner && gtk_widget_get_sensitive(GTK_WIDGET(window_))) {
      gtk_widget_set_sensitive(GTK_WIDGET(window_), FALSE);
      disabled_ = true;
    }
    return;
  }
  window_ = nullptr;
  // A window of another program: only the stacking can be tied to it. An id that names no window
  // gives no foreign window.
  GdkDisplay* display = gdk_display_get_default();
  foreign_ = gdk_x11_window_foreign_new_for_display(display, x11::FromHwnd(owner));
  if (foreign_) {
    // Realizing creates the dialog's GdkWindow, which gtk_widget_get_window returns only after
    // realization.
    gtk_widget_realize(GTK_WIDGET(dialog));
    gdk_window_set_transient_for(gtk_widget_get_window(GTK_WIDGET(dialog)), foreign_);
  }
}

OwnerLink::~OwnerLink() {
  if (window_) {
    if (disabled_) gtk_widget_set_sensitive(GTK_WIDGET(window_), TRUE);
    // Presenting the owner hands the focus back to it; a hidden owner is not shown again.
    if (gtk_widget_get_visible(GTK_WIDGET(window_))) gtk_window_present(window_);
    g_object_unref(window_);
  }
  if (foreign_) g_object_unref(foreign_);
}

bool OwnerLink::Frame(GdkRectangle& out) const {
  GdkWindow* w = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : foreign_;
  if (!w) return false;
  gdk_window_get_frame_extents(w, &out);
  return out.width > 0 && out.height > 0;
}

GdkRectangle ScreenArea() {
  // This area is returned when there is no display or no monitor is found. Otherwise the monitor
  // under the pointer is preferred, then the primary monitor, then monitor 0.
  GdkRectangle area{0, 0, 1024, 768};
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return area;
  GdkMonitor* monitor = nullptr;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer) {
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    monitor = gdk_display_get_monitor_at_point(display, x, y);
  }
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) gdk_monitor_get_geometry(monitor, &area);
  return area;
}

void AddCss(GtkWidget* widget, const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context keeps its own reference to the provider, so the rules stay in force after
  // this reference is dropped.
  g_object_unref(provider);
}

// Each iteration may block until a source is ready, so done must be set by something this context
// dispatches, such as a signal handler.
void RunUntil(const bool& done) {
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace kvplat::gtk
