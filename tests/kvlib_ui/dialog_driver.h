// Drives the library's dialogs from inside their own modal loop: waits for a dialog to be shown,
// then sends it real X input (XTest) as a person would, and ends it if a test hangs.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace kvui_test {

// OnDialog: from construction on, the first visible top-level window that did not exist before
// gets step(window) once it is mapped and focused. A dialog still open after timeoutMs is closed
// and fails the test.
class OnDialog {
 public:
  explicit OnDialog(std::function<void(GtkWindow*)> step, int timeoutMs = 15000);
  ~OnDialog();
  OnDialog(const OnDialog&) = delete;
  OnDialog& operator=(const OnDialog&) = delete;
  bool ran() const { return ran_; }

 private:
  static gboolean Poll(gpointer self);
  std::function<void(GtkWindow*)> step_;
  std::vector<GtkWindow*> before_;
  gint64 deadline_;
  guint source_ = 0;
  bool ran_ = false;
};

// Key strokes through XTest: a key symbol, optionally with Control held.
void PressKey(unsigned keysym, bool control = false);
// Types ASCII text through XTest, on the platform layer's own connection.
void TypeText(const std::string& ascii);
// Moves the pointer to the middle of widget and clicks the left button.
void Click(GtkWidget* widget);
// Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
void CloseLikeWindowManager(GtkWindow* window);
// Runs the default main loop for ms milliseconds (input and timers are processed meanwhile).
void Pump(int ms);

// Widgets of a dialog, found by type in its tree.
std::vector<GtkWidget*> Find(GtkWindow* window, GType type);
// The button whose label, '_' removed, starts with caption.
GtkWidget* ButtonLabelled(GtkWindow* window, const std::string& caption);

}  // namespace kvui_test
