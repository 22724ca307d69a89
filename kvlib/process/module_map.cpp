// Memory map lines: "start-end perms offset dev inode   path".
#include "module_map.h"

#include <charconv>
#include <string>
#include <unordered_set>

namespace kvlib::process_internal {

std::vector<uintptr_t> ModuleBasesFromMaps(std::string_view maps, size_t limit) {
  std::vector<uintptr_t> bases;
  std::unordered_set<std::string_view> seen;
  while (!maps.empty() && bases.size() < limit) {
    size_t end = maps.find('\n');
    std::string_view line = maps.substr(0, end);
    maps.remove_prefix(end == std::string_view::npos ? maps.size() : end + 1);

    uintptr_t start = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), start, 16);
    if (ec != std::errc() || p == line.data() || p == line.data() + line.size() || *p != '-') continue;
    // The path is what follows the fifth field; it may hold blanks of its own.
    size_t pos = 0;
    for (int field = 0; field < 5 && pos != std::string_view::npos; ++field) {
      pos = line.find_first_not_of(' ', pos);
      if (pos != std::string_view::npos) pos = line.find(' ', pos);
    }
    if (pos == std::string_view::npos) continue;
    pos = line.find_first_not_of(' ', pos);
    if (pos == std::string_view::npos || line[pos] != '/') continue;
    if (seen.insert(line.substr(pos)).second) bases.push_back(start);
  }
  return bases;
}

}  // namespace kvlib::process_internal
