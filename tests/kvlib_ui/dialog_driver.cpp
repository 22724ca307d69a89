/*
 * Helpers for GUI tests that wait for a newly shown GTK top-level window and feed it synthetic X
 * input. OnDialog keeps a referenced snapshot of the top-levels that exist when it is built. A 50
 * ms GLib timer then looks for a mapped window outside that snapshot, asks the platform layer to
 * focus it, and runs the test's step once GTK reports it active. The timer keeps running
 * afterwards, and at the deadline it closes any dialog still open and records a failure. PressKey,
 * Click and CloseLikeWindowManager write to GDK's own X connection and flush it, but the events
 * only take effect when a main loop runs: either the dialog's modal loop or Pump.
 */
#include "dialog_driver.h"

// gtest before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include "kvplat/x11.h"

#include <algorithm>

namespace kvui_test {
namespace {

Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// GTK does not reference the windows in this list, so these pointers are only good while the
// windows live; HeldToplevels adds the references.
std::vector<GtkWindow*> Toplevels() {
  std::vector<GtkWindow*> out;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) out.push_back(GTK_WINDOW(l->data));
  g_list_free(all);
  return out;
}

// The windows that were there before, held so that a new window cannot reuse their addresses.
std::vector<GtkWindow*> HeldToplevels() {
  std::vector<GtkWindow*> out = Toplevels();
  for (GtkWindow* w : out) g_object_ref(w);
  return out;
}

// Depth-first, parent before children, so results come in tree order; Find(...).at(0) therefore
// means the first widget of that type in this order.
void Collect(GtkWidget* w, GType type, std::vector<GtkWidget*>& out) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(w, type)) out.push_back(w);
  if (GTK_IS_CONTAINER(w)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c; c = c->next) Collect(GTK_WIDGET(c->data), type, out);
    g_list_free(children);
  }
}

// One-shot timeout for Pump: it sets the caller's flag, and returning G_SOURCE_REMOVE stops it
// from firing again.
gboolean Quit(gpointer done) {
  *static_cast<bool*>(done) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

// before_ is filled before the timer starts, so any window opened after construction counts as
// new. The timeout is turned into microseconds to match g_get_monotonic_time, e.g. 15000 ms
// becomes 15,000,000 µs.
OnDialog::OnDialog(std::function<void(GtkWindow*)> step, int timeoutMs)
    : step_(std::move(step)),
      before_(HeldToplevels()),
      deadline_(g_get_monotonic_time() + timeoutMs * 1000LL) {
  source_ = g_timeout_add(50, Poll, this);
}

// Removing the source keeps Poll from running with a dangling this. source_ is already 0 when Poll
// removed itself at the deadline, so the source is never removed twice.
OnDialog::~OnDialog() {
  if (source_) g_source_remove(source_);
  for (GtkWindow* w : before_) g_object_unref(w);
}

gboolean OnDialog::Poll(gpointer data) {
  auto* self = static_cast<OnDialog*>(data);
  GtkWindow* dialog = nullptr;
  // If several new windows are mapped, the last one in list order is chosen.
  for (GtkWindow* w : Toplevels()) {
    if (std::find(self->before_.begin(), self->before_.end(), w) != self->before_.end()) continue;
    if (gtk_widget_get_mapped(GTK_WIDGET(w))) dialog = w;
  }
  // The deadline is checked before ran_, so a dialog that the step failed to end is still closed
  // and reported.
  if (g_get_monotonic_time() > self->deadline_) {
    ADD_FAILURE() << "the dialog was still open at the end of the test's time";
    if (dialog) gtk_window_close(dialog);
    self->source_ = 0;
    return G_SOURCE_REMOVE;
  }
  if (self->ran_ || !dialog) return G_SOURCE_CONTINUE;
  // Keyboard input goes to the focused window; without a window manager nobody else gives it focus.
  (void)kvplat::x11::ActivateWindow(GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(dialog))));
  // Focus may only arrive on a later tick, so the step waits until GTK reports the window active
  // instead of acting right after the request.
  if (!gtk_window_is_active(dialog)) return G_SOURCE_CONTINUE;
  self->ran_ = true;
  self->step_(dialog);
  return G_SOURCE_CONTINUE;  // keeps watching the time
}

// Control is pressed before the key and released after it, so the key arrives with the modifier
// held; XFlush sends the events right away.
void PressKey(unsigned keysym, bool control) {
  Display* d = XDisplay();
  KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  KeyCode key = XKeysymToKeycode(d, keysym);
  if (control) XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(d, key, True, CurrentTime);
  XTestFakeKeyEvent(d, key, False, CurrentTime);
  if (control) XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  XFlush(d);
}

void TypeText(const std::string& ascii) {
  std::vector<kvplat::x11::KeyStroke> strokes;
  // Each byte becomes a keysym of the same value, which for ASCII is the matching Latin-1 keysym;
  // the expectation checks that every stroke was sent.
  for (char c : ascii) strokes.push_back({static_cast<unsigned long>(static_cast<unsigned char>(c)), false});
  EXPECT_EQ(kvplat::x11::StrikeKeys(strokes), static_cast<int>(strokes.size()));
}

void Click(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, ox = 0, oy = 0;
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  // The centre of the widget in top-level coordinates, plus the top-level's screen origin, gives
  // the absolute point XTest needs; button 1 press then release is a left click.
  gtk_widget_translate_coordinates(widget, top, a.width / 2, a.height / 2, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  Display* d = XDisplay();
  XTestFakeMotionEvent(d, -1, ox + x, oy + y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
}

// Builds the ClientMessage a window manager sends for the close box: type WM_PROTOCOLS with
// WM_DELETE_WINDOW in the first data word, sent straight to the window.
void CloseLikeWindowManager(GtkWindow* window) {
  Display* d = XDisplay();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window)));
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XFlush(d);
}

// Iterating the default context, rather than sleeping, lets the dialog's timers and input handlers
// run. Each iteration blocks until some source fires, and the one-shot timeout makes sure one does
// after ms, so done, which lives on this frame, is set before return.
void Pump(int ms) {
  bool done = false;
  g_timeout_add(static_cast<guint>(ms), Quit, &done);
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

std::vector<GtkWidget*> Find(GtkWindow* window, GType type) {
  std::vector<GtkWidget*> out;
  Collect(GTK_WIDGET(window), type, out);
  return out;
}

// Mnemonic underscores are stripped and rfind at 0 tests for a prefix. For example, "确定(_O)"
// becomes "确定(O)", which matches "确定". Returns the first match in tree order, or null.
GtkWidget* ButtonLabelled(GtkWindow* window, const std::string& caption) {
  for (GtkWidget* b : Find(window, GTK_TYPE_BUTTON)) {
    const char* label = gtk_button_get_label(GTK_BUTTON(b));
    if (!label) continue;
    std::string plain;
    for (const char* p = label; *p; ++p)
      if (*p != '_') plain += *p;
    if (plain.rfind(caption, 0) == 0) return b;
  }
  return nullptr;
}

}  // namespace kvui_test
