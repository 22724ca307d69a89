// Folder trees, copying and moving, whole-block reads and writes, and the shell-folder library.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "kvlib/file.h"
#include "kvplat/replace_file.h"
#include "pathtext.h"

using namespace kvlib::files_internal;

namespace {

bool Usable(const char* path) { return path && *path && FitsWorkingSize(path); }

// Removes a folder tree given by its file-system name; entries that cannot go are left.
void RemoveTree(const std::string& dir) {
  struct stat st;
  // Write and search permission on the folder itself are what removing its entries needs.
  if (stat(dir.c_str(), &st) == 0) chmod(dir.c_str(), st.st_mode | S_IRWXU);
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      std::string child = dir + "/" + e->d_name;
      // A link to a folder is removed as a link: the walk never leaves the tree.
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        RemoveTree(child);
      else
        unlink(child.c_str());
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}

// Folder part of a file path (for creating it), or false when it does not fit.
bool FolderOf(const char* path, std::string& out) {
  char dir[kPathSize];
  if (!PartFileAndPathByFullPath(path, nullptr, 0, dir, sizeof dir)) return false;
  out = dir;
  return true;
}

bool EnsureFolderOf(const char* path) {
  std::string dir;
  if (!FolderOf(path, dir)) return false;
  return dir.empty() || MakeSureDirectory(dir.c_str()) != nullptr;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Copies the content, permission bits and modification time of a regular file into dst in one
// step (kvplat/replace_file.h), so that dst is either the old file or the whole copy. A link at dst
// is replaced by the copy, as the rename of a move replaces it. With noReplace an existing dst
// makes the call fail.
bool CopyContent(const std::string& src, const std::string& dst, bool noReplace) {
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return false;
  }
  kvplat::ReplaceFileOptions options;
  options.followLink = false;
  options.mode = static_cast<int>(st.st_mode & 07777);
  options.exclusive = noReplace;
  bool ok = kvplat::ReplaceFileAtomically(
      dst,
      [&](int out) {
        char buf[65536];
        for (;;) {
          ssize_t n = read(in, buf, sizeof buf);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) return false;
          if (n == 0) break;
          if (!kvplat::WriteAll(out, buf, static_cast<std::size_t>(n))) return false;
        }
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out, times);
        return true;
      },
      options);
  close(in);
  return ok;
}

}  // namespace

char* MakeSureDirectory(const char* path) {
  if (!Usable(path)) return nullptr;
  const char* last = path;
  for (const char* p = path; *p;) {
    if (kvplat::DbcsCharWidth(p) == 2) {
      p += 2;
      continue;
    }
    if (*p == '/') {
      if (p > path) {
        std::string fs = ToFsName(std::string(path, static_cast<std::size_t>(p - path)));
        struct stat st;
        if (stat(fs.c_str(), &st) != 0 && mkdir(fs.c_str(), 0777) != 0 && errno != EEXIST) return nullptr;
      }
      last = p + 1;
    }
    ++p;
  }
  return const_cast<char*>(last);
}

BOOL DeleteDirectory(const char* path) {
  if (!path || !*path) return 1;
  if (!FitsWorkingSize(path)) return 0;
  std::string fs = ToFsName(path);
  while (fs.size() > 1 && fs.back() == '/') fs.pop_back();
  struct stat st;
  if (lstat(fs.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveTree(fs);
  return lstat(fs.c_str(), &st) != 0 ? 1 : 0;
}

BOOL KCopyFile(const char* src, const char* dst, BOOL failIfExists) {
  if (!Usable(src) || !Usable(dst)) return 0;
  std::string from = ToFsName(src), to = ToFsName(dst);
  struct stat s, d;
  if (stat(from.c_str(), &s) != 0) return 0;
  bool exists = stat(to.c_str(), &d) == 0;
  if (exists && SameFile(s, d)) return 1;
  if (exists && failIfExists) return 0;
  // A read-only destination is kept, as the system's copy keeps it.
  if (exists && (S_ISDIR(d.st_mode) || access(to.c_str(), W_OK) != 0)) return 0;
  if (!EnsureFolderOf(dst)) return 0;
  return CopyContent(from, to, failIfExists != 0) ? 1 : 0;
}

BOOL KMoveFile(const char* src, const char* dst, BOOL failIfExists) {
  if (!Usable(src) || !Usable(dst)) return 0;
  std::string from = ToFsName(src), to = ToFsName(dst);
  struct stat s, d;
  if (lstat(from.c_str(), &s) != 0) return 0;
  bool exists = lstat(to.c_str(), &d) == 0;
  if (exists && SameFile(s, d)) return 1;
  if (exists && (failIfExists || S_ISDIR(d.st_mode))) return 0;
  if (!EnsureFolderOf(dst)) return 0;
  // rename() replaces an existing destination, read-only or not, in one step: the old file stays
  // until the new one is in place.
  if (rename(from.c_str(), to.c_str()) == 0) return 1;
  if (errno != EXDEV || !S_ISREG(s.st_mode)) return 0;
  // Another file system: copy, then remove the source.
  if (!CopyContent(from, to, false)) return 0;
  unlink(from.c_str());
  return 1;
}

int64_t GetFileLengthByHandle(HANDLE file) {
  if (!file || file == INVALID_HANDLE_VALUE) return -1;
  intptr_t fd = reinterpret_cast<intptr_t>(file);
  if (fd < 0 || fd > INT32_MAX) return -1;
  struct stat st;
  if (fstat(static_cast<int>(fd), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t GetFileLength(const char* path) {
  if (!Usable(path)) return -1;
  int fd = open(ToFsName(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int64_t size = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)
                     ? GetFileLengthByHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)))
                     : -1;
  int saved = errno;
  close(fd);
  errno = saved;
  return size;
}

int64_t WriteDataToFile(const char* path, const void* data, int64_t count, const char* mode, int64_t offset) {
  if (!Usable(path) || !mode || !*mode || count < 0 || (count > 0 && !data)) return -1;
  FILE* f = std::fopen(ToFsName(path).c_str(), mode);
  if (!f) return -1;
  bool ok = offset < 0 || fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
  if (ok && count > 0)
    ok = std::fwrite(data, 1, static_cast<std::size_t>(count), f) == static_cast<std::size_t>(count);
  // Buffered bytes that fail to reach the file at close are bytes not written.
  if (std::fclose(f) != 0) ok = false;
  return ok ? count : -1;
}

int64_t ReadDataFromFile(const char* path, void* buf, int64_t count, int64_t offset) {
  if (!Usable(path) || count < 0 || (count > 0 && !buf)) return -1;
  FILE* f = std::fopen(ToFsName(path).c_str(), "rb");
  if (!f) return -1;
  if (offset >= 0 && fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) {
    std::fclose(f);
    return -1;
  }
  std::size_t n = count > 0 ? std::fread(buf, 1, static_cast<std::size_t>(count), f) : 0;
  std::fclose(f);
  return static_cast<int64_t>(n);
}

// ---------------------------------------------------------------------------------------------------
// Shell folders. The platform's counterpart is a library "libSHFolder.so" on the loader's search path
// that exports SHGetFolderPathA and SHGetFolderPathW with their usual signatures; there is none by
// default, and the functions then give null.

namespace {
void* g_shFolder = nullptr;  // loaded on first use, until FreeSHFolder

void* ShFolderSymbol(const char* name) {
  if (!g_shFolder) g_shFolder = dlopen("libSHFolder.so", RTLD_NOW | RTLD_LOCAL);
  return g_shFolder ? dlsym(g_shFolder, name) : nullptr;
}
}  // namespace

void* GetFuncPtr_SHGetFolderPathA(void) { return ShFolderSymbol("SHGetFolderPathA"); }
void* GetFuncPtr_SHGetFolderPathW(void) { return ShFolderSymbol("SHGetFolderPathW"); }

BOOL FreeSHFolder(void) {
  if (!g_shFolder) return 0;
  if (dlclose(g_shFolder) != 0) return 0;
  g_shFolder = nullptr;
  return 1;
}
