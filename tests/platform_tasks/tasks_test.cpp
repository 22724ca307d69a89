// Thread and process handles of the layer, and waiting for several handles together.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "kvplat/tasks.h"

namespace {

TEST(WaitForAllObjects, TakesNothingUntilAllAreSignalled) {
  // The shown results are 0 for a timeout, 1 when every handle is signalled and -1 for an unknown
  // handle.
  HANDLE a = kvplat::CreateEvent(false, true);  // automatic reset, set
  HANDLE b = kvplat::CreateEvent(false, false);
  HANDLE both[] = {a, b};
  EXPECT_EQ(kvplat::WaitForAllObjects(both, 2, 30), 0);
  EXPECT_EQ(kvplat::WaitForObject(a, 0), 1);  // a kept its signal through the failed wait
  // The zero-timeout check above took a's signal, since a resets automatically, so it is set again
  // before the next wait.
  EXPECT_TRUE(kvplat::SetEvent(a));

  // b is set after 50 ms. The 10-second wait then takes both signals in one step.
  std::thread setter([b] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kvplat::SetEvent(b);
  });
  EXPECT_EQ(kvplat::WaitForAllObjects(both, 2, 10000), 1);
  setter.join();
  EXPECT_EQ(kvplat::WaitForObject(a, 0), 0);  // both taken together
  EXPECT_EQ(kvplat::WaitForObject(b, 0), 0);

  // An empty set counts as all signalled at once.
  EXPECT_EQ(kvplat::WaitForAllObjects(nullptr, 0, 0), 1);
  HANDLE dead[] = {a, reinterpret_cast<HANDLE>(0x1234)};
  // 0x1234 was never returned as a handle, so the whole wait fails with -1 instead of timing out.
  EXPECT_EQ(kvplat::WaitForAllObjects(dead, 2, 0), -1);
  kvplat::CloseHandle(a);
  kvplat::CloseHandle(b);
}

TEST(ProcessHandle, OpenedProcessIsWaitableButNeverReapedOrKilledAsAThread) {
  // pid 0 and a pid with no process behind it both give a null handle.
  EXPECT_EQ(kvplat::OpenProcess(0), nullptr);
  EXPECT_EQ(kvplat::OpenProcess(0x7FFFFFF0), nullptr);
  HANDLE self = kvplat::OpenProcess(static_cast<DWORD>(getpid()));
  ASSERT_NE(self, nullptr);
  // The current process is still running, so a zero-timeout wait times out.
  EXPECT_EQ(kvplat::WaitForAllObjects(&self, 1, 0), 0);  // running
  int status = 0;
  // An opened process that is not this process's child gives no exit status.
  EXPECT_FALSE(kvplat::GetExitStatus(self, &status));  // not our child
  kvplat::CloseHandle(self);

  kvplat::SpawnedProcess p;
  int err = 0;
  // err receives the error code when spawning fails, so it is printed with the failure.
  ASSERT_TRUE(kvplat::SpawnProcess("sh", {"sh", "-c", "exit 7"}, true, nullptr, &p, &err)) << err;
  // Waiting on the thread handle returns once sh ends.
  EXPECT_EQ(kvplat::WaitForAllObjects(&p.thread, 1, 10000), 1);
  EXPECT_TRUE(kvplat::GetExitStatus(p.process, &status));  // one status for both handles
  EXPECT_EQ(status, 7);
  // Read and waited for again: an ended process stays ended, not a failed handle.
  EXPECT_TRUE(kvplat::GetExitStatus(p.thread, &status));
  EXPECT_EQ(status, 7);
  EXPECT_EQ(kvplat::WaitForObject(p.process, 0), 1);
  EXPECT_EQ(kvplat::WaitForAllObjects(&p.process, 1, 0), 1);
  EXPECT_TRUE(kvplat::CloseHandle(p.process));
  EXPECT_TRUE(kvplat::CloseHandle(p.thread));

  EXPECT_FALSE(kvplat::SpawnProcess("/nonexistent", {"x"}, false, nullptr, &p, &err));
  // A program that does not exist fails, and err holds ENOENT.
  EXPECT_EQ(err, ENOENT);
  // A folder argument that does not exist also makes the spawn fail.
  EXPECT_FALSE(kvplat::SpawnProcess("sh", {"sh"}, true, "/nonexistent-folder", &p, &err));
}

TEST(ThreadHandle, IsNeverTerminated) {
  // The atomic is static so that the lambda, which captures nothing and can be passed as a plain
  // function, can still reach it.
  static std::atomic<bool> release{false};
  HANDLE t = kvplat::CreateThread(
      [](void*) {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      },
      nullptr, nullptr);
  ASSERT_NE(t, nullptr);
  // TerminateHandle refuses a running thread, and after the thread has ended it refuses again.
  EXPECT_FALSE(kvplat::TerminateHandle(t));
  EXPECT_EQ(kvplat::WaitForAllObjects(&t, 1, 20), 0);
  release = true;
  EXPECT_EQ(kvplat::WaitForAllObjects(&t, 1, 10000), 1);
  EXPECT_FALSE(kvplat::TerminateHandle(t));
  EXPECT_TRUE(kvplat::CloseHandle(t));
  // A null thread routine gives a null handle instead of starting a thread.
  EXPECT_EQ(kvplat::CreateThread(nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
