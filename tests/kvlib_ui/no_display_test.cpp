// Without a display the dialogs cannot be created, and a remembered answer needs no window at all.
// Runs in a binary of its own, so that GTK has never been started before.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "kvlib/file.h"
#include "kvlib/ui.h"
#include "kvtest_support.h"

namespace {

TEST(NoDisplay, DialogsReturnZeroAndStoredAnswersStillReturn) {
  kvtest::ScopedEnv display("DISPLAY", nullptr);
  kvtest::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  kvtest::TempDir config("kvui-config");
  kvtest::ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
  char ini[MAX_PATH];
  ASSERT_GT(GetAppIniPath2Buf(ini, sizeof ini), 0);
  std::filesystem::remove(ini);

  KvLib::UI::CInputBox box(nullptr);
  EXPECT_EQ(box.DoModal("prompt", "title", "text", 0), 0);
  EXPECT_EQ(box.m_szText, nullptr);
  EXPECT_EQ(XMessageBox(nullptr, "text", "caption", 4 | XMB_DONOTASKAGAIN, nullptr), 0);

  XMSGBOXPARAMS p;
  std::strcpy(p.szStoreName, "store");
  p.pszKeyText = "Overwrite the file?";
  EXPECT_EQ(XMessageBoxSetCheckBoxEx(&p, 0x01000007, 0), 0x01000007);
  EXPECT_EQ(XMessageBox(nullptr, "text", "caption", 4 | XMB_DONOTASKAGAIN, &p), 0x01000007);
  // A value without a check-box bit is no remembered answer.
  EXPECT_EQ(XMessageBoxSetCheckBox("store", "Other", 0, 7, 0), 7);
  p.pszKeyText = "Other";
  EXPECT_EQ(XMessageBox(nullptr, "text", "caption", 4 | XMB_DONOTASKAGAIN, &p), 0);
  std::filesystem::remove(ini);
}

}  // namespace
