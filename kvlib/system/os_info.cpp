// OS identification on Linux: the description of the running system from os-release and uname,
// and OS code 0, since no Windows version applies. The Windows naming rule lives in
// os_windows.cpp.
#include "kvlib/os_info.h"

#include <sys/utsname.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "kvplat/codepage.h"
#include "system/os_release.h"

using namespace kvlib::system_internal;

namespace {

std::string ReadFileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Queried on every call: nothing is cached.
std::string DescribeRunningSystem() {
  std::string osRelease = ReadFileText("/etc/os-release");
  if (osRelease.empty()) osRelease = ReadFileText("/usr/lib/os-release");
  utsname u{};
  std::string release, machine;
  if (uname(&u) == 0) {
    release = u.release;
    machine = u.machine;
  }
  // os-release is UTF-8; the description is narrow text like every other.
  return kvplat::FsNameToAnsi(DescribeLinux(OsReleaseName(osRelease), release, machine));
}

}  // namespace

int GetOSInfoKS(KvLib::KString& text) {
  text += DescribeRunningSystem();
  return 0;
}

int GetOSInfo(char* buf, int size) {
  if (buf == nullptr || size < 1) return 0;
  std::string text = DescribeRunningSystem();
  size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return 0;
}

int GetOSVer(void) { return 0; }

BOOL Is64bit(void) {
  if (sizeof(void*) != 4) return 0;
  utsname u{};
  if (uname(&u) != 0) return 0;
  // A 32-bit process sees the kernel's own machine name unless it runs under a personality that
  // hides it; a 64-bit kernel names itself with "64".
  return std::strstr(u.machine, "64") != nullptr ? 1 : 0;
}
