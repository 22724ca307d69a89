// Replacing a file in one step, the one place it is written: the new content goes to a file
// beside the target, which then takes the target's name.
//
// The steps: the new file is created in the target's folder under a short unique name (so it fits
// wherever the target's own name fits), filled by the caller, given its mode, flushed to disk
// (fsync), renamed over the target, and the folder is flushed (best effort, after the fact) so
// that the rename itself survives a crash. Readers see the old content or the new one, never a mix. On any
// failure the new file is removed, the target is left as it was and the call returns false with errno set; an
// exception from the caller's writer leaves the same way and goes on.
//
// Links: by default a symbolic link at the path is followed and the file it names is replaced; the
// link stays a link. With followLink false the link itself is replaced by the new file (as a
// rename of another file onto the path would).
// Mode: by default the new file takes the permission bits of the file it replaces, or what a new
// file gets (0666 less the umask) when there was none; `mode` sets it instead. Bits the process may
// not set (EPERM) are left at the default. Owner, group and extended attributes are not carried.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace kvplat {

struct ReplaceFileOptions {
  bool followLink = true;
  // Permission bits of the new file, or -1 for the default above.
  int mode = -1;
  // Fail (errno EEXIST) when the path already exists instead of replacing it; checked and
  // created in one step where the file system has hard links.
  bool exclusive = false;
};

// ReplaceFileAtomically(): writes `fsPath` (a file-system name) with what `write` puts into the
// open descriptor it is given. `write` returns false on failure (with errno set) and must not
// close the descriptor.
[[nodiscard]] bool ReplaceFileAtomically(const std::string& fsPath, const std::function<bool(int fd)>& write,
                                         const ReplaceFileOptions& options = {});

// WriteAll(): writes all of data to fd, retrying short writes and EINTR; false on failure.
[[nodiscard]] bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace kvplat
