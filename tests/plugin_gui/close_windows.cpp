/*
 * The constructor registers Tick as a repeating GLib timeout with this object as its data, and the
 * destructor removes that source, so Tick never runs against a destroyed closer.
 */
#include "close_windows.h"

#include <gtk/gtk.h>

namespace steelfolio::testing {

WindowCloser::WindowCloser(int periodMs) {
  source_ = g_timeout_add(static_cast<guint>(periodMs), Tick, this);
}

WindowCloser::~WindowCloser() {
  if (source_) g_source_remove(source_);
}

int WindowCloser::Tick(void* self) {
  auto* closer = static_cast<WindowCloser*>(self);
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    // Hidden windows and popup-type windows such as menus and tooltips are left alone.
    if (gtk_widget_get_visible(GTK_WIDGET(window)) &&
        gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL) {
      gtk_window_close(window);
      ++closer->closed_;
    }
  }
  g_list_free(windows);
  return G_SOURCE_CONTINUE;
}

}  // namespace steelfolio::testing
