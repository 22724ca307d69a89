// Helpers shared by the registry functions and the autorun entries (not exported).
#pragma once

#include <string>

#include <kvplat/win32types.h>
#include <kvplat/winreg.h>

namespace kvlib::files_internal {

// Opens root\subKey for writing. A path with '\' or '/' is split at whichever of the two comes
// first (by characters of the double-byte rule) and walked level by level, creating missing
// levels; a single-level (or null) sub-key is only opened. *out must be closed by the caller.
LONG RegWalkForWrite(HKEY root, const char* subKey, HKEY* out);

// Compares two narrow texts ignoring ASCII case, a double-byte character as a unit; 0 when equal.
int CompareNoCaseMb(const char* a, const char* b);

}  // namespace kvlib::files_internal
