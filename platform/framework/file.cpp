// CFile over POSIX file descriptors.
#include <kvplat/afx.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include <kvplat/codepage.h>

namespace {

// The errno value is kept as the OS error next to the cause derived from it.
[[noreturn]] void Throw(int err, const char* name) {
  AfxThrowFileException(CFileException::OsErrorToException(err), err, name);
}

}  // namespace

CFile::CFile(const char* lpszFileName, UINT nOpenFlags) {
  CFileException e;
  // Open fills e on failure, so the constructor either leaves the file open or throws that
  // exception.
  if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

// Abort never throws, so destruction ignores close errors.
CFile::~CFile() { Abort(); }

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Failures record cause, errno and name in pError when given and return FALSE; Open itself never
  // throws.
  auto fail = [&](int err) {
    if (pError != nullptr) {
      pError->m_cause = CFileException::OsErrorToException(err);
      pError->m_lOsError = err;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  };
  // Reopening closes the previous descriptor first, ignoring any close error.
  if (IsOpen()) Abort();
  if (lpszFileName == nullptr || *lpszFileName == '\0') return fail(ENOENT);
  int flags = O_CLOEXEC;
  // The low two bits select the access mode; the value 3 is refused as EINVAL.
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: return fail(EINVAL);
  }
  if ((nOpenFlags & modeCreate) != 0) {
    flags |= O_CREAT;
    // Creation truncates unless modeNoTruncate is also set, in which case an existing file keeps
    // its contents.
    if ((nOpenFlags & modeNoTruncate) == 0) flags |= O_TRUNC;
  }
  std::string fsName = kvplat::AnsiToFsName(lpszFileName);
  int fd = ::open(fsName.c_str(), flags, 0666);
  if (fd < 0) return fail(errno);
  struct stat st;
  // A directory can be opened read-only, so fstat refuses it as EISDIR, which maps to
  // accessDenied.
  int err = ::fstat(fd, &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : 0);
  if (err != 0) {
    ::close(fd);
    return fail(err);
  }
  // The descriptor is stored only after every check, so a failed Open leaves the object closed.
  m_fd = fd;
  m_strFileName = lpszFileName;
  return TRUE;
}

void CFile::ThrowErrno(int err) const { Throw(err, m_strFileName.GetString()); }

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (!IsOpen()) ThrowErrno(EBADF);
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) ThrowErrno(EINVAL);
  size_t done = 0;
  while (done < nCount) {
    // Reads repeat until nCount bytes arrive or end of file; a count shorter than asked means end
    // of file, and EINTR is retried.
    ssize_t n = ::read(m_fd, static_cast<char*>(lpBuf) + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (!IsOpen()) ThrowErrno(EBADF);
  if (nCount == 0) return;
  if (lpBuf == nullptr) ThrowErrno(EINVAL);
  size_t done = 0;
  while (done < nCount) {
    // Partial writes continue from where they stopped, so a return means all bytes were written.
    ssize_t n = ::write(m_fd, static_cast<const char*>(lpBuf) + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    done += static_cast<size_t>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (!IsOpen()) ThrowErrno(EBADF);
  // An unknown origin becomes EINVAL, which maps to badSeek.
  int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
  if (whence < 0) ThrowErrno(EINVAL);
  off_t pos = ::lseek(m_fd, static_cast<off_t>(lOff), whence);
  if (pos < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
  if (!IsOpen()) ThrowErrno(EBADF);
  off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  if (!IsOpen()) ThrowErrno(EBADF);
  struct stat st;
  if (::fstat(m_fd, &st) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (!IsOpen()) ThrowErrno(EBADF);
  if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (!IsOpen()) ThrowErrno(EBADF);
  // fsync reports EINVAL for descriptors that cannot be synced, and that case is not treated as an
  // error.
  if (::fsync(m_fd) != 0 && errno != EINVAL) ThrowErrno(errno);
}

void CFile::Close() {
  if (!IsOpen()) return;
  int fd = m_fd;
  // The descriptor is cleared before close, so even when close throws the object is closed and the
  // destructor does not close it again.
  m_fd = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort() noexcept {
  if (IsOpen()) ::close(m_fd);
  m_fd = -1;
}

CString CFile::GetFileName() const {
  int slash = -1;
  // slash ends at the last '/' or '\\', or -1 when there is none, so "dir\\a.txt" gives "a.txt"
  // and a bare name comes back whole.
  for (int i = 0; i < m_strFileName.GetLength(); ++i)
    if (m_strFileName[i] == '/' || m_strFileName[i] == '\\') slash = i;
  return m_strFileName.Mid(slash + 1);
}

void CFile::Remove(const char* lpszFileName) {
  // A null name throws fileNotFound; the exception's name is then empty.
  if (lpszFileName == nullptr) Throw(ENOENT, lpszFileName);
  if (::unlink(kvplat::AnsiToFsName(lpszFileName).c_str()) != 0) Throw(errno, lpszFileName);
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName) {
  if (lpszOldName == nullptr || lpszNewName == nullptr) Throw(ENOENT, lpszOldName);
  // Both names go through AnsiToFsName; any failure is reported against the old name.
  if (::rename(kvplat::AnsiToFsName(lpszOldName).c_str(), kvplat::AnsiToFsName(lpszNewName).c_str()) != 0)
    Throw(errno, lpszOldName);
}
