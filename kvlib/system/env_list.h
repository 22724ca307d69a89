// The editing rules of environment variables holding ';'-separated lists, on narrow text.
#pragma once

#include <string>

#include <kvplat/win32types.h>

namespace kvlib::system_internal {

// What an edit does to one place's variable.
struct EnvEdit {
  enum Kind { kKeep, kWrite, kDelete } kind;
  std::string value;  // for kWrite
};

// The edit that setEnv's flags ask for, given the place's current value (empty when it has none)
// and the value or item (null or empty: none).
EnvEdit EditEnvValue(const std::string& current, const char* value, DWORD flags);

// Removes every entry equal to item (ignoring case and the blanks around it) and the ';' that
// are left over at the ends.
void ListRemoveItem(std::string& list, const char* item);

// Whether the list has an entry equal to item, ignoring case and the blanks around it.
bool ListHoldsItem(const std::string& list, const char* item);

// Trims each entry; with KENV_DROP_REPEATS keeps the first of entries equal ignoring case; with
// KENV_DROP_MISSING, when the list holds '\' or '/', drops entries naming nothing on disk; then
// joins them with single ';'.
void ListNormalise(std::string& list, DWORD flags);

}  // namespace kvlib::system_internal
