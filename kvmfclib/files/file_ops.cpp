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
#include <random>
#include <string>
#include <vector>

#include <kvlib/file.h>
#include <kvplat/codepage.h>

namespace {

constexpr size_t kPathSize = 260;
constexpr size_t kCopyBlock = 1048576;

bool FitsPath(const char* path) { return strnlen(path, kPathSize) < kPathSize; }

// A new file beside a target that replaces the target in one step when committed, so that a failure
// never leaves a half-written file where the old one stood. A link is followed: the file it names is
// replaced, not the link. The new file keeps the old one's permissions.
class Replacement {
 public:
  // False when the target is a folder, cannot be written (as opening it for writing would fail) or
  // the new file cannot be made.
  bool Open(const std::string& fsTarget) {
    target_ = fsTarget;
    struct stat st;
    exists_ = lstat(target_.c_str(), &st) == 0;
    if (exists_ && S_ISLNK(st.st_mode)) {
      if (char* resolved = realpath(target_.c_str(), nullptr)) {
        target_ = resolved;
        std::free(resolved);
      }
      exists_ = stat(target_.c_str(), &st) == 0;
    }
    if (exists_ && (S_ISDIR(st.st_mode) || access(target_.c_str(), W_OK) != 0)) return false;
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      std::string name = target_ + ".~kv";
      for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof kChars - 1)];
      fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) temp_ = name;
      else if (errno != EEXIST) return false;
    }
    if (fd_ < 0) return false;
    if (exists_) fchmod(fd_, st.st_mode & 07777);
    return true;
  }
  ~Replacement() {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  int fd() const { return fd_; }
  bool exists() const { return exists_; }
  const std::string& target() const { return target_; }
  bool Commit() {
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || rename(temp_.c_str(), target_.c_str()) != 0) return false;
    temp_.clear();
    return true;
  }

 private:
  std::string target_, temp_;
  int fd_ = -1;
  bool exists_ = false;
};

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Copies everything from in (at its position) to out (at its position) in blocks.
bool CopyStream(int in, int out, std::vector<char>& buf) {
  while (true) {
    ssize_t n = read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(out, buf.data(), static_cast<size_t>(n))) return false;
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

  int in = open(fsSource.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  // The target is rebuilt beside itself (old content, then the source at the offset) and replaces
  // the old file only when everything was written.
  Replacement out;
  bool ok = out.Open(kvplat::AnsiToFsName(target));
  std::vector<char> buf(kCopyBlock);
  if (ok && out.exists()) {
    int old = open(out.target().c_str(), O_RDONLY | O_CLOEXEC);
    ok = old >= 0 && CopyWhole(old, out.fd(), buf);
    if (old >= 0) close(old);
  }
  if (ok) ok = (offset < 0 ? lseek(out.fd(), 0, SEEK_END) : lseek(out.fd(), offset, SEEK_SET)) >= 0;
  if (ok) ok = CopyStream(in, out.fd(), buf);
  close(in);
  return ok && out.Commit() ? 1 : 0;
}

int CreateNullFile(const char* path, uint64_t size) {
  if (!path || !*path || !FitsPath(path)) return 0;
  if (size > static_cast<uint64_t>(INT64_MAX)) return 0;
  Replacement out;
  if (!out.Open(kvplat::AnsiToFsName(path))) return 0;
  // A length set without writing leaves a hole: the file takes no space until it is written.
  if (size != 0 && ftruncate(out.fd(), static_cast<off_t>(size)) != 0) return 0;
  return out.Commit() ? 1 : 0;
}

}  // extern "C"
