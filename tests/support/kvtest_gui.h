// Helpers shared by the GUI tests (under Xvfb): pumping the main loop, acting inside a modal
// loop, finding GTK windows and widgets, answering message boxes, closing windows.
//
// kvtest_gui_main.cpp is the main of such a test: it starts wxWidgets once for the run and turns a
// failed wx assertion into a test failure.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace kvtest::gui {

// Lets pending events, timers and idle work of the default main loop run for about ms.
void Pump(int ms = 50);
// Pumps until done() holds or timeoutMs passes; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs steps once from the main loop after delayMs, that is inside whatever modal loop runs by
// then (a dialog's DoModal). The destructor drops it when it has not run.
class Later {
 public:
  explicit Later(std::function<void()> steps, int delayMs = 20);
  ~Later();
  Later(const Later&) = delete;
  Later& operator=(const Later&) = delete;
  bool ran() const { return ran_; }

 private:
  static int Run(void* self);
  std::function<void()> steps_;
  unsigned source_ = 0;
  bool ran_ = false;
};

// The visible top-level GTK windows, and the one whose title is utf8Title (null when none).
std::vector<GtkWindow*> VisibleWindows();
GtkWindow* FindWindowTitled(const std::string& utf8Title);
// The widget under root (root included) named `name` (gtk_widget_set_name), or the first one of
// the given type when name is null; null when none.
GtkWidget* FindWidget(GtkWidget* root, const char* name, GType type = G_TYPE_INVALID);

// While it lives, answers every message box (GtkMessageDialog) that opens with its default
// response and keeps its text.
class MessageBoxCatcher {
 public:
  explicit MessageBoxCatcher(int periodMs = 50);
  ~MessageBoxCatcher();
  MessageBoxCatcher(const MessageBoxCatcher&) = delete;
  MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  static int Tick(void* self);
  unsigned source_ = 0;
  std::vector<std::string> texts_;
};

// While it lives, closes every visible top-level window every periodMs, the way a user clicking
// their close boxes would, and counts them.
class WindowCloser {
 public:
  explicit WindowCloser(int periodMs = 300);
  ~WindowCloser();
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;
  int closed() const { return closed_; }

 private:
  static int Tick(void* self);
  unsigned source_ = 0;
  int closed_ = 0;
};

// Fails the test and closes every window when the test is still running after timeoutMs.
class Watchdog {
 public:
  explicit Watchdog(int timeoutMs = 20000);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  static int Fire(void* self);
  unsigned source_ = 0;
  int timeoutMs_;
};

}  // namespace kvtest::gui
