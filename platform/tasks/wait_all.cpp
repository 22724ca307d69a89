// Waiting for several handles at once, all of them signalled together.
#include <poll.h>
#include <time.h>

#include <cerrno>
#include <vector>

#include "kvplat/tasks.h"

namespace kvplat {
namespace {

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

int WaitForAllObjects(const HANDLE* handles, size_t count, uint32_t timeoutMs) {
  if (count == 0) return 1;
  if (!handles) return -1;
  std::vector<Waitable*> objects;
  for (size_t i = 0; i < count; ++i) {
    Waitable* w = WaitableFromHandle(handles[i]);
    if (!w) return -1;
    objects.push_back(w);
  }
  const int64_t start = NowMs();
  std::vector<pollfd> fds(count);
  for (;;) {
    int wait = -1;
    if (timeoutMs != kInfinite) {
      int64_t left = static_cast<int64_t>(timeoutMs) - (NowMs() - start);
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    // Which objects are signalled now?
    for (size_t i = 0; i < count; ++i) fds[i] = pollfd{objects[i]->PollFd(), POLLIN, 0};
    int n = poll(fds.data(), fds.size(), 0);
    if (n < 0 && errno != EINTR) return -1;
    for (const pollfd& p : fds)
      if (p.revents & (POLLERR | POLLNVAL)) return -1;
    if (n == static_cast<int>(count)) {
      // All signalled: take them together. One taken away by another waiter in between means
      // waiting on; what this wait took already is not given back, as with any wait that races.
      bool all = true;
      for (Waitable* w : objects) all = w->Acquire() && all;
      if (all) return 1;
      continue;
    }
    if (wait == 0) return 0;
    // Sleep until one of those not yet signalled changes, or the time is up.
    std::vector<pollfd> pending;
    for (const pollfd& p : fds)
      if (!(p.revents & POLLIN)) pending.push_back(pollfd{p.fd, POLLIN, 0});
    if (poll(pending.data(), pending.size(), wait) < 0 && errno != EINTR) return -1;
  }
}

}  // namespace kvplat
