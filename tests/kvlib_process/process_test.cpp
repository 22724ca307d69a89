// Processes and modules, starting programs and documents, waiting for threads and processes.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kvlib/process.h"
#include "kvplat/tasks.h"
#include "kvtest_support.h"

namespace {

using KvLib::Process::CProcessIterator;
using KvLib::Process::CProcessModuleIterator;
using Clock = std::chrono::steady_clock;

// Every command line below quotes this path, so a build folder with blanks stays one argument.
const std::string kChild = std::string(KV_TEST_DIR) + "/kvlib_process_child";

// Uses the steady clock, so changes to the wall clock cannot skew the timings.
long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

std::vector<DWORD> AllProcesses(CProcessIterator& it) {
  std::vector<DWORD> pids;
  // The loop stops at the first 0, the iterator's end mark, so a 0 id can never enter the list.
  for (DWORD pid = it.First(); pid; pid = it.Next()) pids.push_back(pid);
  return pids;
}

std::string Cwd() {
  char cwd[4096];
  // Gives an empty string when getcwd fails, for example when the folder is longer than the
  // buffer.
  return getcwd(cwd, sizeof cwd) ? cwd : "";
}

bool Contains(const std::vector<DWORD>& v, DWORD x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// A started child, closed and reaped at the end of the test whatever happens.
struct Child {
  // StartProcess fills pi and returns the process handle in h. A null h means the start failed,
  // and the destructor then does nothing.
  PROCESS_INFORMATION pi{};
  HANDLE h = nullptr;
  // line is copied so that a writable buffer can be passed to StartProcess, which takes a
  // non-const pointer.
  explicit Child(std::string line, const char* app = nullptr) { h = StartProcess(app, line.data(), &pi); }
  ~Child() {
    if (!h) return;
    // Killing before waiting keeps the wait short for a child that would otherwise sleep for
    // seconds.
    kvplat::TerminateHandle(pi.hProcess);
    WaitForThreadEnd(pi.hProcess, 5000, 0);
    kvplat::CloseHandle(pi.hProcess);
    kvplat::CloseHandle(pi.hThread);
  }
};

TEST(ProcessIterator, ListsThisProcessAndAStartedChildNeverZero) {
  CProcessIterator it;
  EXPECT_EQ(it.Next(), 0u);  // nothing before First
  std::vector<DWORD> before = AllProcesses(it);
  EXPECT_FALSE(Contains(before, 0));
  EXPECT_TRUE(Contains(before, static_cast<DWORD>(getpid())));
  EXPECT_EQ(it.GetCount(), before.size());
  // The count stays within 1024 entries.
  EXPECT_LE(it.GetCount(), 1024u);

  DWORD pid = 0;
  {
    // The child is scoped so that its destructor has closed its handles before the final check.
    // Its 10-second sleep keeps it running through the checks.
    Child child("\"" + kChild + "\" sleep 10000");
    ASSERT_NE(child.h, nullptr);
    EXPECT_EQ(child.h, child.pi.hProcess);
    pid = child.pi.dwProcessId;
    EXPECT_FALSE(Contains(before, pid));
    EXPECT_TRUE(Contains(AllProcesses(it), pid));  // First reads the list again

    EXPECT_EQ(WaitForThreadEnd(child.pi.hProcess, 50, 1), 0);  // timed out, and killed
    // With the terminate flag off, the wait only watches, and it now sees the killed child end.
    EXPECT_EQ(WaitForThreadEnd(child.pi.hProcess, 5000, 0), 1);
    // The thread handle reports ended together with its process, even with a zero timeout.
    EXPECT_EQ(WaitForThreadEnd(child.pi.hThread, 0, 0), 1);
  }
  // Its handles closed, the ended process is gone from the list.
  EXPECT_FALSE(Contains(AllProcesses(it), pid));
}

TEST(ProcessModuleIterator, ModulesOfThisProcessIncludeTheLibraryAtItsBase) {
  Dl_info info{};
  // dladdr on one of the library's functions gives that library's file name and its load base.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&StartProcess), &info));
  ASSERT_NE(std::string(info.dli_fname).find("libKvLib100.so"), std::string::npos);

  CProcessModuleIterator it(static_cast<DWORD>(getpid()));
  ASSERT_NE(it.GetProcessHandle(), nullptr);
  std::vector<HINSTANCE> modules;
  for (HINSTANCE m = it.First(); m; m = it.Next()) modules.push_back(m);
  EXPECT_EQ(it.GetCount(), modules.size());
  EXPECT_GE(modules.size(), 3u);  // the test program, the library, the C library at least
  EXPECT_NE(std::find(modules.begin(), modules.end(), static_cast<HINSTANCE>(info.dli_fbase)), modules.end());
  // First reads the map again.
  EXPECT_EQ(it.First(), modules[0]);
  // Reading again gives the same number of modules.
  EXPECT_EQ(it.GetCount(), modules.size());
}

TEST(ProcessModuleIterator, ProcessThatCannotBeOpenedHasNoModules) {
  // Ids 0, a high unused id and all bits set: none can be opened, so every call gives its empty
  // result.
  for (DWORD pid : {0u, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(pid);
    CProcessModuleIterator it(pid);
    EXPECT_EQ(it.GetProcessHandle(), nullptr);
    EXPECT_EQ(it.First(), nullptr);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.GetCount(), 0u);
  }
}

TEST(StartProcess, SplitsTheCommandLineAndInheritsFolderAndHandles) {
  kvtest::TempDir dir;
  std::string out = dir / "args.txt";
  // Without an application the program comes from the line (found along PATH when bare).
  {
    // By the splitting rules this line yields a b, c"d, e\\f (backslashes not before a quote
    // stay), an empty argument and xy, which the child writes after its folder.
    Child child("\"" + kChild + "\" dump " + out + " \"a b\" c\\\"d e\\\\f \"\" x\"\"y");
    ASSERT_NE(child.h, nullptr);
    EXPECT_NE(child.pi.hThread, nullptr);
    EXPECT_NE(child.pi.hThread, child.pi.hProcess);
    // The child's main thread carries the process id as its thread id.
    EXPECT_EQ(child.pi.dwThreadId, child.pi.dwProcessId);
    // Waits for the child to exit before reading the file it wrote.
    ASSERT_EQ(WaitForThreadEnd(child.pi.hProcess, 10000, 0), 1);
    int status = -1;
    EXPECT_TRUE(kvplat::GetExitStatus(child.pi.hProcess, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kvtest::ReadFile(out), Cwd() + "\na b\nc\"d\ne\\\\f\n\nxy\n");
  }
  // With an application, the line is only the arguments' source: its first item is argv[0].
  {
    // "whatever" only becomes argv[0]; the program started is the one named by the application
    // argument.
    Child child("whatever dump " + out + " one", kChild.c_str());
    ASSERT_NE(child.h, nullptr);
    ASSERT_EQ(WaitForThreadEnd(child.h, 10000, 0), 1);
    EXPECT_EQ(kvtest::ReadFile(out), Cwd() + "\none\n");
  }
}

TEST(StartProcess, FailuresGiveNull) {
  PROCESS_INFORMATION pi{};
  char missing[] = "/nonexistent/program arg";
  // A missing program gives null, and so does a line of blanks, which splits into no arguments and
  // so names no program. A null line, or a missing application with no record to fill, gives null
  // too.
  EXPECT_EQ(StartProcess(nullptr, missing, &pi), nullptr);
  char blank[] = "   ";
  EXPECT_EQ(StartProcess(nullptr, blank, &pi), nullptr);
  EXPECT_EQ(StartProcess(nullptr, nullptr, &pi), nullptr);
  EXPECT_EQ(StartProcess("/nonexistent/program", nullptr, nullptr), nullptr);
  // Without a record the process handle is still the caller's.
  std::string line = "\"" + kChild + "\" sleep 1";
  // A null record still gives back a usable process handle.
  HANDLE h = StartProcess(nullptr, line.data(), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForThreadEnd(h, 10000, 0), 1);
  // CloseHandle succeeding shows that the handle was still open and left for the caller to close.
  EXPECT_TRUE(kvplat::CloseHandle(h));
}

// The duration comes through a void pointer, the one argument a kvplat::CreateThread entry
// receives.
void Sleeper(void* ms) { std::this_thread::sleep_for(std::chrono::milliseconds(*static_cast<int*>(ms))); }

TEST(WaitForThreadEnd, NullAndDeadHandlesHaveEnded) {
  auto start = Clock::now();
  // A null handle, an invalid handle, an empty list and a list of nulls all count as already
  // ended, even with no time limit. The elapsed-time check shows that none of them waited.
  EXPECT_EQ(WaitForThreadEnd(nullptr, -1, 1), 1);
  EXPECT_EQ(WaitForThreadEnd(INVALID_HANDLE_VALUE, -1, 1), 1);
  EXPECT_EQ(WaitForAllThreadEnd(0, nullptr, -1, 1), 1);
  HANDLE none[] = {nullptr, nullptr};
  EXPECT_EQ(WaitForAllThreadEnd(2, none, -1, 1), 1);
  EXPECT_LT(MsSince(start), 1000);
}

TEST(WaitForThreadEnd, ThreadsOfTheLayerAreWaitedForButNeverStopped) {
  std::atomic<bool> done{false};
  int shortMs = 0, longMs = 400;
  DWORD tid = 0;
  HANDLE quick = kvplat::CreateThread(Sleeper, &shortMs, &tid);
  ASSERT_NE(quick, nullptr);
  EXPECT_NE(tid, 0u);
  EXPECT_EQ(WaitForThreadEnd(quick, 5000, 0), 1);
  EXPECT_EQ(WaitForThreadEnd(quick, 0, 0), 1);  // an ended thread stays ended

  // Job packs the duration and the done flag into the single pointer the thread entry receives.
  struct Job {
    int ms;
    std::atomic<bool>* done;
  } job{longMs, &done};
  // A lambda with no captures converts to a plain function pointer, so it can serve as the entry
  // as Sleeper does.
  HANDLE slow = kvplat::CreateThread(
      [](void* p) {
        auto* j = static_cast<Job*>(p);
        std::this_thread::sleep_for(std::chrono::milliseconds(j->ms));
        j->done->store(true);
      },
      &job, nullptr);
  ASSERT_NE(slow, nullptr);
  HANDLE both[] = {quick, slow};
  EXPECT_EQ(WaitForAllThreadEnd(2, both, 20, 1), 0);  // the terminate flag leaves a thread alone
  // The slow thread is still running after the 20 ms timeout.
  EXPECT_FALSE(done.load());
  // 10 s is far above the 400 ms sleep.
  EXPECT_EQ(WaitForAllThreadEnd(2, both, 10000, 0), 1);
  EXPECT_TRUE(done.load());
  kvplat::CloseHandle(quick);
  kvplat::CloseHandle(slow);
}

TEST(WaitForAllThreadEnd, TerminatesEveryProcessOnTimeOut) {
  Child a("\"" + kChild + "\" sleep 20000");
  Child b("\"" + kChild + "\" sleep 20000");
  ASSERT_TRUE(a.h && b.h);
  // The null entry counts as ended. The second wait ends long before the 20-second sleeps, which
  // shows both children were killed, b through its thread handle.
  HANDLE both[] = {a.pi.hProcess, nullptr, b.pi.hThread};
  auto start = Clock::now();
  EXPECT_EQ(WaitForAllThreadEnd(3, both, 30, 1), 0);
  EXPECT_EQ(WaitForAllThreadEnd(3, both, 10000, 0), 1);
  EXPECT_LT(MsSince(start), 5000);
  int status = 0;
  EXPECT_TRUE(kvplat::GetExitStatus(a.pi.hProcess, &status));
  // 128 plus the signal number: signal 9 is SIGKILL.
  EXPECT_EQ(status, 128 + 9);  // killed
}

// A stand-in for the desktop's opener that records what it was asked and exits with $1's code.
class ShellExecuteTest : public ::testing::Test {
 protected:
  // Writes a shell script named xdg-open into dir_/bin, which path_ puts first on PATH, so this
  // script is the opener found. It writes its folder and then each argument, one per line, into
  // opened.txt.
  void SetUpOpener(int exitCode) {
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" + (dir_ / "opened.txt") +
                         "'\nexit " + std::to_string(exitCode) + "\n";
    std::string opener = dir_.Write("bin/xdg-open", script);
    // Without the execute bit the script could not be run through PATH.
    chmod(opener.c_str(), 0755);
  }
  std::string Opened() {
    std::string path = dir_ / "opened.txt";
    // A missing file means the opener was never started.
    return access(path.c_str(), F_OK) == 0 ? kvtest::ReadFile(path) : std::string("(not run)");
  }
  kvtest::TempDir dir_;
  // Declared after dir_, so dir_ already exists when this is built, and this is destroyed first.
  kvtest::ScopedEnv path_{"PATH", (dir_ / "bin") + ":/usr/bin:/bin"};
};

TEST_F(ShellExecuteTest, DocumentsFoldersAndUrlsGoToTheOpener) {
  SetUpOpener(0);
  std::string doc = dir_.Write("docs/report.txt", "x");
  std::string docs = dir_ / "docs";
  std::string cwd = Cwd();
  // Creates a file whose name holds "%KVTEST_UNSET%" literally, which the last case expects the
  // opener to be given.
  dir_.Write("docs/%KVTEST_UNSET%report.txt");
  kvtest::ScopedEnv docsVar("KVTEST_DOCS", docs), nameVar("KVTEST_NAME", "report.txt"),
      unset("KVTEST_UNSET", nullptr);
  struct Case {
    std::string file;
    const char* folder;
    const char* verb;
    std::string openerFolder;  // where the opener runs
    std::string target;        // what it is given
  } cases[] = {
      {doc, nullptr, nullptr, cwd, doc},
      {"report.txt", docs.c_str(), "open", docs, doc},  // relative to the folder
      {"https://example.org/a b?x=1", nullptr, "OPEN", cwd, "https://example.org/a b?x=1"},
      {docs, nullptr, "", cwd, docs},
      // Variables in the file and the folder are replaced; unknown ones stay.
      {"%KVTEST_DOCS%/report.txt", nullptr, nullptr, cwd, doc},
      {"report.txt", "%KVTEST_DOCS%", nullptr, docs, doc},
      {"%KVTEST_UNSET%%KVTEST_NAME%", "%KVTEST_DOCS%", nullptr, docs, docs + "/%KVTEST_UNSET%report.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int instance = 0;
    // The previous case's output is removed so that Opened shows only this case's run.
    unlink((dir_ / "opened.txt").c_str());
    EXPECT_TRUE(StartShellExecute(c.file.c_str(), "ignored", c.folder, c.verb, &instance));
    // A value above 32 marks success, as ShellExecute's instance value does.
    EXPECT_GT(instance, 32);
    // The output is read at once, without the polling used for programs below.
    EXPECT_EQ(Opened(), c.openerFolder + "\n" + c.target + "\n");
  }
}

TEST_F(ShellExecuteTest, FailuresAreReportedWithTheirCode) {
  SetUpOpener(3);  // "no tool to open this"
  std::string doc = dir_.Write("doc.odt");
  struct Case {
    std::string file;
    const char* verb;
    int code;
  } cases[] = {
      {doc, "edit", 31},  // only "open" (or none) is known
      {doc, "print", 31}, {dir_ / "missing.txt", nullptr, 2},
      {"", nullptr, 2},   {doc, nullptr, 31},  // the opener refused
  };
  // 2 is ERROR_FILE_NOT_FOUND, given for a missing file and for an empty name. 31 covers an
  // unknown verb and an opener that refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + (c.verb ? c.verb : "(null)"));
    int instance = 0;
    EXPECT_FALSE(StartShellExecute(c.file.c_str(), nullptr, nullptr, c.verb, &instance));
    EXPECT_EQ(instance, c.code);
  }
  // With every argument null, including the instance pointer, the call simply fails.
  EXPECT_FALSE(StartShellExecute(nullptr, nullptr, nullptr, nullptr, nullptr));
  {
    kvtest::ScopedEnv noOpener("PATH", "/nonexistent");
    int instance = 0;
    EXPECT_FALSE(StartShellExecute(doc.c_str(), nullptr, nullptr, nullptr, &instance));
    // With no opener to be found, the code is 31, as for a refusal.
    EXPECT_EQ(instance, 31);
  }
}

TEST_F(ShellExecuteTest, ProgramsRunWithTheirParameters) {
  SetUpOpener(0);
  std::string out = dir_ / "args.txt";
  std::string params = "dump " + out + " \"a b\" c";
  int instance = 0;
  // kChild is a program, so it is started directly in dir_, with its parameters split by the
  // command-line rules, and the opener is left out.
  EXPECT_TRUE(StartShellExecute(kChild.c_str(), params.c_str(), dir_.path().c_str(), nullptr, &instance));
  EXPECT_GT(instance, 32);
  // The program runs on its own, so poll up to 5 s for its file, then wait 50 ms more so that it
  // has finished writing.
  for (int i = 0; i < 500 && access(out.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(kvtest::ReadFile(out), dir_.path() + "\na b\nc\n");
  // The opener was never run for a program.
  EXPECT_EQ(Opened(), "(not run)");
}

}  // namespace
