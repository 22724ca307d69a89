// Acting on files: deleting a folder through the walker, appending one file to another, creating a
// file of a given size.
#include <kvmfclib/file.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <kvlib/file.h>
#include <kvplat/codepage.h>
#include <kvplat/replace_file.h>

namespace {

constexpr size_t kPathSize = 260;
constexpr size_t kCopyBlock = 1048576;

bool FitsPath(const char* path) { return strnlen(path, kPathSize) < kPathSize; }

// Whether a file may be replaced as opening it for writing would allow: not a folder, and writable
// when it exists (a link is followed). exists tells whether there is a file now.
bool Replaceable(const std::string& fsPath, bool& exists) {
  struct stat st;
  exists = stat(fsPath.c_str(), &st) == 0;
  return !exists || (!S_ISDIR(st.st_mode) && access(fsPath.c_str(), W_OK) == 0);
}

// Copies everything from in (at its position) to out (at its position) in blocks.
bool CopyStream(int in, int out, std::vector<char>& buf) {
  while (true) {
    ssize_t n = read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!kvplat::WriteAll(out, buf.data(), static_cast<size_t>(n))) return false;
  }
}

// The whole of file `from` into the empty file `to`: a clone where the file system shares blocks,
// else an in-kernel copy, else plain reads and writes.
bool CopyWhole(int from, int to, std::vector<char>& buf) {
  if (ioctl(to, FICLONE, from) == 0) return true;
  while (true) {
    ssize_t n = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    break;
  }
  // Nothing copied yet or the call is not supported here: start over with reads and writes.
  if (ftruncate(to, 0) != 0 || lseek(from, 0, SEEK_SET) < 0 || lseek(to, 0, SEEK_SET) < 0) return false;
  return CopyStream(from, to, buf);
}

// Makes a folder of the tree writable and searchable by its owner, so that its entries can go.
void OpenUp(const std::string& fsFolder) {
  struct stat st;
  if (lstat(fsFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0300) != 0300)
    chmod(fsFolder.c_str(), (st.st_mode & 07777) | 0300);
}

}  // namespace

extern "C" {

int KDeleteFolder(const char* folder) {
  if (!folder || !*folder || !FitsPath(folder)) return 0;
  // Only a real folder is emptied: a file name would be taken for a pattern by the walker, and a
  // link to a folder would lead out of the tree.
  std::string fsRoot = kvplat::AnsiToFsName(folder);
  while (fsRoot.size() > 1 && fsRoot.back() == '/') fsRoot.pop_back();
  struct stat st;
  if (lstat(fsRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;

  OpenUp(fsRoot);
  KvLib::File::CHwDir walk(folder, 1, 1);
  const CStringArray& files = *walk.m_pFileArray;
  const CStringArray& dirs = *walk.m_pDirArray;
  for (int i = 0; i < dirs.GetSize(); ++i) OpenUp(kvplat::AnsiToFsName(dirs[i].str()));
  for (int i = 0; i < files.GetSize(); ++i) unlink(kvplat::AnsiToFsName(files[i].str()).c_str());
  for (int i = dirs.GetUpperBound(); i >= 0; --i) rmdir(kvplat::AnsiToFsName(dirs[i].str()).c_str());
  return rmdir(fsRoot.c_str()) == 0 ? 1 : 0;
}

int CopyFileAppend(const char* source, const char* target, long offset) {
  if (!source || !target || !FitsPath(source) || !FitsPath(target)) return 0;
  std::string fsSource = kvplat::AnsiToFsName(source);
  struct stat st;
  if (stat(fsSource.c_str(), &st) != 0 || st.st_size == 0) return 1;

  std::string fsTarget = kvplat::AnsiToFsName(target);
  bool exists = false;
  if (!Replaceable(fsTarget, exists)) return 0;
  int in = open(fsSource.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  // The target is rebuilt beside itself (its old content, then the source at the offset) and
  // replaces the old file only when everything was written.
  std::vector<char> buf(kCopyBlock);
  bool ok = kvplat::ReplaceFileAtomically(fsTarget, [&](int out) {
    if (exists) {
      int old = open(fsTarget.c_str(), O_RDONLY | O_CLOEXEC);
      if (old < 0) return false;
      bool copied = CopyWhole(old, out, buf);
      close(old);
      if (!copied) return false;
    }
    if ((offset < 0 ? lseek(out, 0, SEEK_END) : lseek(out, offset, SEEK_SET)) < 0) return false;
    return CopyStream(in, out, buf);
  });
  close(in);
  return ok ? 1 : 0;
}

int CreateNullFile(const char* path, uint64_t size) {
  if (!path || !*path || !FitsPath(path)) return 0;
  if (size > static_cast<uint64_t>(INT64_MAX)) return 0;
  std::string fsPath = kvplat::AnsiToFsName(path);
  bool exists = false;
  if (!Replaceable(fsPath, exists)) return 0;
  // A length set without writing leaves a hole: the file takes no space until it is written.
  bool ok = kvplat::ReplaceFileAtomically(
      fsPath, [&](int fd) { return size == 0 || ftruncate(fd, static_cast<off_t>(size)) == 0; });
  return ok ? 1 : 0;
}

}  // extern "C"
