// The directory walker: CHwDir (one folder, one pattern) and CHwDirEx (roots x patterns - exclusions).
#include <kvmfclib/file.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <kvlib/file.h>
#include <kvlib/string.h>
#include <kvplat/codepage.h>

#include "wildcard.h"

namespace KvLib::File {
namespace {

// The start path is copied into 258 bytes: 257 characters and the NUL.
constexpr size_t kStartPathMax = 257;
constexpr size_t kFilterSize = 130;
// Folders kept open at once for their pending sub-folders (about the depth of the walk).
constexpr int kMaxOpenDirs = 64;

// Position just after the last '/' (by the double-byte rule), or 0.
size_t AfterLastSlash(const char* text) {
  if (!*text) return 0;
  const char* p = KvLib::String::KStrrChrA(text, '/');
  return p && *p == '/' ? static_cast<size_t>(p - text) + 1 : 0;
}

bool IsFolderEntry(int dirFd, const struct dirent64* e) {
  if (e->d_type != DT_UNKNOWN) return e->d_type == DT_DIR;
  struct stat st;
  return fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Moves the strings of one array to the end of another.
void MoveAppend(CStringArray& from, CStringArray& to) {
  for (int i = 0; i < from.GetSize(); ++i) to.Add(std::move(from.ElementAt(i)));
  from.RemoveAll();
}

// Calls f(token) for each non-empty token between ';' (double-byte characters kept whole).
template <typename F>
void ForEachToken(const char* text, F f) {
  while (text && *text) {
    const char* semi = KvLib::String::KStrChrA(text, ';');
    size_t n = semi && *semi == ';' ? static_cast<size_t>(semi - text) : std::strlen(text);
    if (n > 0) f(std::string(text, n));
    text += n;
    if (*text == ';') ++text;
  }
}

}  // namespace

struct CHwDir::OpenDir {
  OpenDir(int f, int& live) : fd(f), count(live) { ++count; }
  ~OpenDir() {
    close(fd);
    --count;
  }
  OpenDir(const OpenDir&) = delete;
  OpenDir& operator=(const OpenDir&) = delete;
  int fd;
  int& count;
};

struct CHwDir::PendingFs {
  std::string path;                 // on-disk path ending in '/' ("" for the current folder)
  std::shared_ptr<OpenDir> parent;  // the open parent folder, or null: open by path
  size_t leaf;                      // where the folder's own name begins in path (npos: the start)
};

// --- CHwDir ----------------------------------------------------------------------------------------

CHwDir::CHwDir(const char* path, int recursive, int fullPath, CHwDir** self)
    : m_pFileArray(new CStringArray),
      m_pDirArray(new CStringArray),
      m_pPendingDirs(new CStringArray),
      m_pPendingFs(new std::vector<PendingFs>),
      m_bRecursive(recursive),
      m_bFullPath(fullPath) {
  // Atomically: another thread may be waiting for the address to cancel the walk.
  if (self) __atomic_store_n(self, this, __ATOMIC_RELEASE);
  try {
    Walk(path);
  } catch (...) {
    FreeArrays();
    throw;
  }
}

CHwDir::CHwDir(const char* path, int recursive, int fullPath, std::atomic<CHwDir*>* self,
               const std::atomic<int>* outerCancel)
    : m_pFileArray(new CStringArray),
      m_pDirArray(new CStringArray),
      m_pPendingDirs(new CStringArray),
      m_pPendingFs(new std::vector<PendingFs>),
      m_bRecursive(recursive),
      m_bFullPath(fullPath),
      m_pOuterCancel(outerCancel) {
  if (self) self->store(this, std::memory_order_release);
  try {
    Walk(path);
  } catch (...) {
    FreeArrays();
    throw;
  }
}

CHwDir::~CHwDir() { FreeArrays(); }

void CHwDir::FreeArrays() noexcept {
  delete m_pFileArray;
  delete m_pDirArray;
  delete m_pPendingDirs;
  delete m_pPendingFs;
  m_pFileArray = m_pDirArray = m_pPendingDirs = nullptr;
  m_pPendingFs = nullptr;
}

uint64_t CHwDir::GetAmountBytes() const { return m_nAmountBytes; }

void CHwDir::Cancel() { m_bCancel.store(1, std::memory_order_relaxed); }

bool CHwDir::Cancelled() const {
  return m_bCancel.load(std::memory_order_relaxed) != 0 ||
         (m_pOuterCancel && m_pOuterCancel->load(std::memory_order_relaxed) != 0);
}

void CHwDir::Walk(const char* path) {
  // A start path that would have to be cut names another folder: nothing is walked then.
  if (!path || std::strlen(path) > kStartPathMax) return;
  if (DirExist(path)) {
    std::strcpy(m_szPath, path);
    std::strcpy(m_szFilter, "*.*");
    size_t n = std::strlen(m_szPath);
    if (n == 0 || m_szPath[n - 1] != '/') std::strcat(m_szPath, "/");
  } else {
    char name[260], folder[260];
    if (!PartFileAndPathByFullPath(path, name, sizeof name, folder, sizeof folder)) return;
    if (std::strlen(name) >= kFilterSize) return;
    std::strcpy(m_szFilter, name);
    std::strcpy(m_szPath, folder);
  }

  if (!m_bFullPath) {
    size_t n = std::strlen(m_szPath);
    if (n == 3 && std::strchr(m_szPath, ':')) {
      m_nBaseLen = 3;
    } else if (n == 1 && m_szPath[0] == '/') {
      m_nBaseLen = 1;
    } else if (n > 0) {
      std::string trimmed(m_szPath, n - (m_szPath[n - 1] == '/' ? 1 : 0));
      m_nBaseLen = static_cast<int>(AfterLastSlash(trimmed.c_str()));
    }
  }

  m_fsPath = kvplat::AnsiToFsName(m_szPath);
  m_fsFilter = kvplat::AnsiToFsName(m_szFilter);
  m_bMatchAll = m_fsFilter == "*.*" || m_fsFilter == "*";
  Dir();
}

int CHwDir::Dir() {
  int found = FindDirAndFile(m_szPath, PendingFs{m_fsPath, nullptr, std::string::npos});
  while (!Cancelled() && m_pPendingDirs->GetSize() > 0) {
    int last = m_pPendingDirs->GetUpperBound();
    std::string folder = m_pPendingDirs->GetAt(last).str();
    PendingFs where = std::move(m_pPendingFs->back());
    m_pPendingDirs->RemoveAt(last);
    m_pPendingFs->pop_back();
    found += FindDirAndFile(folder, where);
  }
  return found;
}

int CHwDir::FindDirAndFile(const std::string& folder, const PendingFs& where) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  int fd;
  if (where.leaf == std::string::npos) {
    // The start folder: a link given as the start is followed.
    fd = open(where.path.empty() ? "." : where.path.c_str(), flags);
  } else {
    // A sub-folder found in the walk: from its open parent when there is one, and never through a
    // link that replaced it since.
    std::string leaf = where.path.substr(where.leaf, where.path.size() - 1 - where.leaf);
    fd = where.parent ? openat(where.parent->fd, leaf.c_str(), flags | O_NOFOLLOW)
                      : open(where.path.substr(0, where.path.size() - 1).c_str(), flags | O_NOFOLLOW);
  }
  if (fd < 0) return 0;
  auto dir = std::make_shared<OpenDir>(fd, m_nOpenDirs);
  return FindAllFileUnderOneDir(folder, where, dir);
}

int CHwDir::FindAllFileUnderOneDir(const std::string& folder, const PendingFs& where,
                                   const std::shared_ptr<OpenDir>& dir) {
  // The entries are read in large blocks straight from the kernel: most folders take one call.
  alignas(struct dirent64) char block[32768];
  int added = 0;
  while (!Cancelled()) {
    ssize_t n = getdents64(dir->fd, block, sizeof block);
    if (n <= 0) break;
    for (ssize_t pos = 0; pos < n;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(block + pos);
      pos += e->d_reclen;
      if (e->d_name[0] == '.') continue;
      if (IsFolderEntry(dir->fd, e)) {
        HandleOneFile(folder, where, dir, e, 1);
      } else if (m_bMatchAll || kvlib::files_internal::WildcardMatch(m_fsFilter, e->d_name)) {
        if (HandleOneFile(folder, where, dir, e, 0) == 1) ++added;
      }
      if (Cancelled()) break;
    }
  }
  return added;
}

int CHwDir::HandleOneFile(const std::string& folder, const PendingFs& where,
                          const std::shared_ptr<OpenDir>& dir, const struct dirent64* e, int searchFlag) {
  const char* name = e->d_name;
  if (name[0] == '.') return -1;
  if (IsFolderEntry(dir->fd, e)) {
    if (searchFlag != 1 || !m_bRecursive) return -1;
    std::string sub = folder + kvplat::FsNameToAnsi(name) + '/';
    m_pPendingDirs->Add(CString(sub));
    m_pDirArray->Add(CString(std::move(sub)));
    // The folder stays open for its sub-folders while few are; a very deep walk opens the rest by
    // their paths.
    std::shared_ptr<OpenDir> parent = m_nOpenDirs <= kMaxOpenDirs ? dir : nullptr;
    m_pPendingFs->push_back(PendingFs{where.path + name + '/', std::move(parent), where.path.size()});
    return 2;
  }
  if (searchFlag != 0) return -1;
  // The entry itself: a link is listed with its own size and never followed.
  struct stat st;
  if (fstatat(dir->fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) return -1;
  std::string ansiName = kvplat::FsNameToAnsi(name);
  size_t cut = std::min(static_cast<size_t>(m_nBaseLen), folder.size());
  std::string text;
  text.reserve(folder.size() - cut + ansiName.size());
  text.append(folder, cut, std::string::npos).append(ansiName);
  m_pFileArray->Add(CString(std::move(text)));
  m_nAmountBytes += static_cast<uint64_t>(st.st_size);
  return 1;
}

// --- CHwDirEx --------------------------------------------------------------------------------------

CHwDirEx::CHwDirEx(const char* roots, const char* patterns, const char* exclusions, int recursive,
                   int fullPath, CHwDirEx** self)
    : m_pFileArray(new CStringArray), m_pDirArray(new CStringArray) {
  // Atomically: another thread may be waiting for the address to cancel the walk.
  if (self) __atomic_store_n(self, this, __ATOMIC_RELEASE);
  try {
    // Every part between two ';' is a root, the empty one too (the current folder); the text after
    // the last ';' only when it is not empty.
    std::string all = roots ? roots : "";
    std::vector<std::string> list;
    const char* p = all.c_str();
    while (true) {
      const char* semi = *p ? KvLib::String::KStrChrA(p, ';') : nullptr;
      bool last = !(semi && *semi == ';');
      std::string part(p, last ? std::strlen(p) : static_cast<size_t>(semi - p));
      std::vector<char> buf(part.begin(), part.end());
      buf.push_back('\0');
      KStrTrimLeftCharsA(buf.data(), "\r\n\t");
      KStrTrimRightCharsA(buf.data(), "\r\n\t");
      if (!last || buf[0] != '\0') list.emplace_back(buf.data());
      if (last) break;
      p = semi + 1;
    }
    for (const std::string& root : list) {
      DirAll(root.c_str(), patterns, exclusions, recursive, fullPath);
      if (m_bCancel.load(std::memory_order_relaxed)) break;
    }
  } catch (...) {
    delete m_pFileArray;
    delete m_pDirArray;
    throw;
  }
}

CHwDirEx::~CHwDirEx() {
  delete m_pFileArray;
  delete m_pDirArray;
}

uint64_t CHwDirEx::GetAmountBytes() const { return m_nAmountBytes; }

void CHwDirEx::Cancel() {
  // The running walk watches this flag too (see CHwDir's private constructor), so the walk need not
  // be reached through m_pCurrentDir, which its thread may be destroying at this moment.
  m_bCancel.store(1, std::memory_order_relaxed);
}

void CHwDirEx::DirAll(const char* root, const char* patterns, const char* exclusions, int recursive,
                      int fullPath) {
  CStringArray files, dirs;
  uint64_t bytes = 0;
  Dir(root, patterns, recursive, fullPath, files, dirs, bytes);

  if (exclusions && *exclusions && !m_bCancel.load(std::memory_order_relaxed)) {
    CStringArray excluded, excludedDirs;
    uint64_t excludedBytes = 0;
    if (Dir(root, exclusions, recursive, fullPath, excluded, excludedDirs, excludedBytes)) {
      // Each excluded name takes out the first equal name still in the list.
      std::unordered_map<std::string, int> pending;
      for (int i = 0; i < excluded.GetSize(); ++i) ++pending[excluded[i].str()];
      CStringArray kept;
      for (int i = 0; i < files.GetSize(); ++i) {
        auto it = pending.find(files[i].str());
        if (it != pending.end() && it->second > 0) {
          --it->second;
        } else {
          kept.Add(std::move(files.ElementAt(i)));
        }
      }
      files.RemoveAll();
      MoveAppend(kept, files);
      // The exclusion walk's bytes may exceed what was listed: the total never goes below zero.
      bytes = bytes > excludedBytes ? bytes - excludedBytes : 0;
    }
  }
  MoveAppend(files, *m_pFileArray);
  MoveAppend(dirs, *m_pDirArray);
  m_nAmountBytes += bytes;
}

bool CHwDirEx::Dir(const char* root, const char* patterns, int recursive, int fullPath, CStringArray& files,
                   CStringArray& dirs, uint64_t& bytes) {
  files.RemoveAll();
  dirs.RemoveAll();
  bytes = 0;
  // A root of 260 bytes or more would be cut: such a walk is refused by CHwDir below anyway.
  char folder[260];
  if (std::strlen(root) >= sizeof folder) return true;
  std::strcpy(folder, root);
  StandardizationPathBuffer(folder, sizeof folder, '/');

  bool go_on = true;
  ForEachToken(patterns, [&](const std::string& pattern) {
    if (!go_on) return;
    std::string spec = std::string(folder) + pattern;
    {
      CHwDir walk(spec.c_str(), recursive, fullPath, &m_pCurrentDir, &m_bCancel);
      MoveAppend(*walk.m_pFileArray, files);
      MoveAppend(*walk.m_pDirArray, dirs);
      bytes += walk.GetAmountBytes();
      m_pCurrentDir.store(nullptr, std::memory_order_release);
    }
    if (m_bCancel.load(std::memory_order_relaxed)) go_on = false;
  });
  return go_on;
}

}  // namespace KvLib::File
