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

// The connection a thread keeps, with the display name it was opened for.
struct ThreadConnection {
  std::string name;
  Display* dpy = nullptr;
  bool broken = false;

  ~ThreadConnection() { Close(); }
  void Close() {
    if (!dpy) return;
    if (!broken) XSync(dpy, False);  // late errors still find the trap
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_open.erase(
          std::remove_if(g_open.begin(), g_open.end(), [this](const auto& e) { return e.first == dpy; }),
          g_open.end());
    }
    XCloseDisplay(dpy);
    dpy = nullptr;
    broken = false;
  }
};

thread_local ThreadConnection t_connection;

// The server went away: the connection is dropped at its next use instead of ending the process.
void OnIoErrorExit(Display*, void* data) { static_cast<ThreadConnection*>(data)->broken = true; }

}  // namespace

Connection::Connection() {
  ThreadConnection& tc = t_connection;
  const char* name = std::getenv("DISPLAY");
  if (tc.dpy && (tc.broken || !name || tc.name != name)) tc.Close();
  if (!name || !*name) return;
  if (!tc.dpy) {
    tc.dpy = XOpenDisplay(name);
    if (!tc.dpy) return;
    tc.name = name;
    XSetIOErrorExitHandler(tc.dpy, OnIoErrorExit, &tc);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_open.emplace_back(tc.dpy, false);
    // A toolkit may have put its own handler in since: take over again, handing on what is not ours.
    XErrorHandler old = XSetErrorHandler(OnError);
    if (old != OnError) g_previous = old;
  }
  dpy_ = tc.dpy;
  // Each operation makes its own Connection: errors of earlier ones are not its failures.
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& [d, failed] : g_open)
    if (d == dpy_) failed = false;
}

bool Connection::Sync() {
  XSync(dpy_, False);
  if (t_connection.broken) return false;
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
  if (XGetWindowProperty(dpy_, w, property, 0, 0x10000, False, type, &actualType, &format, &count, &after,
                         &data) != Success)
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
  if (XGetWindowProperty(dpy_, w, property, 0, 0x10000, False, type, &actualType, &format, &count, &after,
                         &data) != Success)
    return false;
  bool ok = data && actualType == type && format == 8;
  if (ok) out.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return ok;
}

}  // namespace kvplat::x11
