// Replacing a file in one step: write beside, fsync, rename, fsync the folder.
#include "kvplat/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace kvplat {

namespace {

// Removes the new file unless it was renamed into place; keeps errno for the caller.
class TempFile {
 public:
  ~TempFile() {
    int saved = errno;
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
    errno = saved;
  }
  bool Create(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name =
          folder + ".kv" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        path_ = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  int fd_ = -1;
  std::string path_;
};

// Best effort: once the rename is done the target holds the new content, and reporting a failure
// then would tell the caller the old content is still there.
void SyncFolder(const std::string& folder) {
  int saved = errno;
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  errno = saved;
}

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReplaceFileAtomically(const std::string& fsPath, const std::function<bool(int fd)>& write,
                           const ReplaceFileOptions& options) {
  std::string target = fsPath;
  struct stat st;
  if (options.followLink && ::lstat(fsPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(fsPath.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  bool hadOld = (options.followLink ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st)) == 0;
  if (hadOld && options.exclusive) {
    errno = EEXIST;
    return false;
  }
  if (hadOld && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }

  std::size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  TempFile tmp;
  if (!tmp.Create(folder)) return false;
  if (!write(tmp.fd())) return false;
  int mode = options.mode >= 0                ? options.mode
             : hadOld && !S_ISLNK(st.st_mode) ? static_cast<int>(st.st_mode & 07777)
                                              : -1;
  if (mode >= 0 && ::fchmod(tmp.fd(), static_cast<mode_t>(mode)) != 0 && errno != EPERM) return false;
  if (::fsync(tmp.fd()) != 0) return false;
  if (!tmp.Close()) return false;

  if (options.exclusive) {
    // link() fails when the target exists, which closes the gap between the check above and
    // here. File systems without hard links get the check and a rename.
    if (::link(tmp.path().c_str(), target.c_str()) != 0) {
      if (errno != EPERM && errno != EOPNOTSUPP) return false;
      if (::lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
      }
      if (::rename(tmp.path().c_str(), target.c_str()) != 0) return false;
      tmp.Keep();
    }
  } else {
    if (::rename(tmp.path().c_str(), target.c_str()) != 0) return false;
    tmp.Keep();
  }
  SyncFolder(folder);
  return true;
}

}  // namespace kvplat
