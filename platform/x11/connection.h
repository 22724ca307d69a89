// The thread's connection to the display, and the trap that keeps X errors on it from ending the
// process. The only header of the layer that includes Xlib.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace kvplat::x11 {

// The calling thread's connection to $DISPLAY (none when it is unset or cannot be opened). It is
// opened on first use and kept for the thread's later calls, since opening a connection costs a
// server round trip or more; a change of $DISPLAY or a broken connection opens a new one. X errors
// on it are recorded instead of reaching the default handler, which would end the process; errors
// on other connections go to the handler that was there before.
class Connection {
 public:
  Connection();
  ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  explicit operator bool() const { return dpy_ != nullptr; }
  Display* dpy() const { return dpy_; }
  Window root() const { return DefaultRootWindow(dpy_); }
  Atom atom(const char* name) const { return XInternAtom(dpy_, name, False); }

  // Waits until the server has handled every request sent so far; true when none of the requests
  // of this operation (since the object was made, or the last Sync) failed.
  bool Sync();

  // A property of `format` 32 as a list of values (Xlib hands them over as longs); empty when the
  // window or the property is missing or has another type or format.
  std::vector<unsigned long> Cardinals(Window w, Atom property, Atom type) const;
  // A property of format 8 as bytes; false when missing or of another type.
  bool Bytes(Window w, Atom property, Atom type, std::string& out) const;

 private:
  Display* dpy_ = nullptr;
};

}  // namespace kvplat::x11
