// Path splitting, normalisation of "." and ".." components, absolute and relative forms, and clean
// file names.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kvlib/file.h"
#include "pathtext.h"

using namespace kvlib::files_internal;

namespace {

char PickSeparator(const std::string& s) { return s.find('/') != std::string::npos ? '/' : '\\'; }

void Clear(char* buf, int size) {
  if (buf && size > 0) std::memset(buf, 0, static_cast<std::size_t>(size));
}

// Replaces single-byte characters equal to from; two-byte characters are passed over whole.
void ReplaceChars(std::string& s, const char* from, char to) {
  for (std::size_t i = 0; i < s.size();) {
    if (kvplat::DbcsCharWidth(s, i) == 2) {
      i += 2;
      continue;
    }
    if (std::strchr(from, s[i]) && s[i] != '\0') s[i] = to;
    ++i;
  }
}

// Splits at single-byte sep characters, keeping empty components.
std::vector<std::string> SplitComponents(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (kvplat::DbcsCharWidth(s, i) == 2) {
      i += 2;
    } else if (s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  out.push_back(s.substr(start));
  return out;
}

bool EndsWithSeparator(const std::string& s, char sep) {
  std::size_t last = LastByteIndex(s, sep);
  return last != std::string::npos && last + 1 == s.size();
}

// The normalisation of FormatAbsolute on a text of any length.
std::string Normalise(std::string path, char sep, bool absoluteMode) {
  if (path.empty()) return path;
  if (absoluteMode) ReplaceChars(path, sep == '\\' ? "/" : "\\", sep);

  bool network = path.size() >= 2 && path[0] == sep && path[1] == sep;
  // A rooted path ("/usr/..", "\dir\..") keeps its root: it is absolute here.
  bool rooted = !network && path[0] == sep;
  bool trailing = EndsWithSeparator(path, sep);

  std::vector<std::string> parts = SplitComponents(path, sep);
  std::vector<std::string> list;
  std::size_t i = 0;
  bool pinnedDotDot = false;  // the list starts with the leading ".." of a relative path
  if (!absoluteMode) {
    if (parts[0].empty()) {
      while (i < parts.size() && parts[i].empty()) list.push_back(parts[i++]);
    } else if (parts[0] == "..") {
      list.push_back(parts[i++]);
      pinnedDotDot = true;
    } else if (parts[0] == ".") {
      ++i;
    }
  }
  for (; i < parts.size(); ++i) {
    const std::string& c = parts[i];
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (list.empty()) continue;
      if (pinnedDotDot && list.size() == 1) continue;  // nothing above the leading ".."
      if (list.back().empty()) continue;               // nothing above the root
      list.pop_back();
      continue;
    }
    list.push_back(c);
  }

  std::string out;
  for (const std::string& c : list) {
    out += c;
    out += sep;
  }
  if (network || rooted) {
    std::size_t k = 0;
    while (k < out.size() && out[k] == sep) ++k;
    out = std::string(network ? 2 : 1, sep) + out.substr(k);
  }
  if (!trailing && out.size() > (network ? 2u : rooted ? 1u : 0u) && out.back() == sep) out.pop_back();
  return out;
}

// The current directory as narrow text, or false.
bool CurrentDir(std::string& out) {
  char buf[520];
  if (!getcwd(buf, sizeof buf)) return false;
  out = FromFsName(buf);
  return true;
}

bool IsFolder(const std::string& ansi) {
  struct stat st;
  return stat(ToFsName(ansi).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Splitting

BOOL PartFileAndPathByFullPath(const char* fullPath, char* fileName, int fileNameSize, char* folder,
                               int folderSize) {
  Clear(fileName, fileNameSize);
  Clear(folder, folderSize);
  if (!fullPath || !*fullPath) return 0;
  std::string path = WorkingCopy(fullPath);
  char sep = PickSeparator(path);

  std::string name, dir;
  if (path.find("://") != std::string::npos || !IsFolder(path)) {
    std::size_t last = LastByteIndex(path, sep);
    if (last != std::string::npos) {
      name = path.substr(last + 1);
      dir = path.substr(0, last + 1);
    } else {
      name = path;
    }
  } else {
    dir = path;
    if (!EndsWithSeparator(dir, sep)) dir += sep;
  }
  // A folder cut to fit would name another folder.
  if (folder && folderSize > 0 && dir.size() >= static_cast<std::size_t>(folderSize)) return 0;
  if (folder && folderSize <= 0 && !dir.empty()) return 0;
  CopyCut(folder, folderSize, dir);
  CopyCut(fileName, fileNameSize, name);
  return 1;
}

BOOL PartFileAndPathByFullPathKS(const char* fullPath, KvLib::KString* fileName, KvLib::KString* folder) {
  char name[kPathSize], dir[kPathSize];
  BOOL ok = PartFileAndPathByFullPath(fullPath, name, sizeof name, dir, sizeof dir);
  if (fileName) *fileName = name;
  if (folder) *folder = dir;
  return ok;
}

BOOL PartFileAndExtensionName(const char* name, char* base, int baseSize, char* ext, int extSize) {
  Clear(base, baseSize);
  Clear(ext, extSize);
  if (!name) return 0;
  std::string text = WorkingCopy(name);
  char sep = PickSeparator(text);

  std::string b = text, e;
  std::size_t dot = LastByteIndex(text, '.');
  std::size_t last = LastByteIndex(text, sep);
  if (dot != std::string::npos && (last == std::string::npos || dot > last) && dot + 1 < text.size()) {
    b = text.substr(0, dot);
    e = text.substr(dot + 1);
  }
  CopyCut(base, baseSize, b);
  CopyCut(ext, extSize, e);
  // A base cut to fit would name another file.
  if (base && b.size() >= static_cast<std::size_t>(baseSize > 0 ? baseSize : 0)) return 0;
  return 1;
}

BOOL PartFileAndExtensionNameKS(const char* name, KvLib::KString* base, KvLib::KString* ext) {
  char b[kPathSize], e[kPathSize];
  BOOL ok = PartFileAndExtensionName(name, b, sizeof b, e, sizeof e);
  if (base) *base = b;
  if (ext) *ext = e;
  return ok;
}

BOOL PartPathAndFileAndExtensionName(const char* fullPath, char* folder, int folderSize, char* base,
                                     int baseSize, char* ext, int extSize) {
  Clear(folder, folderSize);
  Clear(base, baseSize);
  Clear(ext, extSize);
  char name[kPathSize], dir[kPathSize], b[kPathSize], e[kPathSize];
  if (!PartFileAndPathByFullPath(fullPath, name, sizeof name, dir, sizeof dir)) return 0;
  if (!PartFileAndExtensionName(name, b, sizeof b, e, sizeof e)) return 0;
  if (folder && std::strlen(dir) >= static_cast<std::size_t>(folderSize > 0 ? folderSize : 0)) return 0;
  if (base && std::strlen(b) >= static_cast<std::size_t>(baseSize > 0 ? baseSize : 0)) return 0;
  CopyCut(folder, folderSize, dir);
  CopyCut(base, baseSize, b);
  CopyCut(ext, extSize, e);
  return 1;
}

BOOL PartPathAndFileAndExtensionNameKS(const char* fullPath, KvLib::KString* folder, KvLib::KString* base,
                                       KvLib::KString* ext) {
  char dir[kPathSize], b[kPathSize], e[kPathSize];
  BOOL ok = PartPathAndFileAndExtensionName(fullPath, dir, sizeof dir, b, sizeof b, e, sizeof e);
  if (folder) *folder = dir;
  if (base) *base = b;
  if (ext) *ext = e;
  return ok;
}

// ---------------------------------------------------------------------------------------------------
// Shaping

char* FormatAbsolute(char* path, char sep, int absoluteMode) {
  if (!path || !*path) return path;
  std::size_t inLen = strnlen(path, kPathSize - 1);
  std::string out = Normalise(std::string(path, inLen), sep, absoluteMode != 0);
  // Never longer than the input: the caller's buffer may be no bigger than its text.
  if (out.size() <= std::strlen(path)) std::memcpy(path, out.c_str(), out.size() + 1);
  return path;
}

bool DirIsAbsolute(const char* path) {
  if (!path) return false;
  return std::strchr(path, ':') != nullptr || path[0] == '/' || (path[0] == '\\' && path[1] == '\\');
}

bool DirIsRelative(const char* path) { return !DirIsAbsolute(path); }

BOOL DirToAbsoluteKS(KvLib::KString& path, const char* base) {
  char sep = PickSeparator(path);
  if (!DirIsAbsolute(path.c_str())) {
    std::string b;
    if (base) {
      b = base;
    } else if (!CurrentDir(b)) {
      return 0;
    }
    if (sep == '\\' && b.find('/') != std::string::npos) sep = '/';
    if (!b.empty() && !EndsWithSeparator(b, sep)) b += sep;
    path = b + path;
  }
  path = Normalise(path, sep, true);
  return 1;
}

void DirToRelativeKS(KvLib::KString& path, const char* base) {
  char sep = PickSeparator(path);
  if (!DirIsAbsolute(path.c_str())) {
    path = Normalise(path, sep, true);
    return;
  }
  std::string b;
  if (base) {
    b = base;
  } else if (!CurrentDir(b)) {
    return;
  }
  if (sep == '\\' && b.find('/') != std::string::npos) sep = '/';
  std::string p = Normalise(path, sep, true);
  b = Normalise(b, sep, true);
  // The base is a folder whether or not it was given in directory form.
  if (!b.empty() && !EndsWithSeparator(b, sep)) b += sep;

  // The longest common run of whole components, ignoring case as text.
  std::size_t common = 0, i = 0;
  while (i < p.size() && i < b.size() &&
         std::tolower(static_cast<unsigned char>(p[i])) == std::tolower(static_cast<unsigned char>(b[i]))) {
    ++i;
    if (b[i - 1] == sep) common = i;
  }
  if (i == p.size() && i < b.size() && b[i] == sep) common = i + 1;  // the path is the base itself
  std::string rest = common <= p.size() ? p.substr(common) : std::string();
  std::size_t up = SplitComponents(b.substr(common), sep).size() - 1;

  std::string out;
  for (std::size_t k = 0; k < up; ++k) (out += "..") += sep;
  path = out + rest;
}

char* StandardizationFileForPathName(char* path, int size, int wholeName, char repl) {
  std::string text = WorkingCopy(path);
  std::string head, tail;
  if (wholeName) {
    ReplaceChars(text, "\\/", repl);
  } else {
    if (!text.empty() && (text.back() == '\\' || text.back() == '/') &&
        EndsWithSeparator(text, text.back())) {
      tail = text.substr(text.size() - 1);
      text.pop_back();
    }
    if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
      head = text.substr(0, 2);
      text.erase(0, 2);
    }
    if (!text.empty() && (text[0] == '\\' || text[0] == '/')) {
      head += text[0];
      text.erase(0, 1);
    }
  }
  ReplaceChars(text, ":*?\"<>|", repl);
  if (path && size > 0) CopyCut(path, size, head + text + tail);
  return path;
}
