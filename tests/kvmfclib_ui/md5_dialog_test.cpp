// The MD5 window driven by code under a virtual display, inside the test's wx application.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dialog.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include <kvmfclib/md5.h>

#include <string>
#include <vector>

#include "kvtest_gui.h"
#include "kvtest_support.h"
#include "md5_dialog_ids.h"

namespace {

using namespace KvLib::Encrypt::Md5;
using kvtest::gui::Later;
using kvtest::gui::WaitUntil;
using Texts = std::vector<std::string>;

// The window is recognised by this caption, so it must match the dialog's title exactly.
const wxString kCaption = L"MD5 校验工具";
// The MD5 of the three bytes "abc", which the tests write into their files.
const char kAbcDigest[] = "900150983cd24fb0d6963f7d28e17f72";

wxDialog* Md5Window() {
  // Walks wx's top-level windows for a shown dialog with this caption that also holds the compute
  // button, which tells the MD5 window apart from message boxes and progress dialogs.
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w);
        d != nullptr && d->IsShown() && d->GetTitle() == kCaption && d->FindWindow(kIdCompute) != nullptr)
      return d;
  return nullptr;
}

// Returns null if the control is missing or not a text control; Text does not check, so it needs a
// valid id.
wxTextCtrl* Field(wxWindow* window, int id) { return dynamic_cast<wxTextCtrl*>(window->FindWindow(id)); }
std::string Text(wxWindow* window, int id) { return Field(window, id)->GetValue().utf8_string(); }

void Click(wxWindow* window, int id) {
  wxWindow* button = window->FindWindow(id);
  // A button event with the control's id and the button as its source, as a real click sends.
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  // ProcessEvent runs the handler at once, so any digest or message box has finished when Click
  // returns.
  button->GetEventHandler()->ProcessEvent(event);
}

// Runs the window modally with steps inside its loop; the steps end it by closing it.
INT_PTR RunMd5Window(CDlgMd5& dialog, const std::function<void(wxDialog*)>& steps) {
  kvtest::gui::Watchdog watchdog;
  Later later([&] {
    wxDialog* window = nullptr;
    // On a timeout this records a failure and returns without running the steps.
    if (!WaitUntil([&] { return (window = Md5Window()) != nullptr; }))
      return ADD_FAILURE() << "no MD5 window";
    steps(window);
    // Closing ends the modal loop, and DoModal then returns IDCANCEL, as the first test checks.
    window->Close();
  });
  return dialog.DoModal();
}

TEST(Md5Dialog, ComputesAndComparesCaseSensitively) {
  kvtest::TempDir dir;
  const std::string path = dir.Write("abc.txt", "abc");
  kvtest::gui::MessageBoxCatcher messages;
  CDlgMd5 dialog;
  bool hasIcon = false;
  std::string computed;
  EXPECT_EQ(IDCANCEL, RunMd5Window(dialog, [&](wxDialog* window) {
              hasIcon = window->GetIcons().GetIconCount() >= 1;
              Field(window, kIdPath)->SetValue(wxString::FromUTF8(path));
              Click(window, kIdCompute);
              computed = Text(window, kIdDigest);
              Field(window, kIdCompare)->SetValue(kAbcDigest);
              // The first compare uses the digest exactly as computed and the second its
              // upper-case form; the messages must come in that order, so case counts.
              Click(window, kIdCompareButton);
              Field(window, kIdCompare)->SetValue(wxString(kAbcDigest).Upper());
              Click(window, kIdCompareButton);
            }));
  EXPECT_TRUE(hasIcon);
  EXPECT_EQ(kAbcDigest, computed);
  EXPECT_EQ((Texts{"Md5值 相同", "Md5值 不同"}), messages.texts());
  // The window's fields end in the caller's strings.
  EXPECT_EQ(path, dialog.m_strFilePath.str());
  EXPECT_EQ(kAbcDigest, dialog.m_strMd5.str());
}

TEST(Md5Dialog, EmptyPathDoesNothingAndAnUnreadableFileIsReported) {
  kvtest::TempDir dir;
  kvtest::gui::MessageBoxCatcher messages;
  CDlgMd5 dialog;
  // The digest field starts from m_strMd5, so this marker shows whether either click changes it.
  dialog.m_strMd5 = "untouched";
  std::string afterEmpty, afterMissing;
  RunMd5Window(dialog, [&](wxDialog* window) {
    // An empty path changes nothing and shows no message: the only message caught is the one for
    // the missing file.
    Click(window, kIdCompute);
    afterEmpty = Text(window, kIdDigest);
    Field(window, kIdPath)->SetValue(wxString::FromUTF8(dir / "missing.bin"));
    Click(window, kIdCompute);
    afterMissing = Text(window, kIdDigest);
  });
  EXPECT_EQ("untouched", afterEmpty);
  EXPECT_EQ("untouched", afterMissing);
  ASSERT_EQ(1u, messages.texts().size());
  EXPECT_NE(std::string::npos, messages.texts()[0].find("无法读取文件")) << messages.texts()[0];
  EXPECT_NE(std::string::npos, messages.texts()[0].find("missing.bin")) << messages.texts()[0];
}

TEST(Md5Dialog, BrowseOffersAllFilesAndDigestsTheChosenOne) {
  kvtest::TempDir dir;
  const std::string path = dir.Write("chosen.txt", "abc");
  CDlgMd5 dialog;
  std::string filter, shownPath, computed;
  RunMd5Window(dialog, [&](wxDialog* window) {
    // The file chooser runs its own modal loop: these steps act inside it.
    Later inChooser([&] {
      GtkWidget* chooser = nullptr;
      WaitUntil([&] {
        for (GtkWindow* w : kvtest::gui::VisibleWindows())
          if (GTK_IS_FILE_CHOOSER_DIALOG(w)) chooser = GTK_WIDGET(w);
        return chooser != nullptr;
      });
      if (chooser == nullptr) return ADD_FAILURE() << "no file chooser";
      GtkFileFilter* f = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
      filter = f != nullptr && gtk_file_filter_get_name(f) ? gtk_file_filter_get_name(f) : "";
      gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), path.c_str());
      // The chooser takes the file name asynchronously, hence the wait until it reports this path
      // before accepting.
      WaitUntil([&] {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        const bool ready = name != nullptr && path == name;
        g_free(name);
        return ready;
      });
      gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    });
    // After accepting, the Browse handler fills the path field and digests the file before Click
    // returns.
    Click(window, kIdBrowse);
    shownPath = Text(window, kIdPath);
    computed = Text(window, kIdDigest);
  });
  EXPECT_EQ("All Files(*.*)", filter);
  EXPECT_EQ(path, shownPath);
  EXPECT_EQ(kAbcDigest, computed);
}

TEST(Md5Dialog, ALargeFileShowsProgressAndCanBeStopped) {
  kvtest::TempDir dir;
  const std::string path = dir / "large.img";
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // off_t(4) << 30 is 4 × 2^30 = 4294967296 bytes, set by ftruncate without writing data, large
  // enough that digesting it shows progress.
  ASSERT_EQ(0, ::ftruncate(fd, off_t(4) << 30));
  ::close(fd);
  CDlgMd5 dialog;
  bool progressShown = false;
  std::string computed = "?";
  RunMd5Window(dialog, [&](wxDialog* window) {
    // The window's loop keeps running while the digest goes on: this runs in the middle of it.
    Later meanwhile(
        [&] {
          for (wxWindow* w : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(w);
                progress != nullptr && progress->IsShown()) {
              progressShown = true;
              // Pressing the progress dialog's Cancel stops the digest.
              Click(progress, wxID_CANCEL);
            }
        },
        300);
    Field(window, kIdPath)->SetValue(wxString::FromUTF8(path));
    Click(window, kIdCompute);
    computed = Text(window, kIdDigest);
  });
  EXPECT_TRUE(progressShown);
  EXPECT_EQ("", computed);  // stopped: no digest
}

}  // namespace
