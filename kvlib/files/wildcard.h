// Wildcard matching of one file name, as a directory search matches it.
#pragma once

#include <string>

namespace kvlib::files_internal {

// '*' matches any run of characters and '?' exactly one; every other character stands for itself
// (no brackets, no escapes) and case counts. Characters are UTF-8 sequences, so '?' takes a whole
// Chinese character. "*.*" matches every name, dotted or not.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace kvlib::files_internal
