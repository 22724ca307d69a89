// The string-resource table: one map for the process, guarded so that any thread may fill it.
#include "kvplat/string_resources.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace kvplat {
namespace {

using Key = std::pair<uintptr_t, UINT>;

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

std::map<Key, std::string>& Table() {
  static auto* table = new std::map<Key, std::string>;  // lives to the end of the process
  return *table;
}

Key KeyOf(HMODULE module, UINT id) { return {reinterpret_cast<uintptr_t>(module), id}; }

}  // namespace

void SetStringResource(HMODULE module, UINT id, std::string_view text) {
  std::lock_guard<std::mutex> hold(TableLock());
  Table()[KeyOf(module, id)] = std::string(text);
}

void RemoveStringResource(HMODULE module, UINT id) {
  std::lock_guard<std::mutex> hold(TableLock());
  Table().erase(KeyOf(module, id));
}

bool LoadStringResource(HMODULE module, UINT id, std::string& out) {
  std::lock_guard<std::mutex> hold(TableLock());
  auto it = Table().find(KeyOf(module, id));
  if (it == Table().end()) return false;
  out = it->second;
  return true;
}

}  // namespace kvplat
