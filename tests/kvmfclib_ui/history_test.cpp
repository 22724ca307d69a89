// The folder history's rules and the profile store behind it, without a window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <kvlib/file.h>

#include <cstdio>
#include <string>
#include <vector>

#include "folder_choice.h"
#include "history_list.h"
#include "kvmfclib_app.h"
#include "kvtest_support.h"

namespace {

using kvmfclib::ui_internal::HistoryList;
using kvmfclib::ui_internal::HistorySettings;
using Items = std::vector<std::string>;

// Settings as the folder dialog's history uses them: section FolderHistory, keys built from the
// Folder prefix, the last choice saved too, at most maxItems kept, and entries filtered by
// existence when loaded.
HistorySettings FolderSettings(int maxItems = 50) {
  HistorySettings s;
  s.section = "FolderHistory";
  s.prefix = "Folder";
  s.saveLast = true;
  s.maxItems = maxItems;
  s.checkExist = true;
  return s;
}

// The existence predicate handed to Load and ChooseFolder; a nonzero DirExist result counts as an
// existing folder.
bool IsDir(const std::string& path) { return DirExist(path.c_str()) != 0; }

// Every test gets an empty registry and a profile of its own.
class HistoryTest : public ::testing::Test {
 protected:
  // The registry folder is set before app_ is built, and the fixed profile name lets a second
  // application object in a test read the same entries.
  HistoryTest() : registry_("KVLIB_REGISTRY_DIR", dir_ / "registry") { app_.SetProfileName("history-test"); }

  // Chooses a folder the way the dialog's OK does: load, put it in the edit field, save.
  void Choose(const std::string& folder) {
    // A fresh list per choice, so nothing carries over in memory and every step goes through the
    // profile.
    HistoryList list(FolderSettings());
    list.Load(app_, IsDir);
    list.SetText(folder);
    // Save puts the edit field's text at the top before writing, as the stale-entry test below
    // shows with a list that was never loaded.
    list.Save(app_);
  }
  Items Loaded() {
    HistoryList list(FolderSettings());
    list.Load(app_, IsDir);
    return list.items();
  }
  // Only builds the path; MakeFolder also creates the folder, and tests that delete a folder still
  // need its path.
  std::string Folder(int i) { return dir_.path() + "/d" + std::to_string(i); }
  std::string MakeFolder(int i) {
    dir_.Write("d" + std::to_string(i) + "/.keep");
    return Folder(i);
  }

  kvtest::TempDir dir_;
  kvtest::ScopedEnv registry_;
  CKvMfcLibApp app_;
};

TEST_F(HistoryTest, AddMergesDuplicatesIgnoringCaseAtTheTop) {
  HistoryList list(FolderSettings(3));
  // Add returns the index the text ends at; with a section set it goes to the top, index 0.
  EXPECT_EQ(0, list.Add("/a"));
  list.Add("  /b\t");
  list.Add("/c");
  EXPECT_EQ((Items{"/c", "/b", "/a"}), list.items());
  // Matching ignores case: "/A" replaces "/a" rather than being added, and the new spelling is
  // kept.
  EXPECT_EQ(0, list.Add("/A"));  // the older spelling goes, the new one is on top
  EXPECT_EQ((Items{"/A", "/c", "/b"}), list.items());
  // A fourth distinct entry with maxItems 3 drops "/b" from the bottom.
  list.Add("/d");  // the maximum drops the oldest
  EXPECT_EQ((Items{"/d", "/A", "/c"}), list.items());
  // Add also selects the new top row and puts its text in the edit field.
  EXPECT_EQ(0, list.selected());
  EXPECT_EQ("/d", list.text());
  // Text that is blank after trimming is refused with -1 and the list stays at 3 items.
  EXPECT_EQ(-1, list.Add(" \t "));
  EXPECT_EQ(3u, list.items().size());
}

TEST_F(HistoryTest, WithoutASectionAddOnlyAppends) {
  // Default settings have no section; then Add neither merges nor moves duplicates, and the second
  // "/b" ends at index 1, after the first.
  HistoryList list(HistorySettings{});
  list.Add("/b");
  EXPECT_EQ(1, list.Add("/b"));
  EXPECT_EQ((Items{"/b", "/b"}), list.items());
}

TEST_F(HistoryTest, ChoicesSurviveInTheProfileMostRecentFirst) {
  const std::string a = MakeFolder(1), b = MakeFolder(2);
  Choose(a);
  Choose(b);
  Choose(a);  // the same folder twice: one entry, at the top
  EXPECT_EQ((Items{a, b}), Loaded());
  // Read back by a new application object, as the next run of the program would.
  CKvMfcLibApp next;
  next.SetProfileName("history-test");
  EXPECT_EQ(a, next.GetProfileString("FolderHistory", "Folder0000").str());
  EXPECT_EQ(b, next.GetProfileString("FolderHistory", "Folder0001").str());
  EXPECT_EQ("", next.GetProfileString("FolderHistory", "Folder0002").str());
  EXPECT_EQ(a, next.GetProfileString("FolderHistory", "Folder").str());  // the last choice
}

TEST_F(HistoryTest, TheFiftyFirstFolderDropsTheOldest) {
  // Each choice goes to the top, so after 50 the newest, d49, is first and the first chosen, d0,
  // is last.
  for (int i = 0; i < 50; ++i) Choose(MakeFolder(i));
  Items all = Loaded();
  ASSERT_EQ(50u, all.size());
  EXPECT_EQ(Folder(49), all.front());
  EXPECT_EQ(Folder(0), all.back());
  // The 51st choice goes on top and d0 falls off the end, leaving d1 last and Folder0050
  // unwritten.
  Choose(MakeFolder(50));
  all = Loaded();
  ASSERT_EQ(50u, all.size());
  EXPECT_EQ(Folder(50), all.front());
  EXPECT_EQ(Folder(1), all.back());
  EXPECT_EQ("", app_.GetProfileString("FolderHistory", "Folder0050").str());
}

TEST_F(HistoryTest, StaleEntriesAfterTheWrittenOnesAreDeleted) {
  // Leaves Folder0000 to Folder0004 set, Folder0005 and Folder0006 unset, and one more entry past
  // that gap.
  for (int i = 0; i < 5; ++i)
    app_.WriteProfileString("FolderHistory", ("Folder000" + std::to_string(i)).c_str(), "/x");
  app_.WriteProfileString("FolderHistory", "Folder0007", "/beyond-a-gap");
  HistoryList list(FolderSettings());
  // Without Load the list holds only this folder, so Save writes Folder0000 and then deletes
  // Folder0001 onward.
  list.SetText(MakeFolder(1));
  list.Save(app_);
  EXPECT_EQ(Folder(1), app_.GetProfileString("FolderHistory", "Folder0000").str());
  for (const char* key : {"Folder0001", "Folder0002", "Folder0003", "Folder0004"})
    EXPECT_EQ("", app_.GetProfileString("FolderHistory", key).str()) << key;
  // Deletion stops at the first missing entry.
  EXPECT_EQ("/beyond-a-gap", app_.GetProfileString("FolderHistory", "Folder0007").str());
}

TEST_F(HistoryTest, FoldersThatNoLongerExistAreNotShown) {
  const std::string kept = MakeFolder(1), gone = MakeFolder(2);
  Choose(kept);
  Choose(gone);
  Choose(MakeFolder(3));
  // The .keep file must go first, since rmdir removes only an empty folder.
  ASSERT_EQ(0, std::remove((gone + "/.keep").c_str()));
  ASSERT_EQ(0, ::rmdir(gone.c_str()));
  // The removed folder is left out on load although the profile still holds it.
  EXPECT_EQ((Items{Folder(3), kept}), Loaded());
  // Without the check the entry is still listed: nothing is lost from the profile.
  HistorySettings unchecked = FolderSettings();
  unchecked.checkExist = false;
  HistoryList list(unchecked);
  list.Load(app_, IsDir);
  EXPECT_EQ((Items{Folder(3), gone, kept}), list.items());
}

TEST_F(HistoryTest, TheLastValueSelectsItsItemOrFillsTheEditField) {
  const std::string a = MakeFolder(1), b = MakeFolder(2);
  Choose(a);
  Choose(b);
  // The last value equals a, the second item after choosing a then b, so Load selects index 1 and
  // shows a.
  app_.WriteProfileString("FolderHistory", "Folder", a.c_str());
  HistoryList list(FolderSettings());
  list.Load(app_, IsDir);
  EXPECT_EQ(1, list.selected());
  EXPECT_EQ(a, list.text());
  // A last value that matches no item only fills the edit field, and no row is selected.
  app_.WriteProfileString("FolderHistory", "Folder", "/typed/elsewhere");
  HistoryList other(FolderSettings());
  other.Load(app_, IsDir);
  EXPECT_EQ(-1, other.selected());
  EXPECT_EQ("/typed/elsewhere", other.text());
}

TEST_F(HistoryTest, ProfilesAreKeptApartPerProgramAndLiveInTheUsersRegistry) {
  CKvMfcLibApp other;
  other.SetProfileName("another-program");
  app_.WriteProfileString("FolderHistory", "Folder0000", "/mine");
  EXPECT_EQ("", other.GetProfileString("FolderHistory", "Folder0000").str());
  // Sections live under Software\KvMfcLib100, then the profile name, then the section.
  EXPECT_EQ("Software\\KvMfcLib100\\history-test\\FolderHistory", app_.SectionKey("FolderHistory"));
  // By default the profile is named after the running program.
  EXPECT_EQ("kvmfclib_ui_tests", CKvMfcLibApp().ProfileName());
  EXPECT_TRUE(app_.WriteProfileInt("XFolderDialog", "ViewMode", 28753));
  EXPECT_EQ(28753u, app_.GetProfileInt("XFolderDialog", "ViewMode", 0));
  EXPECT_EQ(7u, other.GetProfileInt("XFolderDialog", "ViewMode", 7));
  // A value written as a number is not read back as text, so the default comes back.
  EXPECT_EQ("dflt", app_.GetProfileString("XFolderDialog", "ViewMode", "dflt").str());  // not text
}

TEST_F(HistoryTest, TwoProgramsSavingAtOnceKeepBothHistories) {
  // Parent and child run the same loop at the same time, each under its own profile name in the
  // one registry folder.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  CKvMfcLibApp app;
  app.SetProfileName(child == 0 ? "child" : "parent");
  for (int i = 0; i < 40; ++i) {
    HistoryList list(FolderSettings());
    // The predicate accepts every path, so the invented folders stay listed although they do not
    // exist.
    list.Load(app, [](const std::string&) { return true; });
    list.SetText("/folder" + std::to_string(i));
    list.Save(app);
  }
  // _exit ends the child without atexit handlers or static destructors, so only the parent reports
  // results.
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  for (const char* name : {"child", "parent"}) {
    CKvMfcLibApp reader;
    reader.SetProfileName(name);
    // 40 choices stay under the limit of 50, so all are kept: the last, /folder39, in Folder0000
    // and the first, /folder0, in Folder0039.
    EXPECT_EQ("/folder39", reader.GetProfileString("FolderHistory", "Folder0000").str()) << name;
    EXPECT_EQ("/folder0", reader.GetProfileString("FolderHistory", "Folder0039").str()) << name;
  }
}

TEST(FolderChoice, WhatOkAccepts) {
  kvtest::TempDir dir;
  const std::string folder = dir.path();
  const std::string file = dir.Write("file.txt");
  // Each case gives the history field's text, the chooser's selected folder, and the expected
  // verdict, path and message.
  const struct {
    std::string combo, selection;
    bool accepted;
    std::string path, message;
  } kCases[] = {
      {folder, "", true, folder, ""},
      {"  " + folder + " ", "/elsewhere", true, folder, ""},  // typed text wins, trimmed
      {"", folder, true, folder, ""},                         // blank combo: the chooser's folder
      {" ", "", false, "", "Please select a folder."},
      {"/no/such/folder", folder, false, "/no/such/folder", "The folder '/no/such/folder' isn't accessible."},
      {file, "", false, file, "The folder '" + file + "' isn't accessible."},  // a file is no folder
  };
  // A blank field falls back to the selection; " " with no selection is refused with a prompt; a
  // missing path or a file is refused but its path is still reported.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.combo + " | " + c.selection);
    const kvmfclib::ui_internal::FolderChoice choice =
        kvmfclib::ui_internal::ChooseFolder(c.combo, c.selection, IsDir);
    EXPECT_EQ(c.accepted, choice.accepted);
    EXPECT_EQ(c.path, choice.path);
    EXPECT_EQ(c.message, choice.message);
  }
  // An empty title falls back to the default caption.
  EXPECT_EQ("Select Folder", kvmfclib::ui_internal::FolderDialogCaption(""));
  EXPECT_EQ("Pick one", kvmfclib::ui_internal::FolderDialogCaption("Pick one"));
}

}  // namespace
