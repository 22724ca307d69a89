/*
 * Runs the GLib default main context from test code and acts on the visible GTK top-level windows.
 * Pump and WaitUntil dispatch pending sources in short slices, while Later, MessageBoxCatcher,
 * WindowCloser and Watchdog each register a timeout source with g_timeout_add and pass `this` as
 * its data, so each object must outlive its source. Their callbacks only run while something
 * iterates the main context, such as Pump or a dialog's modal loop. Each destructor removes the
 * source if it is still registered.
 */
#include "kvtest_gui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kvtest::gui {

void Pump(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    // Dispatches without blocking until nothing is ready. The short sleep keeps the loop from
    // spinning, and do-while gives at least one pass even with ms 0.
    while (g_main_context_iteration(nullptr, FALSE)) {}
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < until);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // done() is checked before the deadline, so a condition that already holds returns true even
  // with a timeout of 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    Pump(10);
  }
  return true;
}

Later::Later(std::function<void()> steps, int delayMs) : steps_(std::move(steps)) {
  source_ = g_timeout_add(static_cast<guint>(delayMs), Run, this);
}

Later::~Later() {
  if (source_) g_source_remove(source_);
}

int Later::Run(void* self) {
  auto* later = static_cast<Later*>(self);
  // Cleared before the steps run because G_SOURCE_REMOVE makes GLib drop the source, and the
  // destructor must not remove it a second time.
  later->source_ = 0;
  later->ran_ = true;
  later->steps_();
  return G_SOURCE_REMOVE;
}

std::vector<GtkWindow*> VisibleWindows() {
  std::vector<GtkWindow*> out;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    if (gtk_widget_get_visible(GTK_WIDGET(window)) &&
        gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL)
      out.push_back(window);
  }
  // Frees only the list cells; the windows themselves are not released here.
  g_list_free(windows);
  return out;
}

GtkWindow* FindWindowTitled(const std::string& utf8Title) {
  for (GtkWindow* window : VisibleWindows()) {
    const char* title = gtk_window_get_title(window);
    if (title != nullptr && utf8Title == title) return window;
  }
  return nullptr;
}

GtkWidget* FindWidget(GtkWidget* root, const char* name, GType type) {
  if (root == nullptr) return nullptr;
  // A null name matches any widget, and G_TYPE_INVALID matches any type.
  const bool nameMatches = name == nullptr || std::string(gtk_widget_get_name(root)) == name;
  const bool typeMatches = type == G_TYPE_INVALID || G_TYPE_CHECK_INSTANCE_TYPE(root, type);
  if (nameMatches && typeMatches) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  // Depth-first over the children; the loop stops at the first match, so the earliest match in
  // child order wins.
  for (GList* c = children; c && !found; c = c->next) found = FindWidget(GTK_WIDGET(c->data), name, type);
  g_list_free(children);
  return found;
}

MessageBoxCatcher::MessageBoxCatcher(int periodMs) {
  source_ = g_timeout_add(static_cast<guint>(periodMs), Tick, this);
}

MessageBoxCatcher::~MessageBoxCatcher() {
  if (source_) g_source_remove(source_);
}

int MessageBoxCatcher::Tick(void* self) {
  auto* catcher = static_cast<MessageBoxCatcher*>(self);
  for (GtkWindow* window : VisibleWindows()) {
    if (!GTK_IS_MESSAGE_DIALOG(window)) continue;
    gchar* text = nullptr;
    g_object_get(window, "text", &text, nullptr);
    catcher->texts_.push_back(text != nullptr ? text : "");
    g_free(text);
    // Each tick keeps the text of every visible message dialog and answers it with
    // GTK_RESPONSE_OK.
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
  }
  // Keeps polling until the destructor removes the source.
  return G_SOURCE_CONTINUE;
}

WindowCloser::WindowCloser(int periodMs) {
  source_ = g_timeout_add(static_cast<guint>(periodMs), Tick, this);
}

WindowCloser::~WindowCloser() {
  if (source_) g_source_remove(source_);
}

int WindowCloser::Tick(void* self) {
  auto* closer = static_cast<WindowCloser*>(self);
  for (GtkWindow* window : VisibleWindows()) {
    gtk_window_close(window);
    ++closer->closed_;
  }
  return G_SOURCE_CONTINUE;
}

Watchdog::Watchdog(int timeoutMs) : timeoutMs_(timeoutMs) {
  source_ = g_timeout_add(static_cast<guint>(timeoutMs), Fire, this);
}

Watchdog::~Watchdog() {
  if (source_) g_source_remove(source_);
}

int Watchdog::Fire(void* self) {
  auto* dog = static_cast<Watchdog*>(self);
  ADD_FAILURE() << "windows were still open after " << dog->timeoutMs_ << " ms";
  for (GtkWindow* window : VisibleWindows()) gtk_window_close(window);
  // Fires again every timeoutMs while the watchdog lives, adding another failure each time.
  return G_SOURCE_CONTINUE;
}

}  // namespace kvtest::gui
