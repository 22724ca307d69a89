/*
 * Finds the running program's folder, through the library call or by reading /proc/self/exe, and
 * the parent of a folder, each in directory form ending in a slash.
 */
#include "program_folder.h"

#include <filesystem>
#include <system_error>

#include <kvlib/file.h>

namespace steelfolio {

std::string ProgramFolder() {
  char buf[MAX_PATH] = {};
  if (GetAppDir2Buf(buf, MAX_PATH) <= 0) return "./";
  return buf;
}

std::string FileSystemProgramFolder() {
  std::error_code failed;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", failed).string();
  if (failed || exe.find('/') == std::string::npos) return {};
  // Keeps the trailing slash: "/opt/sf/app" gives "/opt/sf/".
  return exe.substr(0, exe.rfind('/') + 1);
}

std::string ParentFolder(const std::string& dir) {
  char buf[MAX_PATH] = {};
  if (!GetPathParent(dir.c_str(), buf, MAX_PATH, '/')) return dir;
  return buf;
}

}  // namespace steelfolio
