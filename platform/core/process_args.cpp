// The process's arguments from /proc/self/cmdline: NUL-terminated strings, one after the other.
#include "kvplat/process_args.h"

#include <fstream>
#include <iterator>

namespace kvplat {

std::vector<std::string> ProcessArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t end = raw.find('\0', pos);
    if (end == std::string::npos) end = raw.size();
    args.emplace_back(raw, pos, end - pos);
    pos = end + 1;
  }
  return args;
}

}  // namespace kvplat
