// Starting programs, and opening documents, folders and URLs with the desktop's opener.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_split.h"
#include "kvlib/process.h"
#include "kvplat/codepage.h"
#include "kvplat/tasks.h"

using kvlib::process_internal::SplitCommandLine;

namespace {

// Instance codes of the shell-execute interface: above 32 is success.
constexpr int kInstanceOk = 42;
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;

// How long the opener may take to say that it failed; one still running after that is taken to
// be showing the document itself.
constexpr uint32_t kOpenerVerdictMs = 3000;

std::vector<std::string> ToFsNames(const std::vector<std::string>& ansi) {
  std::vector<std::string> out;
  for (const std::string& a : ansi) out.push_back(kvplat::AnsiToFsName(a));
  return out;
}

// %NAME% replaced by the variable's value, as the shell does for the file and the folder it is
// given; a name that is not set stays as it is written.
std::string ExpandVariables(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    size_t open = s.find('%', i);
    size_t close = open == std::string::npos ? open : s.find('%', open + 1);
    if (close == std::string::npos) {
      out.append(s, i, std::string::npos);
      break;
    }
    out.append(s, i, open - i);
    std::string name = s.substr(open + 1, close - open - 1);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      out += value;
      i = close + 1;
    } else {
      out.append(s, open, close - open);  // the closing '%' may open the next name
      i = close;
    }
  }
  return out;
}

// "scheme:..." with a scheme of two letters or more, so that a drive letter is no URL.
bool IsUrl(const std::string& s) {
  size_t colon = s.find(':');
  if (colon < 2 || colon == std::string::npos || !std::isalpha(static_cast<unsigned char>(s[0])))
    return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// A program file along $PATH for a bare name, or empty.
std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty()) return std::string();
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::string();
}

int SpawnErrorCode(int err) {
  if (err == EACCES || err == EPERM) return kAccessDenied;
  if (err == ENOENT || err == ENOTDIR) return kFileNotFound;
  return kNoAssociation;
}

// Runs the desktop's opener on `target` and waits a little for its verdict.
int OpenWithDesktop(const std::string& target, const char* folder) {
  kvplat::SpawnedProcess opener;
  int err = 0;
  if (!kvplat::SpawnProcess("xdg-open", {"xdg-open", target}, true, folder, &opener, &err))
    return err == ENOENT ? kNoAssociation : SpawnErrorCode(err);
  int code = kInstanceOk;
  int status = 0;
  if (kvplat::WaitForAllObjects(&opener.process, 1, kOpenerVerdictMs) == 1 &&
      kvplat::GetExitStatus(opener.process, &status) && status != 0) {
    // The opener's own codes: 2 the file does not exist, 3 no tool for it, 4 the tool failed.
    code = status == 2 ? kFileNotFound : kNoAssociation;
  }
  kvplat::CloseHandle(opener.process);  // one still running is reaped later by the layer
  kvplat::CloseHandle(opener.thread);
  return code;
}

int ShellExecute(const char* file, const char* parameters, const char* folder, const char* verb) {
  if (verb && *verb && strcasecmp(verb, "open") != 0) return kNoAssociation;
  if (!file || !*file) return kFileNotFound;
  std::string dir = folder && *folder ? ExpandVariables(kvplat::AnsiToFsName(folder)) : std::string();
  const char* cwd = dir.empty() ? nullptr : dir.c_str();
  std::string target = ExpandVariables(kvplat::AnsiToFsName(file));
  if (IsUrl(target)) return OpenWithDesktop(target, cwd);

  std::string path = target;
  if (path[0] != '/' && !dir.empty()) path = dir + "/" + path;
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && target.find('/') == std::string::npos) {
    path = FindInPath(target);  // a program named without a folder
    exists = !path.empty() && stat(path.c_str(), &st) == 0;
  }
  if (!exists) return kFileNotFound;
  if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
    // A program: started with the parameters, as a command line would give them.
    std::string line = "\"" + std::string(file) + "\" " + (parameters ? parameters : "");
    std::vector<std::string> argv = ToFsNames(SplitCommandLine(line));
    int err = 0;
    if (!kvplat::SpawnProcess(path, argv, false, cwd, nullptr, &err)) return SpawnErrorCode(err);
    return kInstanceOk;
  }
  if (path[0] == '-') path = "./" + path;  // a file name, never an option of the opener
  return OpenWithDesktop(path, cwd);
}

}  // namespace

HANDLE StartProcess(const char* application, char* commandLine, PROCESS_INFORMATION* info) {
  std::vector<std::string> argv;
  if (commandLine) argv = ToFsNames(SplitCommandLine(commandLine));
  std::string file;
  bool searchPath = false;
  if (application && *application) {
    file = kvplat::AnsiToFsName(application);
    if (argv.empty()) argv.push_back(file);
  } else {
    if (argv.empty() || argv[0].empty()) return nullptr;
    file = argv[0];
    searchPath = true;
  }
  kvplat::SpawnedProcess started;
  if (!kvplat::SpawnProcess(file, argv, searchPath, nullptr, &started, nullptr)) return nullptr;
  if (info) {
    info->hProcess = started.process;
    info->hThread = started.thread;
    info->dwProcessId = started.processId;
    info->dwThreadId = started.threadId;
  } else {
    kvplat::CloseHandle(started.thread);
  }
  return started.process;
}

BOOL StartShellExecute(const char* file, const char* parameters, const char* folder, const char* verb,
                       int* instance) {
  int code = ShellExecute(file, parameters, folder, verb);
  if (instance) *instance = code;
  return code > 32 ? TRUE : FALSE;
}
