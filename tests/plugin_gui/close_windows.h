// Ends whatever windows are open, the way a user clicking their close boxes would.
#pragma once

namespace steelfolio::testing {

// From now on, every periodMs the default main loop closes each visible top-level GTK window
// (message boxes and dialogs alike) and counts them. Stop() ends it.
class WindowCloser {
 public:
  explicit WindowCloser(int periodMs = 300);
  ~WindowCloser();
  int closed() const { return closed_; }

 private:
  static int Tick(void* self);
  unsigned source_ = 0;
  int closed_ = 0;
};

}  // namespace steelfolio::testing
