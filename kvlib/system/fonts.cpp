// Font files: fontconfig stands where Windows keeps its registry list of fonts, the system font
// folders are searched after it, and TrueType names are read from a mapped file.
#include "kvlib/fonts.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/registry_walk.h"
#include "files/wildcard.h"
#include "kvplat/codepage.h"
#include "system/font_names.h"

namespace {

// Returned by GetSysFontPath and searched first by file name.
constexpr char kSysFontDir[] = "/usr/share/fonts/";
// The system font folders searched by file name, GetSysFontPath's first.
const char* const kFontDirs[] = {kSysFontDir, "/usr/local/share/fonts/"};
// Outputs of GetFontFileKS, as the buffers it has always used.
constexpr int kKsBufferSize = 519;

// Cuts by byte count, not by character, to size - 1 bytes plus a NUL; a null buffer or a size
// below 1 writes nothing.
void CopyCut(const std::string& text, char* buf, int size) {
  if (buf == nullptr || size < 1) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
}

// Whether text begins with prefix: as many bytes as prefix has, ASCII case ignored, a double-byte
// character compared whole.
bool BeginsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  // Only the first prefix.size() bytes of text are compared, so "Arial" matches the name "Arial
  // Bold".
  return kvlib::files_internal::CompareNoCaseMb(text.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

// names holds the full names first and then the families, so fullName falls back to the first
// family when a font has no full name.
struct KnownFont {
  std::string fullName;            // narrow
  std::vector<std::string> names;  // full names and families, narrow
  std::string display;
  std::string file;
};

// Gives an empty string when index i is past the last value; the loops below rely on this to stop.
std::string FcText(FcPattern* p, const char* object, int i) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, i, &s) != FcResultMatch || s == nullptr) return {};
  return kvplat::FsNameToAnsi(reinterpret_cast<const char*>(s));
}

// The fonts fontconfig knows, in the order of their full names (ignoring case), then files.
std::vector<KnownFont> KnownFonts() {
  std::vector<KnownFont> fonts;
  // The process's own configuration, shared with any toolkit in it: it is kept, not destroyed.
  if (!FcInit()) return fonts;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_FILE, FC_FONTFORMAT, nullptr);
  // An empty pattern matches every font, so this lists all fonts that fontconfig knows.
  FcFontSet* set = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
  for (int i = 0; set != nullptr && i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    KnownFont f;
    f.file = FcText(p, FC_FILE, 0);
    if (f.file.empty()) continue;
    for (int k = 0;; ++k) {
      std::string s = FcText(p, FC_FULLNAME, k);
      if (s.empty()) break;
      f.names.push_back(s);
    }
    for (int k = 0;; ++k) {
      std::string s = FcText(p, FC_FAMILY, k);
      if (s.empty()) break;
      f.names.push_back(s);
    }
    if (f.names.empty()) continue;
    // This is the first full name when there is one, otherwise the first family.
    f.fullName = f.names.front();
    std::string format = FcText(p, FC_FONTFORMAT, 0);
    // The display text is, for example, "DejaVu Sans (TrueType)", or the bare name when fontconfig
    // reports no format.
    f.display = format.empty() ? f.fullName : f.fullName + " (" + format + ")";
    fonts.push_back(std::move(f));
  }
  // These objects can be destroyed here because every value has already been copied into
  // std::string.
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  std::sort(fonts.begin(), fonts.end(), [](const KnownFont& a, const KnownFont& b) {
    int c = kvlib::files_internal::CompareNoCaseMb(a.fullName.c_str(), b.fullName.c_str());
    // The file path breaks ties between equal names, so the order does not depend on fontconfig's
    // listing order.
    return c != 0 ? c < 0 : a.file < b.file;
  });
  return fonts;
}

bool FindKnownFont(const std::string& name, std::string& file, std::string& display) {
  // The list is rebuilt on every call; the first font in sorted order that has a matching name
  // wins.
  for (const KnownFont& f : KnownFonts()) {
    for (const std::string& n : f.names) {
      if (BeginsWithNoCase(n, name)) {
        file = f.file;
        display = f.display;
        return true;
      }
    }
  }
  return false;
}

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The first file, in path order, below the system font folders whose name matches "*name*".
bool FindFontFileByName(const std::string& name, std::string& file) {
  namespace fs = std::filesystem;
  // Both the pattern and each file name are lowered with ASCII rules, so the match ignores ASCII
  // case only.
  std::string pattern = AsciiLower("*" + kvplat::AnsiToFsName(name) + "*");
  for (const char* dir : kFontDirs) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code form ends the walk at the first error instead of throwing; a folder that does
    // not exist sets ec and is skipped.
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec) &&
          kvlib::files_internal::WildcardMatch(pattern, AsciiLower(it->path().filename().string())))
        files.push_back(it->path());
    }
    if (files.empty()) continue;
    // min_element picks the smallest path, so the result does not depend on the order in which the
    // directory is listed.
    file = kvplat::FsNameToAnsi(std::min_element(files.begin(), files.end())->string());
    return true;
  }
  return false;
}

}  // namespace

char* GetSysFontPath(char* buf, int size) {
  CopyCut(kSysFontDir, buf, size);
  return buf;
}

int GetFontFile(const char* name, char* file, int fileSize, char* display, int displaySize) {
  // Both outputs are cleared first, so they are empty whenever the result is 0.
  CopyCut("", file, fileSize);
  CopyCut("", display, displaySize);
  std::string n = name ? name : "";
  std::string foundFile, foundDisplay;
  // An empty name skips fontconfig and goes straight to the file-name search.
  if (!n.empty() && FindKnownFont(n, foundFile, foundDisplay)) {
    CopyCut(foundFile, file, fileSize);
    CopyCut(foundDisplay, display, displaySize);
    return 1;
  }
  if (!FindFontFileByName(n, foundFile)) return 0;
  CopyCut(foundFile, file, fileSize);
  // No name is known for a file found by its name, so the display text is the path as well.
  CopyCut(foundFile, display, displaySize);
  return 1;
}

int GetFontFileKS(const char* name, KvLib::KString* file, KvLib::KString* display) {
  char fileBuf[kKsBufferSize], displayBuf[kKsBufferSize];
  int found = GetFontFile(name, fileBuf, sizeof fileBuf, displayBuf, sizeof displayBuf);
  if (file) *file = fileBuf;
  if (display) *display = displayBuf;
  return found;
}

int GetFontProperties(const char* path, KFontProperties* props) {
  // MAX_PATH limits the path's length before it is converted and opened.
  if (path == nullptr || props == nullptr || std::strlen(path) >= MAX_PATH) return 0;
  int fd = open(kvplat::AnsiToFsName(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  void* map = MAP_FAILED;
  // Only regular, non-empty files are mapped; mmap of zero bytes would fail.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (map == MAP_FAILED) return 0;
  kvlib::system_internal::FontNames names;
  bool isFont = kvlib::system_internal::ReadFontNames(static_cast<const uint8_t*>(map),
                                                      static_cast<size_t>(st.st_size), names);
  // The mapping can be released here because names holds copies of the strings.
  munmap(map, static_cast<size_t>(st.st_size));
  if (!isFont) return 0;
  // Zeroing props leaves every name that is absent as an empty string.
  std::memset(props, 0, sizeof *props);
  CopyCut(names.fullName.empty() ? names.family : names.fullName, props->fullName, sizeof props->fullName);
  CopyCut(names.copyright, props->copyright, sizeof props->copyright);
  CopyCut(names.trademark, props->trademark, sizeof props->trademark);
  CopyCut(names.family, props->family, sizeof props->family);
  // props is filled in either case, but the result is 1 only when a family name was found.
  return names.family.empty() ? 0 : 1;
}
