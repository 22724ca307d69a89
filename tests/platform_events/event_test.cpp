// Event objects: reset kinds, time-outs, waking from another thread, dead handles.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "kvplat/event.h"

namespace {

using Clock = std::chrono::steady_clock;

// The count is in whole milliseconds and truncated, so the 60 ms time-out below is checked against
// 59.
long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  // A wait returns 1 when the event is signalled, 0 on a time-out and -1 on a bad handle; a
  // manual-reset event stays set across waits.
  HANDLE e = kvplat::CreateEvent(true, true);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(kvplat::WaitForObject(e, 0), 1);
  EXPECT_EQ(kvplat::WaitForObject(e, 0), 1);
  EXPECT_TRUE(kvplat::ResetEvent(e));
  EXPECT_EQ(kvplat::WaitForObject(e, 0), 0);
  EXPECT_TRUE(kvplat::SetEvent(e));
  EXPECT_TRUE(kvplat::SetEvent(e));
  EXPECT_TRUE(kvplat::ResetEvent(e));  // one reset undoes any number of sets
  EXPECT_EQ(kvplat::WaitForObject(e, 0), 0);
  EXPECT_TRUE(kvplat::CloseHandle(e));
}

TEST(Event, AutoResetReleasesOneWait) {
  // The first argument chooses manual reset and the second the initial state.
  HANDLE e = kvplat::CreateEvent(false, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(kvplat::WaitForObject(e, 0), 0);
  kvplat::SetEvent(e);
  EXPECT_EQ(kvplat::WaitForObject(e, 0), 1);
  // A successful wait uses up the signal, so the next wait times out.
  EXPECT_EQ(kvplat::WaitForObject(e, 0), 0);
  kvplat::CloseHandle(e);
}

TEST(Event, TimeOutAndWakeFromAnotherThread) {
  HANDLE e = kvplat::CreateEvent(false, false);
  auto t0 = Clock::now();
  EXPECT_EQ(kvplat::WaitForObject(e, 60), 0);
  EXPECT_GE(MsSince(t0), 59);

  // Two waiters, one set: exactly one is released, the other times out.
  std::atomic<int> released{0};
  auto waiter = [&] { released += kvplat::WaitForObject(e, 300); };
  std::thread a(waiter), b(waiter);
  // The sleep gives both waiters time to block before the set; even if the set came first, an
  // auto-reset event would let only one through.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  kvplat::SetEvent(e);
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 1);

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kvplat::SetEvent(e);
  });
  t0 = Clock::now();
  EXPECT_EQ(kvplat::WaitForObject(e, kvplat::kInfinite), 1);
  // The bound is only a loose upper limit for a wake that should take about 30 ms.
  EXPECT_LT(MsSince(t0), 5000);
  setter.join();
  kvplat::CloseHandle(e);
}

TEST(Event, DeadOrForeignHandlesFail) {
  HANDLE e = kvplat::CreateEvent(true, true);
  ASSERT_TRUE(kvplat::CloseHandle(e));
  // After the close, the same pointer is a dead handle, and every call on it fails.
  EXPECT_FALSE(kvplat::CloseHandle(e));
  EXPECT_FALSE(kvplat::SetEvent(e));
  EXPECT_FALSE(kvplat::ResetEvent(e));
  EXPECT_EQ(kvplat::WaitForObject(e, 0), -1);
  int local = 0;
  // A pointer that never came from CreateEvent is refused as well.
  EXPECT_EQ(kvplat::WaitForObject(&local, 0), -1);
  EXPECT_EQ(kvplat::WaitForObject(nullptr, 0), -1);
  EXPECT_EQ(kvplat::WaitableFromHandle(nullptr), nullptr);
}

}  // namespace
