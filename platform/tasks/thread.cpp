// Threads whose handle is signalled when their function returns.
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <future>
#include <memory>
#include <thread>

#include "kvplat/tasks.h"

namespace kvplat {
namespace {

// Shared by the handle and the running thread, so that either may go first.
struct ThreadState {
  explicit ThreadState(int fd) : endFd(fd) {}
  ~ThreadState() { close(endFd); }
  int endFd;  // an eventfd written once when the function has returned
};

class ThreadWaitable final : public Waitable {
 public:
  explicit ThreadWaitable(std::shared_ptr<ThreadState> s) : state_(std::move(s)) {}
  int PollFd() const override { return state_->endFd; }
  bool Acquire() override { return true; }  // an ended thread stays ended

 private:
  std::shared_ptr<ThreadState> state_;
};

}  // namespace

HANDLE CreateThread(void (*fn)(void* arg), void* arg, DWORD* threadId) {
  if (!fn) return nullptr;
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return nullptr;
  auto state = std::make_shared<ThreadState>(fd);
  std::promise<DWORD> id;
  std::future<DWORD> idReady = id.get_future();
  try {
    std::thread([state, fn, arg, id = std::move(id)]() mutable {
      id.set_value(static_cast<DWORD>(gettid()));
      fn(arg);
      uint64_t one = 1;
      ssize_t n = write(state->endFd, &one, sizeof one);
      (void)n;
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  DWORD tid = idReady.get();
  if (threadId) *threadId = tid;
  return RegisterWaitable(new ThreadWaitable(state));
}

}  // namespace kvplat
