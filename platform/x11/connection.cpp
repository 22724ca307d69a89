// The display connection and its error trap.
#include "connection.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace kvplat::x11 {
namespace {

// Connections of this layer that are open, each with its "an error happened" flag.
std::mutex g_mutex;
std::vector<std::pair<Display*, bool>> g_open;
XErrorHandler g_previous = nullptr;

// Set while an error is handed on: another copy of this layer in the process may have chained to
// us as we to it, and the error must not go round between the two for ever.
thread_local bool t_handingOn = false;

int OnError(Display* dpy, XErrorEvent* ev) {
  if (t_handingOn) return 0;
  XErrorHandler previous;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& [d, failed] : g_open) {
      if (d == dpy) {
        failed = true;
        return 0;
      }
    }
    previous = g_previous;
  }
  if (!previous) return 0;
  t_handingOn = true;
  int result = previous(dpy, ev);
  t_handingOn = false;
  return result;
}

}  // namespace

Connection::Connection() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return;
  dpy_ = XOpenDisplay(name);
  if (!dpy_) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_open.emplace_back(dpy_, false);
  // A toolkit may have put its own handler in since: take over again, handing on what is not ours.
  XErrorHandler old = XSetErrorHandler(OnError);
  if (old != OnError) g_previous = old;
}

Connection::~Connection() {
  if (!dpy_) return;
  XSync(dpy_, False);  // errors of the last requests arrive while the trap still knows dpy_
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_open.erase(std::remove_if(g_open.begin(), g_open.end(),
                                [this](const auto& e) { return e.first == dpy_; }),
                 g_open.end());
  }
  XCloseDisplay(dpy_);
}

bool Connection::Sync() {
  XSync(dpy_, False);
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& [d, failed] : g_open) {
    if (d == dpy_) {
      bool ok = !failed;
      failed = false;
      return ok;
    }
  }
  return false;
}

std::vector<unsigned long> Connection::Cardinals(Window w, Atom property, Atom type) const {
  std::vector<unsigned long> out;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, w, property, 0, 0x10000, False, type, &actualType, &format, &count,
                         &after, &data) != Success)
    return out;
  if (data && actualType == type && format == 32) {
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

bool Connection::Bytes(Window w, Atom property, Atom type, std::string& out) const {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, w, property, 0, 0x10000, False, type, &actualType, &format, &count,
                         &after, &data) != Success)
    return false;
  bool ok = data && actualType == type && format == 8;
  if (ok) out.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return ok;
}

}  // namespace kvplat::x11
