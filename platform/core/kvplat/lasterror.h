// The calling thread's last-error code. Here it is the C library's errno: every module of the
// process (each shared library, each loaded plug-in) shares the one per-thread value, which a
// private copy per library could not give.
#pragma once

#include <cerrno>

#include <kvplat/win32types.h>

inline DWORD GetLastError() { return static_cast<DWORD>(errno); }
inline void SetLastError(DWORD code) { errno = static_cast<int>(code); }
