// Message pump of the thread's main context, waiting while pumping, and the small text functions.
#include <glib.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kvlib/common.h"
#include "kvplat/event.h"
#include "kvtest_support.h"

// The C library keeps the LOCPATH search list of each newlocale() that reads it (33 bytes a call);
// only the user's-language test sets LOCPATH.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:argz_add_sep\n";
}

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

gboolean CountOnce(gpointer n) {
  ++*static_cast<int*>(n);
  return G_SOURCE_REMOVE;
}

gboolean SlowCountOnce(gpointer n) {
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return CountOnce(n);
}

gboolean SetEventOnce(gpointer h) {
  kvplat::SetEvent(h);
  return G_SOURCE_REMOVE;
}

TEST(Pump, DoEventsEmptiesTheQueue) {
  int n = 0;
  for (int i = 0; i < 3; ++i) g_idle_add(CountOnce, &n);
  EXPECT_EQ(DoEvents(), 0u);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(DoEvents(), 0u);
}

TEST(Pump, DoEventsTimeStopsAfterTheLimit) {
  int n = 0;
  // Different priorities: one iteration of the loop dispatches one of them.
  for (int i = 0; i < 3; ++i) g_idle_add_full(G_PRIORITY_DEFAULT_IDLE + i, SlowCountOnce, &n, nullptr);
  DWORD elapsed = DoEventsTime(0);
  EXPECT_GE(n, 1);  // limit 0 still handles one pending event
  EXPECT_LT(n, 3);
  EXPECT_GT(elapsed, 0u);
  EXPECT_EQ(DoEventsTime(1000), 0u);  // the rest, then an empty queue
  EXPECT_EQ(n, 3);
}

TEST(Pump, WaitWithMessageLoop) {
  HANDLE e = kvplat::CreateEvent(true, true);
  ASSERT_NE(e, nullptr);
  auto t0 = Clock::now();
  EXPECT_EQ(WaitWithMessageLoop(e, 5000), 1);  // already signalled: at once
  EXPECT_LT(MsSince(t0), 1000);
  kvplat::ResetEvent(e);
  EXPECT_EQ(WaitWithMessageLoop(e, 0), 0);
  t0 = Clock::now();
  EXPECT_EQ(WaitWithMessageLoop(e, 50), 0);
  EXPECT_GE(MsSince(t0), 49);

  // Events of the thread are dispatched during the wait, one of them sets the object.
  int ticks = 0;
  g_idle_add(CountOnce, &ticks);
  g_timeout_add(20, SetEventOnce, e);
  EXPECT_EQ(WaitWithMessageLoop(e, 5000), 1);
  EXPECT_EQ(ticks, 1);

  // Another thread sets it.
  kvplat::ResetEvent(e);
  std::thread setter([e] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kvplat::SetEvent(e);
  });
  EXPECT_EQ(WaitWithMessageLoop(e, 0xFFFFFFFFu), 1);
  setter.join();

  kvplat::CloseHandle(e);
  EXPECT_EQ(WaitWithMessageLoop(e, 10), 0);
  EXPECT_EQ(WaitWithMessageLoop(nullptr, 10), 0);
}

TEST(Pump, AutoResetEventIsTakenByTheWait) {
  HANDLE e = kvplat::CreateEvent(false, true);
  EXPECT_EQ(WaitWithMessageLoop(e, 100), 1);
  EXPECT_EQ(WaitWithMessageLoop(e, 0), 0);
  kvplat::CloseHandle(e);
}

TEST(Pump, DelayKeepsPumping) {
  int n = 0;
  g_timeout_add(10, CountOnce, &n);
  auto t0 = Clock::now();
  Delay(40);
  EXPECT_GE(MsSince(t0), 40);
  EXPECT_EQ(n, 1);
}

TEST(FormatWithCommas, GroupsDigitsInThrees) {
  struct Case {
    DWORD n;
    const char* want;
  } const kCases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {4294967295u, "4,294,967,295"},
  };
  for (const Case& c : kCases) EXPECT_STREQ(FormatWithCommas(c.n), c.want);
}

using kvtest::ScopedEnv;

TEST(KFormatMessage, SystemTextWithItsLineEnd) {
  {
    ScopedEnv c("LC_ALL", "C");
    EXPECT_EQ(KvLib::Common::KFormatMessage(2), "No such file or directory\r\n");
    EXPECT_EQ(KvLib::Common::KFormatMessage(13), "Permission denied\r\n");
  }
  EXPECT_EQ(KvLib::Common::KFormatMessage(100000), "");
  EXPECT_EQ(KvLib::Common::KFormatMessage(0xFFFFFFFFu), "");
}

TEST(KFormatMessage, InTheUsersLanguage) {
  // Without an installed Chinese locale, one is compiled into a scratch folder (LOCPATH).
  const kvtest::TempDir scratch("kvloc");
  const std::string& locDir = scratch.path();
  locale_t zh = newlocale(LC_ALL_MASK, "zh_CN.UTF-8", static_cast<locale_t>(0));
  std::unique_ptr<ScopedEnv> locPath;
  if (!zh) {
    std::string cmd = "localedef -i zh_CN -f UTF-8 " + locDir + "/zh_CN.UTF-8 >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    (void)rc;  // warnings give a nonzero status with a usable locale: what counts is that it loads
    locPath = std::make_unique<ScopedEnv>("LOCPATH", locDir);
    zh = newlocale(LC_ALL_MASK, "zh_CN.UTF-8", static_cast<locale_t>(0));
  }
  if (!zh) {
    GTEST_SKIP() << "no zh_CN.UTF-8 locale and none can be built";
  }
  freelocale(zh);
  {
    ScopedEnv lc("LC_ALL", "zh_CN.UTF-8");
    // GBK for the C library's Chinese text of ENOENT.
    EXPECT_EQ(KvLib::Common::KFormatMessage(2),
              "\xC3\xBB\xD3\xD0\xC4\xC7\xB8\xF6\xCE\xC4\xBC\xFE\xBB\xF2\xC4\xBF\xC2\xBC\r\n");
  }
}

}  // namespace
