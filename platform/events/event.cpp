// Handle table, the eventfd-based event object and the plain wait.
#include "kvplat/event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_set>

namespace kvplat {
namespace {

// Guards the handle table, and every event Set or Reset, so that no close can delete an object in
// use.
std::mutex g_mutex;
std::unordered_set<Waitable*>& Table() {
  static auto* table = new std::unordered_set<Waitable*>;  // outlives every static destructor
  return *table;
}

// A nonzero eventfd counter means signalled. A manual-reset Acquire only looks, leaving the
// counter for every waiter. An auto-reset Acquire reads, which zeroes the whole counter, so one
// waiter gets through.
class Event final : public Waitable {
 public:
  Event(int fd, bool manual) : fd_(fd), manual_(manual) {}
  ~Event() override { close(fd_); }
  int PollFd() const override { return fd_; }
  bool Acquire() override {
    if (manual_) return Readable();
    uint64_t v;
    return read(fd_, &v, sizeof v) == static_cast<ssize_t>(sizeof v);  // one waiter wins the read
  }
  void Set() {
    uint64_t one = 1;
    // The counter only stops at its maximum, far beyond any number of sets.
    ssize_t n = write(fd_, &one, sizeof one);
    (void)n;
  }
  void Reset() {
    uint64_t v;
    ssize_t n = read(fd_, &v, sizeof v);  // non-blocking: nothing to drain is fine
    (void)n;
  }

 private:
  bool Readable() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
  }
  int fd_;
  bool manual_;
};

// The clock is monotonic, so changes to the wall clock neither stretch nor cut a wait.
int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

// The handle is the object's own address. Membership in the table is what marks it live, and
// inserting the same pointer twice is harmless.
HANDLE RegisterWaitable(Waitable* w) {
  if (!w) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  Table().insert(w);
  return static_cast<HANDLE>(w);
}

Waitable* WaitableFromHandle(HANDLE h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Table().find(static_cast<Waitable*>(h));
  return it == Table().end() ? nullptr : *it;
}

// The entry is erased under the lock and deleted after it, so no later lookup can find a freed
// object.
bool CloseHandle(HANDLE h) {
  Waitable* w = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Table().find(static_cast<Waitable*>(h));
    if (!h || it == Table().end()) return false;
    w = *it;
    Table().erase(it);
  }
  delete w;
  return true;
}

HANDLE CreateEvent(bool manualReset, bool initialState) {
  // Without EFD_NONBLOCK, the reads in Acquire and Reset would block on a zero counter instead of
  // failing at once.
  int fd = eventfd(initialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return nullptr;
  return RegisterWaitable(new Event(fd, manualReset));
}

// The event behind a live handle; the caller holds g_mutex, so that no close can race the use.
static Event* LockedEvent(HANDLE h) {
  auto it = Table().find(static_cast<Waitable*>(h));
  return it == Table().end() ? nullptr : dynamic_cast<Event*>(*it);
}

bool SetEvent(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Event* e = LockedEvent(h);
  if (!e) return false;
  e->Set();
  return true;
}

bool ResetEvent(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Event* e = LockedEvent(h);
  if (!e) return false;
  e->Reset();
  return true;
}

int WaitForObject(HANDLE h, uint32_t timeoutMs) {
  Waitable* w = WaitableFromHandle(h);
  if (!w) return -1;
  int64_t start = NowMs();
  for (;;) {
    int wait = -1;
    if (timeoutMs != kInfinite) {
      // The time left is recomputed each round. With a 50 ms timeout, if another waiter won the
      // read at 20 ms, the next poll waits 30 ms.
      int64_t left = static_cast<int64_t>(timeoutMs) - (NowMs() - start);
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd p{w->PollFd(), POLLIN, 0};
    int n = poll(&p, 1, wait);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 1 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return -1;
    // When the fd is readable but Acquire loses the read to another waiter, the loop polls again.
    if (n == 1 && (p.revents & POLLIN) && w->Acquire()) return 1;
    // A timeout is reported only after a zero-length poll, so a poll that returns early through
    // millisecond rounding is retried.
    if (n == 0 && wait == 0) return 0;
  }
}

}  // namespace kvplat
