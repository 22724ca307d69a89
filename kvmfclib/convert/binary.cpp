// Byte arrays: from files and text, to files and caller buffers.
#include <kvmfclib/convert.h>

#include <kvlib/file.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <kvplat/codepage.h>
#include <kvplat/replace_file.h>

#include "convert_internal.h"

namespace {

using kvmfclib::convert_internal::IsByteArray;
using kvmfclib::convert_internal::WideToAnsi;

// A byte array holding the bytes, as a variant.
_variant_t ByteArray(const void* data, size_t count) {
  if (count > ULONG_MAX) _com_issue_error(E_OUTOFMEMORY);
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count));
  if (psa == nullptr) _com_issue_error(E_OUTOFMEMORY);
  if (count != 0) std::memcpy(psa->pvData, data, count);
  VARIANT v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = psa;
  return _variant_t(v, false);
}

// The first count bytes of a byte-array variant; false when the variant is not a byte array.
// count must not exceed the array's size (checked by the callers).
bool CopyBytes(const VARIANT& var, size_t count, void* to) {
  if (!IsByteArray(var, nullptr)) return false;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(var.parray, &data))) _com_issue_error(E_UNEXPECTED);
  if (count != 0) std::memcpy(to, data, count);
  SafeArrayUnaccessData(var.parray);
  return true;
}

// The folder for temporary files: TMPDIR when set, else /tmp; ends with '/'.
std::string TempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = env != nullptr && *env != '\0' ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

// Creates a new, empty file named prefix + six random characters, with the permissions a newly
// created file gets (0666 less the umask); -1 on failure, else the open descriptor.
int MakeUnique(const std::string& prefix, std::string& name) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix;
    for (int i = 0; i < 6; ++i) candidate += kChars[random() % (sizeof kChars - 1)];
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      name = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Writes all bytes to fd and closes it; CFileException (naming the file) on failure.
void WriteAndClose(int fd, const std::vector<char>& bytes, const char* ansiName) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      AfxThrowFileException(CFileException::OsErrorToException(err), err, ansiName);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) {
    int err = errno;
    AfxThrowFileException(CFileException::OsErrorToException(err), err, ansiName);
  }
}

}  // namespace

namespace KvLib::Convert {

_variant_t FileToBinary(const char* path) {
  if (path == nullptr || !FileExist(path)) return _variant_t();
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return _variant_t();
  std::vector<char> bytes;
  try {
    ULONGLONG length = file.GetLength();
    if (length > static_cast<ULONGLONG>(INT32_MAX)) return _variant_t();  // beyond a 32-bit length
    bytes.resize(static_cast<size_t>(length));
    UINT got = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    bytes.resize(got);  // a file that shrank meanwhile gives what was there
    file.Close();
  } catch (const CFileException&) {
    return _variant_t();  // unreadable
  }
  return ByteArray(bytes.data(), bytes.size());
}

}  // namespace KvLib::Convert

int BinaryToFile(_variant_t var, LONG count, const char* path) {
  if (count <= 0) return 0;
  size_t elements = 0;
  bool isArray = IsByteArray(var, &elements);
  if (isArray && static_cast<size_t>(count) > elements) return 0;
  std::vector<char> bytes;
  if (isArray) {
    bytes.resize(static_cast<size_t>(count));
    try {
      CopyBytes(var, bytes.size(), bytes.data());
    } catch (const _com_error&) {
      return 0;
    }
  }

  if (path == nullptr || *path == '\0') {
    // A fresh temporary file, created here and then written.
    std::string name;
    int fd = MakeUnique(TempFolder() + "~kv", name);
    if (fd < 0) return 0;
    WriteAndClose(fd, bytes, kvplat::FsNameToAnsi(name).c_str());
    return 1;
  }

  // The new content replaces the target in one step (kvplat/replace_file.h), so a failure never
  // leaves a half-written file where the old one stood. A link is followed so that the file it
  // names is replaced, not the link; the old file's permissions are kept.
  std::string target = kvplat::AnsiToFsName(path);
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || ::access(target.c_str(), W_OK) != 0))
    return 0;
  bool written = kvplat::ReplaceFileAtomically(target, [&](int fd) {
    if (!kvplat::WriteAll(fd, bytes.data(), bytes.size())) {
      int err = errno;
      AfxThrowFileException(CFileException::OsErrorToException(err), err, path);
    }
    return true;
  });
  if (!written) return 0;
  return 1;
}

int BinaryToChar(_variant_t var, LONG count, char* buf, ULONG size) {
  if (size < static_cast<ULONG>(count)) return 0;
  size_t elements = 0;
  if (!IsByteArray(var, &elements)) return 1;
  if (count < 0 || static_cast<size_t>(count) > elements || buf == nullptr) return 0;
  try {
    CopyBytes(var, static_cast<size_t>(count), buf);
  } catch (const _com_error&) {
    return 0;
  }
  if (static_cast<ULONG>(count) < size) buf[count] = '\0';
  return 1;
}

void CharToBinary(const wchar_t* text, VARIANT* out) {
  if (out == nullptr) return;
  std::string bytes = WideToAnsi(text);
  _variant_t array = ByteArray(bytes.data(), bytes.size());
  *out = array.Detach();
}
