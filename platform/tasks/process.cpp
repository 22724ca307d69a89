// Processes behind pidfd handles: opening a running one, starting one, ending one.
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

#include "kvplat/tasks.h"

extern char** environ;

namespace kvplat {
namespace {

// Through the system calls: the C library's declarations of these lack C linkage in this release.
int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0u)); }
int PidfdKill(int fd) { return static_cast<int>(syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0u)); }

// Children whose handles were all closed while they still ran: reaped by later calls, so that
// they do not stay zombies once they end.
std::mutex g_orphansMutex;
std::vector<pid_t> g_orphans;

void ReapOrphans() {
  std::lock_guard<std::mutex> lock(g_orphansMutex);
  g_orphans.erase(std::remove_if(g_orphans.begin(), g_orphans.end(),
                                 [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                  g_orphans.end());
}

// One process, shared by its process handle and its main-thread handle. An ended child stays a
// zombie while a handle is open, so that its descriptor keeps polling plainly readable and its
// exit status stays there to read; closing the last handle reaps it.
class ProcessState {
 public:
  ProcessState(int fd, pid_t pid, bool child) : fd_(fd), pid_(pid), child_(child) {}
  ~ProcessState() {
    if (child_) {
      siginfo_t info{};
      if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(fd_), &info, WEXITED | WNOHANG) != 0 ||
          info.si_pid == 0) {
        std::lock_guard<std::mutex> lock(g_orphansMutex);
        g_orphans.push_back(pid_);
      }
    }
    close(fd_);
  }
  int fd() const { return fd_; }

  // The exit status of an ended child (exit code, or 128 + the signal); false while it runs.
  bool Status(int* status) {
    if (!child_) return false;
    siginfo_t info{};
    if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(fd_), &info, WEXITED | WNOHANG | WNOWAIT) !=
            0 ||
        info.si_pid == 0)
      return false;
    if (status) *status = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    return true;
  }
  bool Kill() { return PidfdKill(fd_) == 0 || errno == ESRCH; }

 private:
  int fd_;
  pid_t pid_;
  bool child_;
};

class ProcessWaitable final : public Waitable {
 public:
  explicit ProcessWaitable(std::shared_ptr<ProcessState> s) : state_(std::move(s)) {}
  int PollFd() const override { return state_->fd(); }
  bool Acquire() override { return true; }  // an ended process stays ended
  ProcessState& state() { return *state_; }

 private:
  std::shared_ptr<ProcessState> state_;
};

ProcessState* StateOf(HANDLE h) {
  auto* w = dynamic_cast<ProcessWaitable*>(WaitableFromHandle(h));
  return w ? &w->state() : nullptr;
}

}  // namespace

HANDLE OpenProcess(DWORD pid) {
  if (pid == 0 || pid > static_cast<DWORD>(INT32_MAX)) return nullptr;
  int fd = PidfdOpen(static_cast<pid_t>(pid));  // close-on-exec by nature
  if (fd < 0) return nullptr;
  return RegisterWaitable(new ProcessWaitable(std::make_shared<ProcessState>(fd, pid, false)));
}

bool SpawnProcess(const std::string& file, const std::vector<std::string>& argv, bool searchPath,
                  const char* folder, SpawnedProcess* out, int* error) {
  ReapOrphans();
  int dummy = 0;
  int& err = error ? *error : dummy;
  if (file.empty() || argv.empty()) {
    err = ENOENT;
    return false;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attrs;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attrs);
  if (folder && *folder) posix_spawn_file_actions_addchdir_np(&actions, folder);
  // The child starts with no blocked signals and the default action for SIGPIPE, whatever this
  // process chose for itself.
  sigset_t none, pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&attrs, &none);
  posix_spawnattr_setsigdefault(&attrs, &pipe);
  posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int rc = searchPath && file.find('/') == std::string::npos
               ? posix_spawnp(&pid, file.c_str(), &actions, &attrs, args.data(), environ)
               : posix_spawn(&pid, file.c_str(), &actions, &attrs, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attrs);
  if (rc != 0) {
    err = rc;
    return false;
  }
  int fd = PidfdOpen(pid);
  if (fd < 0) {
    err = errno;
    kill(pid, SIGKILL);  // a child nobody could wait for
    waitpid(pid, nullptr, 0);
    return false;
  }
  auto state = std::make_shared<ProcessState>(fd, pid, true);
  SpawnedProcess result;
  result.process = RegisterWaitable(new ProcessWaitable(state));
  result.thread = RegisterWaitable(new ProcessWaitable(state));
  result.processId = static_cast<DWORD>(pid);
  result.threadId = static_cast<DWORD>(pid);  // the main thread's id is the process id
  if (out) {
    *out = result;
  } else {
    CloseHandle(result.process);
    CloseHandle(result.thread);
  }
  return true;
}

bool GetExitStatus(HANDLE h, int* status) {
  ProcessState* s = StateOf(h);
  return s && s->Status(status);
}

bool TerminateHandle(HANDLE h) {
  ProcessState* s = StateOf(h);
  return s && s->Kill();
}

}  // namespace kvplat
