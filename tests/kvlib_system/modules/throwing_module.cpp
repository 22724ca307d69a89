// A module for the library manager's tests: an initialisation and a termination function that
// leave a trace, and initialisation functions that fail by throwing each kind of value. Each sets
// the thread's last-error code (errno) to 13 first, so the message's code is known.
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// The trace lives in the process environment, which the test reads without this module.
void Trace(const char* step) {
  const char* old = std::getenv("KVSYS_TRACE");
  std::string t = old ? old : "";
  t += step;
  setenv("KVSYS_TRACE", t.c_str(), 1);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void Init() { Trace("init;"); }
__attribute__((visibility("default"))) void Term() { Trace("term;"); }

__attribute__((visibility("default"))) void ThrowStd() {
  errno = 13;
  throw std::runtime_error("state is bad");
}
__attribute__((visibility("default"))) void ThrowNarrow() {
  errno = 13;
  throw "narrow \xD6\xD0\xCE\xC4";  // GBK text, as the program's narrow text is
}
__attribute__((visibility("default"))) void ThrowWide() {
  errno = 13;
  throw L"wide 中文";
}
__attribute__((visibility("default"))) void ThrowInt() {
  errno = 13;
  throw 42;
}
__attribute__((visibility("default"))) void ThrowEmpty() {
  errno = 13;
  throw "";
}
__attribute__((visibility("default"))) void TermThrows() {
  Trace("term;");
  errno = 13;
  throw std::logic_error("cannot stop");
}

}  // extern "C"
