// The extended message box driven with real keys and clicks under a virtual display.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "dialog_driver.h"
#include "kvlib/file.h"
#include "kvlib/ui.h"
#include "kvtest_support.h"

namespace {

using namespace kvui_test;

// Each test starts without a check-box store beside the program, and any user store goes to a
// temporary folder.
class MessageBox : public testing::Test {
 protected:
  // GetAppIniPath2Buf gives the store file beside the program; it is removed before and after each
  // test, so no test sees answers remembered by another.
  void SetUp() override {
    char buf[MAX_PATH];
    ASSERT_GT(GetAppIniPath2Buf(buf, sizeof buf), 0);
    ini_ = buf;
    std::filesystem::remove(ini_);
  }
  void TearDown() override { std::filesystem::remove(ini_); }

  kvtest::TempDir config_{"kvui-config"};
  // Points XDG_CONFIG_HOME at the temporary folder, so writes to the user store stay out of the
  // real configuration.
  kvtest::ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path()};
  std::string ini_;
};

TEST_F(MessageBox, TimeOutOnAnOkBoxPressesOkWithTheTimeOutBit) {
  XMSGBOXPARAMS p;
  p.nTimeoutSeconds = 3;
  std::string countdown;
  OnDialog step(
      [&](GtkWindow* w) { countdown = gtk_button_get_label(GTK_BUTTON(Find(w, GTK_TYPE_BUTTON).at(0))); });
  auto start = std::chrono::steady_clock::now();
  // No button is pressed: after about 3 s the box answers OK (1) with the time-out bit,
  // 0x80000001. The 2.5 s lower bound leaves room for timer rounding.
  EXPECT_EQ(static_cast<unsigned>(XMessageBox(nullptr, "Saving in a moment", "Save", 0, &p)), 0x80000001u);
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 2.5);
  // Read as soon as the box is shown; a slow machine may already be a second further.
  EXPECT_TRUE(countdown == "确定 = 3" || countdown == "确定 = 2") << countdown;
}

TEST_F(MessageBox, AClickStopsTheCountdown) {
  XMSGBOXPARAMS p;
  p.nTimeoutSeconds = 2;
  std::string after;
  OnDialog step([&](GtkWindow* w) {
    // Clicking the message text stops the countdown. Pump(2500) outlasts the 2-second time-out, so
    // a countdown that kept going would have ended the box. Type 4 | 0x100 is Yes/No with the
    // second button as default.
    Click(Find(w, GTK_TYPE_LABEL).at(0));  // the message text
    Pump(2500);
    after = gtk_button_get_label(GTK_BUTTON(ButtonLabelled(w, "否")));
    Click(ButtonLabelled(w, "否"));
  });
  EXPECT_EQ(XMessageBox(nullptr, "Go on?", "Question", 4 | 0x100, &p), 7);
  // The No label has no " = n" countdown suffix left.
  EXPECT_EQ(after, "否(_N)");
}

TEST_F(MessageBox, EscapeDoesNothingOnYesNoAndAnswersOkAndCancel) {
  bool stillOpen = false;
  OnDialog yesNo([&](GtkWindow* w) {
    PressKey(XK_Escape);
    // On a Yes/No box neither Escape nor the close request ends it; the window is still visible
    // 300 ms later.
    CloseLikeWindowManager(w);
    Pump(300);
    stillOpen = gtk_widget_get_visible(GTK_WIDGET(w));
    Click(ButtonLabelled(w, "是"));
  });
  EXPECT_EQ(XMessageBox(nullptr, "Replace?", "Files", 4 | 0x20, nullptr), 6);
  EXPECT_TRUE(stillOpen);

  struct Case {
    UINT type;
    int result;
  } cases[] = {{0, 1}, {3, 2}, {1, 2}};
  for (const Case& c : cases) {
    OnDialog esc([](GtkWindow*) { PressKey(XK_Escape); });
    EXPECT_EQ(XMessageBox(nullptr, "text", "caption", c.type, nullptr), c.result) << c.type;
  }
  OnDialog close([](GtkWindow* w) { CloseLikeWindowManager(w); });
  EXPECT_EQ(XMessageBox(nullptr, "text", "caption", 3, nullptr), 2);
}

TEST_F(MessageBox, CtrlCCopiesTheBoxInItsTextFormat) {
  // Ctrl+C copies while the box has focus; Pump lets the clipboard take ownership before Escape
  // closes the box.
  OnDialog step([](GtkWindow*) {
    PressKey(XK_c, true);
    Pump(200);
    PressKey(XK_Escape);
  });
  EXPECT_EQ(XMessageBox(nullptr, "\xCE\xC4\xBC\xFE\xD2\xD1\xB1\xA3\xB4\xE6", "Info", 1 | 0x40, nullptr),
            2);  // GBK text
  // The bytes as a pasting program receives them (the text reader of GTK would turn CR LF into LF).
  GtkSelectionData* copied = gtk_clipboard_wait_for_contents(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                                                             gdk_atom_intern("UTF8_STRING", FALSE));
  ASSERT_NE(copied, nullptr);
  gint length = 0;
  const guchar* bytes = gtk_selection_data_get_data_with_length(copied, &length);
  const std::string sep = "---------------------------\r\n";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)),
            sep + "Info\r\n" + sep + "文件已保存\r\n" + sep + "确定   取消   \r\n" + sep);
  gtk_selection_data_free(copied);
}

TEST_F(MessageBox, TickedBoxAddsItsBitWritesTheStoreAndAnswersNextTime) {
  XMSGBOXPARAMS p;
  std::strcpy(p.szStoreName, "Corvane");
  p.pszKeyText = "Overwrite";
  p.nKeyNumber = 1;
  std::string checkLabel;
  OnDialog step([&](GtkWindow* w) {
    GtkWidget* check = Find(w, GTK_TYPE_CHECK_BUTTON).at(0);
    checkLabel = gtk_button_get_label(GTK_BUTTON(check));
    Click(check);
    Pump(200);
    Click(ButtonLabelled(w, "否"));
  });
  // XMB_DONOTASKAGAIN adds the check box. Ticking it and choosing No gives No (7) plus the check
  // bit 0x01000000, that is 0x01000007, which is also written to the store.
  EXPECT_EQ(XMessageBox(nullptr, "Overwrite the file?", "Save", 3 | XMB_DONOTASKAGAIN, &p), 0x01000007);
  EXPECT_EQ(checkLabel, "不再询问");
  EXPECT_EQ(XMessageBoxGetCheckBoxEx(&p), 0x01000007);
  EXPECT_NE(kvtest::ReadFile(ini_).find("[DoNotAsk]"), std::string::npos);

  // The remembered answer comes back at once, without a window.
  GList* before = gtk_window_list_toplevels();
  // Equal top-level counts before and after show that no window was created.
  EXPECT_EQ(XMessageBox(nullptr, "Overwrite the file?", "Save", 3 | XMB_DONOTASKAGAIN, &p), 0x01000007);
  GList* after = gtk_window_list_toplevels();
  EXPECT_EQ(g_list_length(after), g_list_length(before));
  g_list_free(before);
  g_list_free(after);
}

TEST_F(MessageBox, UntickedBoxAndCancelLeaveTheStoreAlone) {
  XMSGBOXPARAMS p;
  std::strcpy(p.szStoreName, "Corvane");
  p.pszKeyText = "Overwrite";
  OnDialog yes([](GtkWindow* w) { Click(ButtonLabelled(w, "是")); });
  // Unticked, Yes answers a plain 6. Ticked and then cancelled with Escape gives 2 and writes
  // nothing, so the file never appears.
  EXPECT_EQ(XMessageBox(nullptr, "Overwrite?", "Save", 3 | XMB_DONOTSHOWAGAIN, &p), 6);
  OnDialog cancel([](GtkWindow* w) {
    Click(Find(w, GTK_TYPE_CHECK_BUTTON).at(0));
    Pump(200);
    PressKey(XK_Escape);
  });
  EXPECT_EQ(XMessageBox(nullptr, "Overwrite?", "Save", 3 | XMB_DONOTSHOWAGAIN, &p), 2);
  EXPECT_FALSE(std::filesystem::exists(ini_));
}

TEST_F(MessageBox, DelayDisablesTheButtonsAndCountsInTheCaption) {
  XMSGBOXPARAMS p;
  p.nDelaySeconds = 2;
  bool sensitive = true, openAfterEscape = false;
  std::string title;
  OnDialog step([&](GtkWindow* w) {
    sensitive = gtk_widget_get_sensitive(Find(w, GTK_TYPE_BUTTON).at(0));
    title = gtk_window_get_title(w);
    PressKey(XK_Escape);
    Pump(300);
    openAfterEscape = gtk_widget_get_visible(GTK_WIDGET(w));
    GtkWidget* retry = ButtonLabelled(w, "重试");
    // Polls up to 5 s for the delay to end; type 5 is Retry/Cancel, and Retry answers 4.
    for (int i = 0; i < 50 && !gtk_widget_get_sensitive(retry); ++i) Pump(100);
    Click(retry);
  });
  EXPECT_EQ(XMessageBox(nullptr, "Disk busy", "Disk", 5, &p), 4);
  EXPECT_FALSE(sensitive);
  // The caption counts the remaining seconds; a slow machine may already show 1.
  EXPECT_TRUE(title == "Disk 2" || title == "Disk 1") << title;
  EXPECT_TRUE(openAfterEscape);
}

TEST_F(MessageBox, CustomButtonsAndUserCaptionsAnswerWithTheirIds) {
  XMSGBOXPARAMS p;
  std::strcpy(p.szCustomButtons, "Save\nDiscard\nLater");
  OnDialog step([](GtkWindow*) { PressKey(XK_Return); });  // the default: the second
  // Captions are separated by newlines; 0x100 makes the second button the default, which answers
  // 24.
  EXPECT_EQ(XMessageBox(nullptr, "Unsaved changes", "Editor", 0x100, &p), 24);

  XMSGBOXPARAMS user;
  user.bUseUserDefinedCaptions = 1;
  std::strcpy(user.UserDefinedCaptions.szYes, "&Sure");
  OnDialog sure([](GtkWindow* w) { Click(ButtonLabelled(w, "Sure")); });
  // ButtonLabelled finds the button by "Sure", so the '&' does not stay in the label as typed; Yes
  // keeps its id 6.
  EXPECT_EQ(XMessageBox(nullptr, "Really?", "Editor", 4, &user), 6);
}

// pfnReport is a plain function pointer, so the capture-free lambda can only reach globals.
int reportValue = 0;
std::string reportText;

TEST_F(MessageBox, ReportAndHelpKeepTheBoxOpen) {
  // The help document beside the program, opened by a stand-in opener found through PATH.
  kvtest::TempDir bin("kvui-bin");
  std::string opened = bin / "opened.txt";
  std::string opener = bin.Write("xdg-open", "#!/bin/sh\necho \"$1\" > " + opened + "\n");
  chmod(opener.c_str(), 0755);
  kvtest::ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin");
  // The ".ini" suffix (4 characters) is replaced, e.g. ".../prog.ini" becomes ".../prog.html".
  std::string help = ini_.substr(0, ini_.size() - 4) + ".html";
  kvtest::WriteFile(help, "<p>help</p>");

  XMSGBOXPARAMS p;
  p.pfnReport = [](const char* text, int value) {
    reportText = text;
    reportValue = value;
  };
  p.nReportValue = 42;
  OnDialog step([&](GtkWindow* w) {
    Click(ButtonLabelled(w, "报告"));
    Click(ButtonLabelled(w, "帮助"));
    // The opener runs in the background, so the step polls up to 5 s for its output before closing
    // the box.
    for (int i = 0; i < 50 && !std::filesystem::exists(opened); ++i) Pump(100);
    Click(ButtonLabelled(w, "确定"));
  });
  // Report and Help leave the box open; OK still answers 1, and the report gets the text as given
  // plus nReportValue.
  EXPECT_EQ(XMessageBox(nullptr, "\xCA\xA7\xB0\xDC", "Report", 0x4000, &p), 1);  // GBK "失败"
  EXPECT_EQ(reportText, "\xCA\xA7\xB0\xDC");
  EXPECT_EQ(reportValue, 42);
  std::filesystem::remove(help);
  ASSERT_TRUE(std::filesystem::exists(opened));
  EXPECT_EQ(kvtest::ReadFile(opened), help + "\n");
}

TEST_F(MessageBox, PositionColoursAndIconOfTheType) {
  XMSGBOXPARAMS p;
  p.x = 100;
  p.y = 80;
  // crText is a COLORREF (0x00BBGGRR), so 0x0000FF is red.
  p.crText = 0x0000FF;  // red
  int x = 0, y = 0;
  GdkRGBA text{};
  std::string icon;
  OnDialog step([&](GtkWindow* w) {
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(w)), &x, &y);
    GtkWidget* label = Find(w, GTK_TYPE_LABEL).at(0);
    gtk_style_context_get_color(gtk_widget_get_style_context(label), gtk_widget_get_state_flags(label),
                                &text);
    const gchar* name = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(Find(w, GTK_TYPE_IMAGE).at(0)), &name, nullptr);
    icon = name ? name : "";
    PressKey(XK_Return);
  });
  // 0x30 is the warning icon type, shown as "dialog-warning"; x and y place the window's screen
  // origin.
  EXPECT_EQ(XMessageBox(nullptr, "Low on disk space", "Disk", 0x30, &p), 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 80);
  EXPECT_DOUBLE_EQ(text.red, 1.0);
  EXPECT_DOUBLE_EQ(text.green, 0.0);
  EXPECT_EQ(icon, "dialog-warning");
}

TEST_F(MessageBox, DialogsDestroyedFromOutsideEndTheirLoops) {
  // A window destroyed from outside ends the modal loop as Cancel (2); for the input box m_szText
  // stays null.
  OnDialog msg([](GtkWindow* w) { gtk_widget_destroy(GTK_WIDGET(w)); });
  EXPECT_EQ(XMessageBox(nullptr, "text", "caption", 1, nullptr), 2);
  KvLib::UI::CInputBox box(nullptr);
  OnDialog input([](GtkWindow* w) { gtk_widget_destroy(GTK_WIDGET(w)); });
  EXPECT_EQ(box.DoModal(nullptr, nullptr, "x", 0), 2);
  EXPECT_EQ(box.m_szText, nullptr);
}

TEST_F(MessageBox, StopWithSystemModalIsAPlainGtkMessageDialog) {
  bool plain = false;
  OnDialog step([&](GtkWindow* w) {
    plain = GTK_IS_MESSAGE_DIALOG(w);
    PressKey(XK_Return);
  });
  // 0x10 (stop icon), 0x1000 (system modal) and type 5 (Retry/Cancel) are shown as a
  // GtkMessageDialog; Return presses Retry, which answers 4.
  EXPECT_EQ(XMessageBox(nullptr, "Disk full", "Error", 0x10 | 0x1000 | 5, nullptr), 4);
  EXPECT_TRUE(plain);
}

}  // namespace
