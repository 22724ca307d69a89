// Program folder, parent folders and the directory-form helpers.
#include <unistd.h>

#include <cstring>
#include <string>

#include "kvlib/file.h"
#include "pathtext.h"

using namespace kvlib::files_internal;

namespace {

// Full narrow name of the running program, or false when it cannot be read or exceeds the working size.
bool ProgramName(std::string& out) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return false;
  std::string name = FromFsName(std::string(buf, static_cast<std::size_t>(n)));
  if (name.size() >= kPathSize || name.find('/') == std::string::npos) return false;
  out = std::move(name);
  return true;
}

// Writes text whole into buf or, when it does not fit, leaves buf empty: a cut folder names another.
int WriteWhole(char* buf, int size, const std::string& text) {
  if (!buf || size <= 0) return 0;
  if (text.size() >= static_cast<std::size_t>(size)) {
    buf[0] = '\0';
    return 0;
  }
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

}  // namespace

int GetAppDir2Buf(char* buf, int size) {
  std::string name;
  if (!buf || size <= 0 || !ProgramName(name)) {
    if (buf && size > 0) buf[0] = '\0';
    return 0;
  }
  return WriteWhole(buf, size, name.substr(0, name.rfind('/') + 1));
}

BOOL GetAppParentDir(char* buf, int size) {
  if (GetAppDir2Buf(buf, size) == 0) return 0;
  return GetPathParent(buf, buf, size, '/');
}

int GetAppIniPath2Buf(char* buf, int size) {
  std::string name;
  if (!buf || size <= 0 || !ProgramName(name)) {
    if (buf && size > 0) buf[0] = '\0';
    return 0;
  }
  // The extension of the program's name, if it has one, gives way to ".ini".
  std::size_t slash = name.rfind('/');
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > slash) name.resize(dot);
  return WriteWhole(buf, size, name + ".ini");
}

BOOL GetPathParent(const char* src, char* dst, int size, char sep) {
  if (!src || !*src || !dst || size <= 0) return 0;
  std::string path = WorkingCopy(src);

  if (path.back() == sep) {
    path.pop_back();
  } else {
    // A last component with a dot names a file: start from the file's own folder.
    std::size_t lastSep = LastByteIndex(path, sep);
    std::size_t lastDot = LastByteIndex(path, '.');
    if (lastDot != std::string::npos && lastSep != std::string::npos && lastDot > lastSep)
      path.resize(lastSep);
  }
  std::size_t lastSep = LastByteIndex(path, sep);
  if (lastSep != std::string::npos) path.resize(lastSep + 1);

  CopyCut(dst, size, path);
  std::size_t len = std::strlen(dst);
  if ((len == 0 || dst[len - 1] != sep) && len + 1 < static_cast<std::size_t>(size)) {
    dst[len] = sep;
    dst[len + 1] = '\0';
  }
  return 1;
}

char* FormatDirPathAdd(char* path, int size, char sep) {
  if (!path || !*path || size <= 0) return path;
  std::size_t len = std::strlen(path);
  if (path[len - 1] != sep && len + 1 < static_cast<std::size_t>(size)) {
    path[len] = sep;
    path[len + 1] = '\0';
  }
  return path;
}

const char* FormatDirPathAddKS(KvLib::KString& path, char sep) {
  if (!path.empty() && path.back() != sep) path.push_back(sep);
  return path.c_str();
}

char* FormatDirPathTrim(char* path, char sep) {
  if (!path || !*path) return path;
  std::size_t len = std::strlen(path);
  if (path[len - 1] == sep) path[len - 1] = '\0';
  return path;
}

const char* FormatDirPathTrimKS(KvLib::KString& path, char sep) {
  if (!path.empty() && path.back() == sep) path.pop_back();
  return path.c_str();
}
