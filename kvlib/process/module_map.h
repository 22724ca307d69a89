// Reading a process's memory map into its list of modules.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kvlib::process_internal {

// One entry per file mapped into the process (a line of /proc/<pid>/maps naming a path), in
// address order, each with the start of its first mapping, where the file is loaded; at most
// `limit` entries. Anonymous, stack, heap and kernel mappings are not modules.
std::vector<uintptr_t> ModuleBasesFromMaps(std::string_view maps, size_t limit);

}  // namespace kvlib::process_internal
