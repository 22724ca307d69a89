// The calling thread's last-error code and last-error text.
#pragma once

#include <cerrno>
#include <string_view>

#include <kvplat/win32types.h>

// The code is the C library's errno: every module of the process (each shared library, each
// loaded plug-in) shares the one per-thread value, which a private copy per library could not give.
inline DWORD GetLastError() { return static_cast<DWORD>(errno); }
inline void SetLastError(DWORD code) { errno = static_cast<int>(code); }

namespace kvplat {

// LastErrorText(): the detail of the calling thread's last failure in the platform layer, in the
// words of the library that failed (SQLite's message, libmdb's reason), or "" when the failure had
// none. A failing call sets it; a successful call leaves it alone, so read it right after a
// failure, as errno. The text is kept by the copy of the platform layer the caller is linked with.
// Never null; valid until the thread's next platform call.
const char* LastErrorText();
void SetLastErrorText(std::string_view text);

}  // namespace kvplat
