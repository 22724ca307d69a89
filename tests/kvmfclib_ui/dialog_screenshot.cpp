// kvmfclib_dialog_screenshot <folder.png> <md5.png>: opens the folder dialog (with a short history)
// and the MD5 window (with a file digested and compared) and saves the screen of each as a PNG.
// Run it under a display (scripts/kvmfclib_screenshot.sh uses xvfb-run with a window manager).
#include <kvlib/registry.h>
#include <kvmfclib/folder_dialog.h>
#include <kvmfclib/md5.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kvtest_gui.h"

namespace {

bool Shoot(const std::string& out) {
  kvtest::gui::Pump(1500);  // let the chooser list its folder and the window manager settle
  const std::string command = "import -window root '" + out + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kvmfclib_dialog_screenshot <folder.png> <md5.png>\n");
    return 2;
  }
  bool ok = true;
  const char* history[] = {"/usr/share", "/usr/lib", "/etc", "/tmp"};
  for (int i = 0; i < 4; ++i) {
    const std::string key = "Folder000" + std::to_string(i);
    KRegSetString(HKEY_CURRENT_USER, "Software\\KvMfcLib100\\kvmfclib_dialog_screenshot\\FolderHistory",
                  key.c_str(), history[i]);
  }
  {
    CXFolderDialog dialog("/usr/share");
    kvtest::gui::Later shoot(
        [&] {
          ok = Shoot(argv[1]) && ok;
          for (GtkWindow* w : kvtest::gui::VisibleWindows()) gtk_window_close(w);
        },
        300);
    dialog.DoModal();
  }
  {
    KvLib::Encrypt::Md5::CDlgMd5 dialog;
    char* self = realpath(argv[0], nullptr);
    dialog.m_strFilePath = self != nullptr ? self : argv[0];
    std::free(self);
    dialog.m_strMd5 = KvLib::Encrypt::Md5::EncryptMd5String(dialog.m_strFilePath);
    dialog.m_strCompare = dialog.m_strMd5;
    kvtest::gui::Later shoot(
        [&] {
          ok = Shoot(argv[2]) && ok;
          for (GtkWindow* w : kvtest::gui::VisibleWindows()) gtk_window_close(w);
        },
        300);
    dialog.DoModal();
  }
  return ok ? 0 : 1;
}
