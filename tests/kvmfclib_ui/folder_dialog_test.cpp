// The folder dialog opened and driven by code under a virtual display, with its history in a
// registry of the test's own.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <kvmfclib/folder_dialog.h>

#include <string>
#include <vector>

#include "kvmfclib_app.h"
#include "kvtest_gui.h"
#include "kvtest_support.h"

namespace {

using kvtest::gui::FindWidget;
using kvtest::gui::Later;
using kvtest::gui::WaitUntil;
using Items = std::vector<std::string>;

// Returns the first visible top-level window that is a GTK file chooser dialog, or null while none
// is shown; the folder dialog appears as such a chooser.
GtkWidget* Chooser() {
  for (GtkWindow* window : kvtest::gui::VisibleWindows())
    if (GTK_IS_FILE_CHOOSER_DIALOG(window)) return GTK_WIDGET(window);
  return nullptr;
}

GtkWidget* WaitForChooser() {
  GtkWidget* chooser = nullptr;
  // The chooser shows only after DoModal has started, so this polls; if WaitUntil gives up,
  // chooser keeps its last value, null.
  WaitUntil([&] { return (chooser = Chooser()) != nullptr; });
  return chooser;
}

GtkComboBox* History(GtkWidget* chooser) {
  // The history combo is found by its widget name, so every helper below depends on the dialog
  // keeping that name.
  return GTK_COMBO_BOX(FindWidget(chooser, "kvmfc-folder-history"));
}
// The combo has an entry as its child, and that entry is the edit field a user types a folder
// into.
GtkEntry* HistoryEntry(GtkWidget* chooser) { return GTK_ENTRY(gtk_bin_get_child(GTK_BIN(History(chooser)))); }

Items HistoryItems(GtkWidget* chooser) {
  Items out;
  GtkTreeModel* model = gtk_combo_box_get_model(History(chooser));
  GtkTreeIter it;
  // Walks every row of the combo's model in order; column 0 holds the folder text, which
  // gtk_tree_model_get copies out and so is freed here, and a null cell is kept as "" so positions
  // still line up.
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok;
       ok = gtk_tree_model_iter_next(model, &it)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &it, 0, &text, -1);
    out.push_back(text != nullptr ? text : "");
    g_free(text);
  }
  return out;
}

std::string CurrentFolder(GtkWidget* chooser) {
  // GTK gives back a newly allocated string, or null before the chooser has a folder; null becomes
  // "".
  gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
  std::string out = folder != nullptr ? folder : "";
  g_free(folder);
  return out;
}

// Sends the cancel response as the Cancel button would, which ends the modal loop so DoModal
// returns IDCANCEL.
void Cancel(GtkWidget* chooser) { gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL); }

// Types a folder into the history combo and presses the row's OK.
void TypeAndOk(GtkWidget* chooser, const std::string& folder) {
  gtk_entry_set_text(HistoryEntry(chooser), folder.c_str());
  gtk_button_clicked(GTK_BUTTON(FindWidget(chooser, "kvmfc-folder-ok")));
}

class FolderDialogTest : public ::testing::Test {
 protected:
  // Points KVLIB_REGISTRY_DIR at a folder inside this test's temporary directory; dir_ is declared
  // before registry_ so it exists first, and profile_ after both so it is built once the variable
  // is set.
  FolderDialogTest() : registry_("KVLIB_REGISTRY_DIR", dir_ / "registry") {}

  std::string MakeFolder(const std::string& name) {
    // Writing a file inside the folder is what creates it on disk, which the existence checks on
    // history entries and on OK need.
    dir_.Write(name + "/.keep");
    return dir_ / name;
  }
  // Opens a dialog, runs steps on its chooser inside the modal loop, and returns DoModal's result.
  INT_PTR Run(CXFolderDialog& dialog, const std::function<void(GtkWidget*)>& steps) {
    kvtest::gui::Watchdog watchdog;
    // DoModal blocks in its own loop, so the steps are queued first; the callback runs inside that
    // loop, waits for the chooser, and the steps must end the dialog themselves, by Cancel or an
    // accepted OK.
    Later later([&] {
      GtkWidget* chooser = WaitForChooser();
      // Records a non-fatal failure and returns without running the steps.
      if (chooser == nullptr) return ADD_FAILURE() << "no folder chooser";
      steps(chooser);
    });
    return dialog.DoModal();
  }
  // Chooses a folder by typing it, as a user would.
  void Choose(const std::string& folder) {
    // Starts in the test's temporary folder; the typed text then takes the place of that folder.
    CXFolderDialog dialog(dir_.path().c_str());
    EXPECT_EQ(IDOK, Run(dialog, [&](GtkWidget* chooser) { TypeAndOk(chooser, folder); }));
    EXPECT_EQ(folder, dialog.GetPath().str());
  }

  kvtest::TempDir dir_;
  kvtest::ScopedEnv registry_;
  CKvMfcLibApp profile_;  // the library's profile: same program, same registry
};

TEST_F(FolderDialogTest, CaptionInitialFolderAndCancel) {
  const std::string start = MakeFolder("start");
  CXFolderDialog dialog(start.c_str());
  std::string caption, folder;
  EXPECT_EQ(IDCANCEL, Run(dialog, [&](GtkWidget* chooser) {
              caption = gtk_window_get_title(GTK_WINDOW(chooser));
              // The chooser sets its folder asynchronously, so reading it as soon as the window
              // shows could give an earlier value.
              WaitUntil([&] { return CurrentFolder(chooser) == start; });
              folder = CurrentFolder(chooser);
              GtkWidget* label = FindWidget(chooser, "kvmfc-folder-label");
              // The label carries an underscore mnemonic, and use-underline must be on for it to
              // show as an accelerator rather than a literal underscore.
              EXPECT_STREQ("Folder _name:", gtk_label_get_label(GTK_LABEL(label)));
              EXPECT_TRUE(gtk_label_get_use_underline(GTK_LABEL(label)));
              Cancel(chooser);
            }));
  EXPECT_EQ("Select Folder", caption);
  EXPECT_EQ(start, folder);
  EXPECT_EQ("", profile_.GetProfileString("FolderHistory", "Folder0000").str());  // cancel saves nothing

  // The same dialog object is opened a second time, so a title set between runs must take effect.
  dialog.SetTitle("Where to unpack");
  Run(dialog, [&](GtkWidget* chooser) {
    caption = gtk_window_get_title(GTK_WINDOW(chooser));
    Cancel(chooser);
  });
  EXPECT_EQ("Where to unpack", caption);
}

TEST_F(FolderDialogTest, ChosenFoldersAreRememberedMostRecentFirst) {
  const std::string a = MakeFolder("a"), b = MakeFolder("b");
  Choose(a);
  Choose(a);  // the same folder twice: one entry
  Choose(b);
  Choose(a);
  // After choices a, a, b, a the list is a then b: the last a moved back to the top, b slid to
  // Folder0001, Folder0002 stays unset, and the plain "Folder" key holds the last choice.
  EXPECT_EQ(a, profile_.GetProfileString("FolderHistory", "Folder0000").str());
  EXPECT_EQ(b, profile_.GetProfileString("FolderHistory", "Folder0001").str());
  EXPECT_EQ("", profile_.GetProfileString("FolderHistory", "Folder0002").str());
  EXPECT_EQ(a, profile_.GetProfileString("FolderHistory", "Folder").str());

  // The next dialog lists them, the latest in the edit field.
  CXFolderDialog dialog;
  Items items;
  std::string text;
  // A default-constructed dialog reads the same program's profile in the same registry.
  Run(dialog, [&](GtkWidget* chooser) {
    items = HistoryItems(chooser);
    text = gtk_entry_get_text(HistoryEntry(chooser));
    Cancel(chooser);
  });
  EXPECT_EQ((Items{a, b}), items);
  EXPECT_EQ(a, text);
}

TEST_F(FolderDialogTest, TheFiftyFirstFolderDropsTheOldest) {
  // Seeds a full history of 50 entries with keys padded to four digits, so i = 7 gives
  // "Folder0007" and i = 42 gives "Folder0042".
  for (int i = 0; i < 50; ++i)
    profile_.WriteProfileString("FolderHistory",
                                ("Folder00" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str(),
                                MakeFolder("f" + std::to_string(i)).c_str());
  const std::string newest = MakeFolder("newest");
  Choose(newest);
  EXPECT_EQ(newest, profile_.GetProfileString("FolderHistory", "Folder0000").str());
  // The new folder takes Folder0000 and every entry moves down one, so f48 lands in Folder0049 and
  // f49, the oldest, is dropped; Folder0050 is never written.
  EXPECT_EQ(dir_ / "f48", profile_.GetProfileString("FolderHistory", "Folder0049").str());
  EXPECT_EQ("", profile_.GetProfileString("FolderHistory", "Folder0050").str());
}

TEST_F(FolderDialogTest, DeletedFoldersAreHiddenAndPickingOneMovesTheChooser) {
  const std::string a = MakeFolder("a"), b = MakeFolder("b");
  profile_.WriteProfileString("FolderHistory", "Folder0000", a.c_str());
  // The middle entry names a folder that was never created, so the existence check hides it.
  profile_.WriteProfileString("FolderHistory", "Folder0001", (dir_ / "deleted").c_str());
  profile_.WriteProfileString("FolderHistory", "Folder0002", b.c_str());
  CXFolderDialog dialog(a.c_str());
  Items items;
  std::string moved;
  Run(dialog, [&](GtkWidget* chooser) {
    items = HistoryItems(chooser);
    WaitUntil([&] { return CurrentFolder(chooser) == a; });
    // Index 1 in the combo is b, not the deleted entry, because hidden entries get no row; picking
    // it moves the chooser asynchronously, hence the wait.
    gtk_combo_box_set_active(History(chooser), 1);
    WaitUntil([&] { return CurrentFolder(chooser) == b; });
    moved = CurrentFolder(chooser);
    Cancel(chooser);
  });
  EXPECT_EQ((Items{a, b}), items);
  EXPECT_EQ(b, moved);
}

TEST_F(FolderDialogTest, AFolderThatIsNotThereIsRefusedAndTheDialogStaysOpen) {
  // Catches the message box OK shows, so the run does not block on it and its text can be checked.
  kvtest::gui::MessageBoxCatcher messages;
  CXFolderDialog dialog;
  bool stillOpen = false;
  EXPECT_EQ(IDCANCEL, Run(dialog, [&](GtkWidget* chooser) {
              TypeAndOk(chooser, "/no/such/folder");
              // Right after OK the same chooser must still be the visible one, since a refused
              // folder leaves the dialog open.
              stillOpen = Chooser() == chooser;
              Cancel(chooser);
            }));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ((std::vector<std::string>{"The folder '/no/such/folder' isn't accessible."}), messages.texts());
  EXPECT_EQ("", profile_.GetProfileString("FolderHistory", "Folder0000").str());
}

TEST_F(FolderDialogTest, StaysOverItsParentWindow) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
  frame->Show();
  // The third argument is the parent window; the first two are given as null and 0 here.
  CXFolderDialog dialog(nullptr, 0, frame);
  GtkWindow* parent = nullptr;
  Run(dialog, [&](GtkWidget* chooser) {
    parent = gtk_window_get_transient_for(GTK_WINDOW(chooser));
    Cancel(chooser);
  });
  EXPECT_EQ(GTK_WINDOW(frame->GetHandle()), parent);
  frame->Destroy();
  // wxWidgets deletes destroyed top-level windows later from its event loop, so pumping lets the
  // frame go before the test ends.
  kvtest::gui::Pump();
}

TEST_F(FolderDialogTest, ViewModeIsKeptInTheProfile) {
  {
    CXFolderDialog dialog;
    // The mode is only held in the object here; the profile write happens when the dialog is
    // destroyed at the end of the block.
    dialog.SetViewMode(28747);
    EXPECT_EQ(28747, dialog.GetViewMode());
  }  // written when the dialog goes
  EXPECT_EQ(28747u, profile_.GetProfileInt("XFolderDialog", "ViewMode", 0));
  CXFolderDialog dialog;
  // With the registry enabled this second dialog reads the stored mode while it runs, so the value
  // carries over between objects.
  dialog.EnableRegistry(1);
  // Cancel itself serves as the steps, closing the dialog as soon as it shows.
  Run(dialog, Cancel);
  EXPECT_EQ(28747, dialog.GetViewMode());
  CXFolderDialog off;
  off.SetViewMode(-1);  // off: nothing read or written
  Run(off, Cancel);
  EXPECT_EQ(-1, off.GetViewMode());
}

}  // namespace
