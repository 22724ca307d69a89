#include "program_folder.h"

#include <kvlib/file.h>

namespace steelfolio {

std::string ProgramFolder() {
  char buf[MAX_PATH] = {};
  if (GetAppDir2Buf(buf, MAX_PATH) <= 0) return "./";
  return buf;
}

std::string ParentFolder(const std::string& dir) {
  char buf[MAX_PATH] = {};
  if (!GetPathParent(dir.c_str(), buf, MAX_PATH, '/')) return dir;
  return buf;
}

}  // namespace steelfolio
