// Narrow text (ANSI code page) to the UTF-8 that GTK widgets show, and back. Paths are names on
// disk, so the file-name conversion of the platform layer is the one used; what still isn't UTF-8
// is shown with replacement characters rather than refused by GTK.
#pragma once

#include <glib.h>
#include <kvplat/codepage.h>

#include <string>

namespace kvmfclib::ui_internal {

inline std::string ToGtkText(const std::string& ansi) {
  std::string utf8 = kvplat::AnsiToFsName(ansi);
  if (g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) return utf8;
  gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

inline std::string FromGtkText(const char* utf8) {
  return utf8 != nullptr ? kvplat::FsNameToAnsi(utf8) : std::string();
}

}  // namespace kvmfclib::ui_internal
