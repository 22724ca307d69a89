// Existence tests and single-file deletion.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kvlib/file.h"
#include "pathtext.h"
#include "wildcard.h"

using namespace kvlib::files_internal;

BOOL FileExist(const char* path) {
  if (!path || !*path || !FitsWorkingSize(path)) return 0;
  std::string fs = ToFsName(path);
  std::size_t slash = fs.rfind('/');
  std::string name = slash == std::string::npos ? fs : fs.substr(slash + 1);
  if (name.find_first_of("*?") == std::string::npos) {
    struct stat st;
    return stat(fs.c_str(), &st) == 0 ? 1 : 0;
  }
  // A pattern: search the folder for any entry whose name matches, as a directory search does. The
  // folder's own "." and ".." are not entries of it, so "empty/*" finds nothing.
  std::string folder = slash == std::string::npos ? std::string(".") : fs.substr(0, slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  BOOL found = 0;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (WildcardMatch(name, e->d_name)) {
      found = 1;
      break;
    }
  }
  closedir(dir);
  return found;
}

BOOL DirExist(const char* path) {
  if (!path || !*path || !FitsWorkingSize(path)) return 0;
  std::string p(path);
  if (p.size() > 1 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  struct stat st;
  return stat(ToFsName(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

BOOL KDeleteFile(const char* path) {
  if (!path || !*path || !FitsWorkingSize(path)) return 0;
  std::string fs = ToFsName(path);
  struct stat st;
  if (lstat(fs.c_str(), &st) != 0) return errno == ENOENT ? 1 : 0;
  // unlink removes a file whatever its own permission bits say, read-only ones included.
  return unlink(fs.c_str()) == 0 ? 1 : 0;
}
