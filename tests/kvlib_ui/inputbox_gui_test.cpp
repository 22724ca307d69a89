// The input box driven with real keys and clicks under a virtual display.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "dialog_driver.h"
#include "kvlib/ui.h"
#include "kvplat/gtk_ui.h"

namespace {

using KvLib::UI::CInputBox;
using namespace kvui_test;

// The dialog's edit field: the first GtkEntry in its tree.
GtkWidget* Entry(GtkWindow* w) { return Find(w, GTK_TYPE_ENTRY).at(0); }

TEST(InputBox, EnterOnAnEmptyFieldConfirmsWithEmptyText) {
  CInputBox box(nullptr);
  std::string title;
  int width = 0, height = 0;
  OnDialog step([&](GtkWindow* w) {
    title = gtk_window_get_title(w);
    gtk_window_get_size(w, &width, &height);
    PressKey(XK_Return);
  });
  // Return confirms with result 1 even on an empty field, and m_szText becomes an empty string
  // rather than staying null.
  EXPECT_EQ(box.DoModal(nullptr, nullptr, nullptr, 0), 1);
  EXPECT_TRUE(step.ran());
  ASSERT_NE(box.m_szText, nullptr);
  EXPECT_STREQ(box.m_szText, "");
  // With null title and prompt the box uses its default caption and the default size below.
  EXPECT_EQ(title, "输入");
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 125);
  // The static handle of the open box is cleared once the modal loop ends.
  EXPECT_EQ(CInputBox::m_hWndInputBox, nullptr);
}

TEST(InputBox, TypedTextIsKeptAndOfferedSelectedNextTime) {
  CInputBox box(nullptr);
  {
    // The inner scope destroys this watcher before the next one is built; otherwise both would
    // treat the second dialog as new.
    OnDialog step([](GtkWindow*) {
      TypeText("Hello 42");
      // TypeText uses the platform layer's own X connection while PressKey uses GDK's, so Pump
      // gives the typed keys time to reach the entry before Return.
      Pump(200);
      PressKey(XK_Return);
    });
    ASSERT_EQ(box.DoModal("\xC7\xEB\xCA\xE4\xC8\xEB", "\xB1\xEA\xCC\xE2", nullptr, 0),
              1);  // GBK prompt, title
  }
  EXPECT_STREQ(box.m_szText, "Hello 42");

  std::string offered, prompt;
  int selStart = -1, selEnd = -1;
  OnDialog step([&](GtkWindow* w) {
    offered = gtk_entry_get_text(GTK_ENTRY(Entry(w)));
    gtk_editable_get_selection_bounds(GTK_EDITABLE(Entry(w)), &selStart, &selEnd);
    prompt = gtk_label_get_text(GTK_LABEL(Find(w, GTK_TYPE_LABEL).at(0)));
    PressKey(XK_Escape);
  });
  // With null initial text the previous answer is offered, fully selected: bounds 0 to 8 for the
  // eight characters of "Hello 42". Escape returns 2.
  EXPECT_EQ(box.DoModal(nullptr, nullptr, nullptr, 0), 2);
  EXPECT_EQ(offered, "Hello 42");
  EXPECT_EQ(selStart, 0);
  EXPECT_EQ(selEnd, 8);
  EXPECT_EQ(prompt, "输入值");
  EXPECT_STREQ(box.m_szText, "Hello 42");  // cancelling keeps the previous text
}

TEST(InputBox, CloseBoxCancelsAndKeepsThePreviousText) {
  CInputBox box(nullptr);
  {
    OnDialog step([](GtkWindow* w) {
      // Setting the text directly skips key input; the answer is then stored converted to the ANSI
      // code page, not as the UTF-8 the entry holds.
      gtk_entry_set_text(GTK_ENTRY(Entry(w)), "\xE4\xB8\xAD");  // "中" typed in UTF-8
      PressKey(XK_KP_Enter);
    });
    ASSERT_EQ(box.DoModal(nullptr, nullptr, "initial", 0), 1);
  }
  EXPECT_STREQ(box.m_szText, "\xD6\xD0");  // kept in the ANSI code page
  OnDialog step([](GtkWindow* w) {
    gtk_entry_set_text(GTK_ENTRY(Entry(w)), "changed");
    // Closing the way a window manager does cancels with 2, and the edited text is discarded.
    CloseLikeWindowManager(w);
  });
  EXPECT_EQ(box.DoModal(nullptr, nullptr, nullptr, 0), 2);
  EXPECT_STREQ(box.m_szText, "\xD6\xD0");
}

TEST(InputBox, TabCyclesEditOkCancelAndTheButtonsAnswer) {
  CInputBox box(nullptr);
  std::vector<std::string> focus;
  OnDialog step([&](GtkWindow* w) {
    auto name = [w] {
      GtkWidget* f = gtk_window_get_focus(w);
      return GTK_IS_ENTRY(f) ? std::string("edit") : std::string(gtk_button_get_label(GTK_BUTTON(f)));
    };
    focus.push_back(name());
    // Three Tabs go to OK, then Cancel, then back to the edit field; Pump lets focus move before
    // it is read.
    for (int i = 0; i < 3; ++i) {
      PressKey(XK_Tab);
      Pump(100);
      focus.push_back(name());
    }
    Click(ButtonLabelled(w, "取消"));
  });
  EXPECT_EQ(box.DoModal(nullptr, nullptr, "x", 0), 2);
  EXPECT_EQ(focus, (std::vector<std::string>{"edit", "确定(_O)", "取消(_C)", "edit"}));
  // Cancelling a box that has no earlier confirmed answer leaves m_szText null; the initial text
  // "x" is not stored.
  EXPECT_EQ(box.m_szText, nullptr);

  OnDialog ok([](GtkWindow* w) { Click(ButtonLabelled(w, "确定")); });
  EXPECT_EQ(box.DoModal(nullptr, nullptr, "y", 0), 1);
  EXPECT_STREQ(box.m_szText, "y");
}

TEST(InputBox, ASecondBoxWhileOneIsOpenIsRefused) {
  CInputBox box(nullptr);
  int nested = -1;
  HWND open = nullptr;
  OnDialog step([&](GtkWindow* w) {
    open = CInputBox::m_hWndInputBox;
    EXPECT_EQ(open, kvplat::gtk::HwndOf(GTK_WIDGET(w)));
    CInputBox other(nullptr);
    // Runs inside the first box's modal loop, while m_hWndInputBox is set, so this call returns 0
    // at once without showing anything.
    nested = other.DoModal(nullptr, nullptr, nullptr, 0);
    PressKey(XK_Escape);
  });
  EXPECT_EQ(box.DoModal(nullptr, nullptr, nullptr, 0), 2);
  EXPECT_NE(open, nullptr);
  EXPECT_EQ(nested, 0);
}

TEST(InputBox, OwnerOfThisProcessIsInsensitiveWhileTheBoxIsOpen) {
  GtkWidget* owner = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_show(owner);
  CInputBox box(kvplat::gtk::HwndOf(owner));
  bool sensitiveDuring = true;
  OnDialog step([&](GtkWindow* w) {
    // The owner is made insensitive while the box is open and sensitive again afterwards.
    sensitiveDuring = gtk_widget_get_sensitive(owner);
    EXPECT_EQ(gtk_window_get_transient_for(w), GTK_WINDOW(owner));
    PressKey(XK_Escape);
  });
  EXPECT_EQ(box.DoModal(nullptr, nullptr, nullptr, 0), 2);
  EXPECT_FALSE(sensitiveDuring);
  EXPECT_TRUE(gtk_widget_get_sensitive(owner));
  gtk_widget_destroy(owner);
}

TEST(InputBox, EditStylesPasswordReadOnlyAndNumbers) {
  CInputBox box(nullptr);
  bool visible = true, editable = true;
  OnDialog secret([&](GtkWindow* w) {
    visible = gtk_entry_get_visibility(GTK_ENTRY(Entry(w)));
    editable = gtk_editable_get_editable(GTK_EDITABLE(Entry(w)));
    PressKey(XK_Return);
  });
  // ES_PASSWORD hides the text and ES_READONLY makes it non-editable; Return still confirms.
  EXPECT_EQ(box.DoModal(nullptr, nullptr, "pw", ES_PASSWORD | ES_READONLY), 1);
  EXPECT_FALSE(visible);
  EXPECT_FALSE(editable);

  OnDialog number([](GtkWindow*) {
    TypeText("a1b2");
    Pump(200);
    PressKey(XK_Return);
  });
  // ES_NUMBER drops the letters as they are typed, so "a1b2" leaves "12".
  EXPECT_EQ(box.DoModal(nullptr, nullptr, "", ES_NUMBER), 1);
  EXPECT_STREQ(box.m_szText, "12");
}

}  // namespace
