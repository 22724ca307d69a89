// The check-box store over the library's INI document.
#include "checkbox_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kvlib/file.h"
#include "kvlib/ini.h"
#include "kvlib/ui.h"
#include "kvplat/codepage.h"

namespace kvlib::ui_internal {
namespace {

// The one INI section that holds every remembered answer. ReadFrom and WriteTo both use it, so the
// keys StoreKey makes for different questions sit side by side in it.
constexpr const char* kSection = "DoNotAsk";
// 64 characters, so StoreKey's index (5 * i + b) % 64 always lands on one of them and never on the
// terminating NUL.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz98";
// The order in which StoreValue tests result. Only the first bit found set is copied, so this
// order decides which bit is kept when result has several.
constexpr unsigned kCheckBits[] = {XMB_DONOTSHOWAGAIN, XMB_DONOTTELLAGAIN, XMB_DONOTASKAGAIN};

// Whether a file can be written or created at path (file-system name).
bool Writable(const std::string& fsPath) {
  // An existing file needs write permission itself. A missing file needs a writable folder to be
  // created in.
  if (access(fsPath.c_str(), F_OK) == 0) return access(fsPath.c_str(), W_OK) == 0;
  size_t slash = fsPath.rfind('/');
  // The folder keeps its trailing slash, e.g. "/opt/app/viewer.ini" -> "/opt/app/". A bare name
  // with no slash is checked against the current directory.
  std::string folder = slash == std::string::npos ? "." : fsPath.substr(0, slash + 1);
  return access(folder.c_str(), W_OK) == 0;
}

// Creates the folders on the way to the file at fsPath (private to the user, like the registry's).
bool MakeFolders(const std::string& fsPath) {
  // The search starts at index 1 so the leading '/' of an absolute path does not give an empty
  // folder name. Each later slash ends one prefix, e.g. "/h/u/.config/kvlib/viewer.ini" gives
  // "/h", "/h/u", "/h/u/.config" and "/h/u/.config/kvlib", but never the file itself.
  for (size_t slash = fsPath.find('/', 1); slash != std::string::npos; slash = fsPath.find('/', slash + 1)) {
    std::string folder = fsPath.substr(0, slash);
    // A folder that already exists (EEXIST) is passed over. Any other failure stops at once, and
    // WriteStore then returns false.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Returns false, leaving out untouched, when the path is empty or the key is absent. This lets
// ReadStore go on to the next file.
bool ReadFrom(const std::string& ansiPath, const std::string& key, unsigned& out) {
  if (ansiPath.empty()) return false;
  KvLib::Ini::IniParser ini(ansiPath.c_str(), false);
  KvLib::KString value;
  // The key's presence is tested first because getString alone would return its default "", which
  // strtoul reads as 0. That would be indistinguishable from a stored 0.
  if (!ini.getSection(kSection) || ini.getSection(kSection)->count(key) == 0) return false;
  ini.getString(kSection, key.c_str(), "", value);
  // Read as hexadecimal, the form WriteTo writes: "0100000A" -> 0x0100000A.
  out = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 16));
  return true;
}

// Sets only this key in the section through IniParser and returns what save() reports.
bool WriteTo(const std::string& ansiPath, const std::string& key, unsigned value) {
  KvLib::Ini::IniParser ini(ansiPath.c_str(), false);
  char text[16];
  // Eight upper-case hex digits, zero-padded: 0x100 -> "00000100". The 16 bytes hold them and the
  // NUL.
  std::snprintf(text, sizeof text, "%08X", value);
  ini.setString(kSection, key.c_str(), text);
  return ini.save();
}

}  // namespace

// keyText must not be null; both exported callers check it first. Example: "AB" with keyNumber 3
// reads byte 65 at i 0 -> index 1 'B' and byte 66 at i 1 -> index 71 % 64 = 7 'H', giving "BH3".
std::string StoreKey(const char* keyText, int keyNumber) {
  std::string key;
  for (size_t i = 0; i < 490 && keyText[i] != '\0'; ++i) {
    unsigned b = static_cast<unsigned char>(keyText[i]);
    key += kAlphabet[(5 * i + b) % 64];
  }
  return key + std::to_string(keyNumber);
}

unsigned StoreValue(int result, int base) {
  // Converted to unsigned so the mask and the bit tests work on the raw bits, even for a negative
  // result.
  unsigned r = static_cast<unsigned>(result);
  unsigned value = static_cast<unsigned>(base) | (r & 0xFFFF);
  // Only one check-box bit is copied even if result carries several. All other bits of result
  // above the low 16 are dropped.
  for (unsigned bit : kCheckBits) {
    if (r & bit) {
      value |= bit;
      break;
    }
  }
  return value;
}

StorePaths DefaultStorePaths() {
  StorePaths paths;
  char buf[MAX_PATH];
  // A zero return is treated as failure. Both paths then stay empty, so ReadStore returns 0 and
  // WriteStore returns false.
  if (GetAppIniPath2Buf(buf, sizeof buf) == 0) return paths;
  paths.program = buf;
  // The INI file's name after its last '/'. With no slash, npos + 1 wraps to 0 and the whole path
  // is taken.
  std::string name = paths.program.substr(paths.program.rfind('/') + 1);

  std::string config;
  // Only absolute values are used. A relative XDG_CONFIG_HOME falls back to HOME, and without an
  // absolute HOME, user stays empty.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    config = std::string(home) + "/.config";
  }
  // Converted to the ANSI form, like program, so WriteStore can convert both back the same way.
  if (!config.empty()) paths.user = kvplat::FsNameToAnsi(config) + "/kvlib/" + name;
  return paths;
}

unsigned ReadStore(const StorePaths& paths, const std::string& key) {
  unsigned value = 0;
  // The user's file is read only when the program's file lacks the key, so a 0 stored beside the
  // program still wins.
  if (ReadFrom(paths.program, key, value) || ReadFrom(paths.user, key, value)) return value;
  return 0;
}

bool WriteStore(const StorePaths& paths, const std::string& key, unsigned value) {
  // Writability is tested on the file-system form of the name, while WriteTo gets the ANSI form
  // that IniParser takes. A failed save here returns false without trying the user's file.
  if (!paths.program.empty() && Writable(kvplat::AnsiToFsName(paths.program)))
    return WriteTo(paths.program, key, value);
  // Folders are created only on the way to the user's file.
  if (paths.user.empty() || !MakeFolders(kvplat::AnsiToFsName(paths.user))) return false;
  return WriteTo(paths.user, key, value);
}

}  // namespace kvlib::ui_internal
