// Not a test: saves a PNG of the input box and of a Yes/No/Cancel message box with an icon, the
// check box and a running countdown, as a person sees them. ui_screenshot <input.png> <msgbox.png>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kvlib/ui.h"

namespace {

struct Shot {
  const char* path;
  bool saved = false;
};

// The window with its frame when a window manager draws one.
gboolean Capture(gpointer data) {
  auto* shot = static_cast<Shot*>(data);
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l && !shot->saved; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (!gtk_widget_get_mapped(w)) continue;
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(w), &frame);
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), frame.x, frame.y,
                                                   frame.width, frame.height);
    shot->saved = pixels && gdk_pixbuf_save(pixels, shot->path, "png", nullptr, nullptr);
    if (pixels) g_object_unref(pixels);
    gtk_window_close(GTK_WINDOW(w));
  }
  g_list_free(all);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <input-box.png> <message-box.png>\n", argv[0]);
    return 2;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  // Texts in the ANSI code page (GBK): "请输入钢板的厚度（毫米）：", "钢板厚度", "12.5"
  Shot input{argv[1]};
  g_timeout_add(1500, Capture, &input);
  KvLib::UI::CInputBox box(nullptr);
  box.DoModal(
      "\xC7\xEB\xCA\xE4\xC8\xEB\xB8\xD6\xB0\xE5\xB5\xC4\xBA\xF1\xB6\xC8\xA3\xA8\xBA\xC1\xC3\xD7\xA3\xA9\xA3"
      "\xBA",
      "\xB8\xD6\xB0\xE5\xBA\xF1\xB6\xC8", "12.5", 0);

  // "目录已修改。是否保存对“热轧扁钢”的更改？", "钢材手册"
  Shot msg{argv[2]};
  g_timeout_add(1500, Capture, &msg);
  XMSGBOXPARAMS p;
  p.nTimeoutSeconds = 30;
  XMessageBox(nullptr,
              "\xC4\xBF\xC2\xBC\xD2\xD1\xD0\xDE\xB8\xC4\xA1\xA3\xCA\xC7\xB7\xF1\xB1\xA3\xB4\xE6\xB6\xD4\xA1"
              "\xB0\xC8\xC8"
              "\xD4\xFE\xB1\xE2\xB8\xD6\xA1\xB1\xB5\xC4\xB8\xFC\xB8\xC4\xA3\xBF",
              "\xB8\xD6\xB2\xC4\xCA\xD6\xB2\xE1", 3 | 0x20 | XMB_DONOTASKAGAIN | XMB_NOSOUND, &p);

  if (!input.saved || !msg.saved) {
    std::fprintf(stderr, "a dialog could not be captured\n");
    return 1;
  }
  std::printf("%s\n%s\n", argv[1], argv[2]);
  return 0;
}
