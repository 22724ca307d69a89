// Text rules on paths and URLs: file sizes, URL parts, separators, splitting into CStrings and
// relative-to-absolute resolution.
#include <kvmfclib/file.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include <kvlib/file.h>
#include <kvplat/codepage.h>

namespace {

// Paths are worked on in 260 bytes: 259 characters and the NUL.
constexpr size_t kPathSize = 260;

struct UrlParts {
  size_t host;  // just after "://", or 0
  size_t path;  // the first '/' at or after host, or npos
};

UrlParts SplitUrl(const std::string& s) {
  size_t scheme = s.find("://");
  size_t host = scheme == std::string::npos ? 0 : scheme + 3;
  return {host, s.find('/', host)};
}

// FormatAbsolute on a text that fits the working size.
std::string Normalise(const std::string& text, char sep, int absoluteMode) {
  char buf[kPathSize];
  std::memcpy(buf, text.c_str(), text.size() + 1);
  FormatAbsolute(buf, sep, absoluteMode);
  return buf;
}

bool Fits(const std::string& text) { return text.size() < kPathSize; }

}  // namespace

namespace KvLib::File {

CString FormatFileSize(double n) {
  CString s;
  if (n < 1024.0 || std::isnan(n)) {
    // Truncated toward zero; counts beyond a long's range (or NaN) are held at its ends.
    long whole = std::isnan(n) ? 0 : n <= -9.2e18 ? LONG_MIN : static_cast<long>(n);
    s.Format("%ld B", whole);
  } else if (n < 1048576.0) {
    s.Format("%.2f K", n / 1024.0);
  } else if (n < 1073741824.0) {
    s.Format("%.2f M", n / 1048576.0);
  } else {
    s.Format("%.2f G", n / 1073741824.0);
  }
  return s;
}

CString Url2Uri(const char* url) {
  if (!url) return CString();
  std::string s = url;
  UrlParts u = SplitUrl(s);
  return CString(s.substr(u.path != std::string::npos ? u.path : u.host));
}

CString Url2Deomain(const char* url) {
  if (!url) return CString();
  std::string s = url;
  UrlParts u = SplitUrl(s);
  return CString(u.path != std::string::npos ? s.substr(u.host, u.path - u.host) : s.substr(u.host));
}

CString Url2Root(const char* url) {
  if (!url) return CString();
  std::string s = url;
  UrlParts u = SplitUrl(s);
  return CString(u.path != std::string::npos ? s.substr(0, u.path) : s);
}

CString GetCurrentDirectoryA() {
  std::string fs;
  for (size_t size = 512;; size *= 2) {
    fs.resize(size);
    if (getcwd(fs.data(), size)) break;
    if (errno != ERANGE) return CString();
  }
  fs.resize(std::strlen(fs.c_str()));
  std::string dir = kvplat::FsNameToAnsi(fs);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return CString(std::move(dir));
}

void StandardizationPathBufferCS(CString& path, char sep) {
  if (path.IsEmpty()) return;
  char last = path.str().back();
  if (last != sep && last != '\\' && last != '/') path.AppendChar(sep);
}

void StandardizationFileForPathNameCS(CString& text, int wholeName, char repl) {
  // Longer texts would be cut to 259 bytes and lose their end: they are left as they are.
  if (!Fits(text.str())) return;
  char buf[kPathSize];
  std::memcpy(buf, text.GetString(), text.str().size() + 1);
  StandardizationFileForPathName(buf, sizeof buf, wholeName, repl);
  text = buf;
}

CString StandardizationFileForPathNameCS(const char* text, int wholeName, char repl) {
  CString s(text);
  StandardizationFileForPathNameCS(s, wholeName, repl);
  return s;
}

}  // namespace KvLib::File

extern "C" {

char* StandardizationPathBuffer(char* path, int size, char sep) {
  if (!path || size < 1) return nullptr;
  if (!*path) return path;
  size_t n = strnlen(path, static_cast<size_t>(size));
  if (n < static_cast<size_t>(size) && path[n - 1] != sep && n + 1 < static_cast<size_t>(size)) {
    path[n] = sep;
    path[n + 1] = '\0';
  }
  return StandardizationFileForPathName(path, size, 0, '_');
}

int PartFileAndPathByFullPathCS(const char* fullPath, CString* fileName, CString* folder) {
  char name[kPathSize], dir[kPathSize];
  if (!PartFileAndPathByFullPath(fullPath, name, sizeof name, dir, sizeof dir)) return 0;
  if (fileName) *fileName = name;
  if (folder) *folder = dir;
  return 1;
}

int PartPathAndFileAndExtensionNameCS(const char* fullPath, CString* folder, CString* base, CString* ext) {
  char name[kPathSize], dir[kPathSize], b[kPathSize], e[kPathSize];
  if (!PartFileAndPathByFullPath(fullPath, name, sizeof name, dir, sizeof dir)) return 0;
  if (!PartFileAndExtensionName(name, b, sizeof b, e, sizeof e)) return 0;
  if (folder) *folder = dir;
  if (base) *base = b;
  if (ext) *ext = e;
  return 1;
}

int Relative2Absolute(CString& path, const char* base, char sep) {
  std::string b = base ? base : "";
  if (b.empty()) b = KvLib::File::GetCurrentDirectoryA().str();
  if (b.find(sep) == std::string::npos) return 0;
  const std::string& p = path.str();
  std::string out;

  size_t scheme = b.find("://");
  if (scheme == std::string::npos) {
    // A file-system base: a path with a drive, or rooted on this system, is already absolute.
    if (p.find(":\\") != std::string::npos || p.find(std::string(":") + sep) != std::string::npos ||
        (sep == '/' && !p.empty() && p[0] == '/'))
      return 1;
    std::string joined = b.substr(0, b.rfind(sep) + 1) + p;
    if (!Fits(joined)) return 0;
    out = Normalise(joined, sep, 0);
  } else {
    if (p.find("://") != std::string::npos) return 1;
    size_t c = b.find(sep, scheme + 3);
    if (c == std::string::npos) {
      // Scheme and host only: the path hangs from the host.
      if (!Fits(p)) return 0;
      std::string rel = Normalise(p, sep, 1);
      out = b + (rel.empty() || rel[0] != sep ? std::string(1, sep) : std::string()) + rel;
    } else {
      // A path from the host's root replaces the base's folder; any other hangs from that folder.
      std::string folder = b.substr(c, b.rfind(sep) + 1 - c);
      std::string joined = !p.empty() && p[0] == sep ? p : folder + p;
      if (!Fits(joined)) return 0;
      std::string rel = Normalise(joined, sep, 0);
      if (rel.empty() || rel[0] != sep) rel.insert(rel.begin(), sep);
      out = b.substr(0, c) + rel;
    }
  }
  if (!Fits(out)) return 0;
  path = out.c_str();
  return 1;
}

}  // extern "C"
