// SelectPathByCommonDlg and SelectPathForWnd with the real folder chooser under a virtual display.
// The steps act inside the chooser's modal loop the way a user would: pick a folder, press OK or
// Cancel. KVTEST_SCREENSHOT=<file.png> saves what the chooser shows.
#include <kvmfclib/file.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kvtest_gui.h"
#include "kvtest_support.h"

namespace {

using kvtest::gui::FindWindowTitled;
using kvtest::gui::Later;
using kvtest::gui::WaitUntil;

// Waits for the chooser, moves it to folder and answers with response.
void Answer(const std::string& folder, int response) {
  GtkWindow* chooser = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (chooser = FindWindowTitled("Select Directory")) != nullptr; }));
  ASSERT_TRUE(GTK_IS_FILE_CHOOSER(chooser));
  if (!folder.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.c_str());
  kvtest::gui::Pump(100);
  if (const char* shot = std::getenv("KVTEST_SCREENSHOT")) {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(chooser));
    if (GdkPixbuf* pb =
            gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w))) {
      gdk_pixbuf_save(pb, shot, "png", nullptr, nullptr);
      g_object_unref(pb);
    }
  }
  gtk_dialog_response(GTK_DIALOG(chooser), response);
}

// The chooser's folder reading ends in the main loop after the chooser has gone: let it finish.
void Settle() { kvtest::gui::Pump(300); }

TEST(SelectPathByCommonDlg, ChosenFolderEndsWithSeparator) {
  kvtest::gui::Watchdog dog;
  kvtest::TempDir t("kvsel");
  std::string folder = t / "数据";  // shown in UTF-8, written back in GBK
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  Later ok([&] { Answer(folder, GTK_RESPONSE_ACCEPT); });
  char buf[MAX_PATH];
  std::memset(buf, 'x', sizeof buf);
  int n = SelectPathByCommonDlg(buf, nullptr);
  Settle();
  std::string expected = t.path() + "/\xCA\xFD\xBE\xDD/";
  EXPECT_EQ(std::string(buf), expected);
  EXPECT_EQ(n, static_cast<int>(expected.size()));
}

TEST(SelectPathByCommonDlg, CancelChoosesNothing) {
  kvtest::gui::Watchdog dog;
  // An empty folder: files shown would load GIO's type cache, which lives as long as the process.
  kvtest::TempDir t("kvsel");
  Later cancel([&] { Answer(t.path(), GTK_RESPONSE_CANCEL); });
  char buf[MAX_PATH] = "untouched";
  EXPECT_EQ(SelectPathByCommonDlg(buf, nullptr), 0);
  EXPECT_STREQ(buf, "untouched");
  Settle();
  EXPECT_EQ(SelectPathByCommonDlg(nullptr, nullptr), 0);
}

TEST(SelectPathForWnd, WritesTheFolderIntoTheControl) {
  kvtest::gui::Watchdog dog;
  kvtest::TempDir t("kvsel");
  wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, "owner");
  auto* edit = new wxTextCtrl(dialog, 1234, "");
  dialog->Show();
  kvtest::gui::Pump(50);

  EXPECT_EQ(SelectPathForWnd(nullptr, 1234), 0);
  EXPECT_EQ(SelectPathForWnd(dialog, 0), 0);
  EXPECT_EQ(SelectPathForWnd(dialog, 999), 0);  // no such control: no chooser either
  {
    Later ok([&] { Answer(t.path(), GTK_RESPONSE_ACCEPT); });
    EXPECT_EQ(SelectPathForWnd(dialog, 1234), 1);
  }
  EXPECT_EQ(edit->GetValue().utf8_string(), t.path() + "/");
  {
    Later cancel([&] { Answer("", GTK_RESPONSE_CANCEL); });
    EXPECT_EQ(SelectPathForWnd(dialog, 1234), 0);
  }
  EXPECT_EQ(edit->GetValue().utf8_string(), t.path() + "/");
  dialog->Destroy();
  Settle();
}

}  // namespace
