// XMessageBox: shows a plan of msgbox_plan.h in a GTK window and runs it until a button decides.
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kvlib/file.h"
#include "kvlib/ui.h"
#include "kvplat/codepage.h"
#include "kvplat/gtk_ui.h"
#include "msgbox_plan.h"

using namespace kvlib::ui_internal;
namespace kg = kvplat::gtk;

namespace {

// The id sent by Escape, the close box and a delete request. Command treats it as a request to
// cancel unless the timeout bit comes with it.
constexpr int kCommandCancel = 2;

// "#RRGGBB" of a COLORREF (0x00BBGGRR).
std::string CssColour(COLORREF c) {
  char text[8];
  // The bytes are swapped into RGB order: 0x00FF8000 -> "#0080FF". Eight bytes hold the text and
  // its NUL.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return text;
}

// Icon::kNone gives null, and MakeIcon then makes no image.
const char* ThemeIcon(Icon icon) {
  switch (icon) {
    case Icon::kStop: return "dialog-error";
    case Icon::kQuestion: return "dialog-question";
    case Icon::kExclamation: return "dialog-warning";
    case Icon::kInformation: return "dialog-information";
    case Icon::kNone: break;
  }
  return nullptr;
}

// The program's help document: "<program>.html", else "<program>.pdf", beside the program, opened
// with the desktop's opener. Without either (or without an opener) nothing happens.
void OpenHelp() {
  char ini[MAX_PATH];
  if (GetAppIniPath2Buf(ini, sizeof ini) == 0) return;
  std::string stem = kvplat::AnsiToFsName(ini);
  // The last four bytes are dropped as the ".ini" ending: "/opt/app/viewer.ini" ->
  // "/opt/app/viewer".
  stem.resize(stem.size() - 4);  // ".ini"
  gchar* opener = g_find_program_in_path("xdg-open");
  if (!opener) return;
  for (const char* ext : {".html", ".pdf"}) {
    std::string doc = stem + ext;
    // The first readable document wins, ".html" before ".pdf". The child is started without
    // waiting, and its start-up result is not checked.
    if (access(doc.c_str(), R_OK) != 0) continue;
    gchar* argv[] = {opener, doc.data(), nullptr};
    g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
    break;
  }
  g_free(opener);
}

// Puts UTF-8 text on the clipboard byte for byte. (GTK's own text setter turns CR LF into LF, and
// the copied box has CR LF line breaks.)
void CopyExactText(GtkClipboard* clipboard, std::string text) {
  // Both targets offered carry the same bytes, given in format 8 (plain bytes).
  static const GtkTargetEntry kTargets[] = {
      {const_cast<gchar*>("UTF8_STRING"), 0, 0},
      {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0},
  };
  auto get = [](GtkClipboard*, GtkSelectionData* data, guint, gpointer owned) {
    const auto* t = static_cast<const std::string*>(owned);
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(t->data()), static_cast<gint>(t->size()));
  };
  // The string is owned by the clipboard and freed by clear when the data is replaced. If setting
  // fails GTK calls no callback, so it is freed here instead.
  auto clear = [](GtkClipboard*, gpointer owned) { delete static_cast<std::string*>(owned); };
  auto* owned = new std::string(std::move(text));
  if (!gtk_clipboard_set_with_data(clipboard, kTargets, G_N_ELEMENTS(kTargets), get, clear, owned))
    delete owned;
}

// One message box. The constructor builds the widgets, and Run shows them, starts the timers and
// blocks until done_ is set. done_ is set by Finish or by destruction of the window. Every signal
// and timer receives this, so the object must outlive the loop; the destructor removes the timers
// before destroying the window.
class MessageBoxWindow {
 public:
  // params is copied, but its pointer members still point to the caller's strings and callback.
  MessageBoxWindow(MessageBoxPlan plan, const XMSGBOXPARAMS& params, HWND owner)
      : plan_(std::move(plan)), params_(params) {
    Build();
    // Made after Build because it needs the window; Place asks it for the owner's frame.
    owner_ = new kg::OwnerLink(owner, GTK_WINDOW(window_), false);
  }
  ~MessageBoxWindow() {
    StopTimer(countdown_);
    StopTimer(delay_);
    delete owner_;
    if (window_) gtk_widget_destroy(window_);
  }

  // Returns a button id or-ed with XMB_TIMEOUT and the check-box bit as they apply, or the escape
  // result when the box was closed or destroyed.
  int Run() {
    Place();
    gtk_widget_show_all(window_);
    if (plan_.beep) gdk_display_beep(gtk_widget_get_display(window_));
    // The remaining seconds appear in the default button's caption at once and then each second.
    if (plan_.timeoutSeconds > 0) {
      secondsLeft_ = plan_.timeoutSeconds;
      ShowCountdown();
      countdown_ = g_timeout_add(1000, OnCountdown, this);
    }
    // During the delay the buttons are insensitive and the title shows the seconds left. The
    // default button gets focus only when OnDelay ends the delay.
    if (plan_.delaySeconds > 0) {
      delayLeft_ = plan_.delaySeconds;
      SetButtonsEnabled(false);
      ShowDelayTitle();
      delay_ = g_timeout_add(1000, OnDelay, this);
    }
    gtk_window_present(GTK_WINDOW(window_));
    // plan_.defaultButton must index buttons_ whenever there are buttons.
    if (!buttons_.empty() && plan_.delaySeconds == 0) gtk_widget_grab_focus(buttons_[plan_.defaultButton]);
    kg::RunUntil(done_);
    return result_;
  }

 private:
  void Build() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* w = GTK_WINDOW(window_);
    gtk_window_set_title(w, plan_.caption.c_str());
    gtk_window_set_resizable(w, FALSE);
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_modal(w, TRUE);
    // The close box is offered only when closing has a result. SetButtonsEnabled keeps to the same
    // rule.
    gtk_window_set_deletable(w, plan_.escapeResult != 0);
    if (plan_.topmost || plan_.systemModal) gtk_window_set_keep_above(w, TRUE);
    // Lets clicks anywhere on the window reach OnClick, which stops the countdown.
    gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(OnClick), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroyed), this);
    // -1 means no colour, so the theme's background stays.
    if (params_.crBackground != static_cast<COLORREF>(-1))
      kg::AddCss(window_, "window { background-color: " + CssColour(params_.crBackground) + "; }");

    GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), outer);

    // Icon 24 pixels from the corner; the text beside it, or 16 pixels from the left without one.
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
    gtk_widget_set_margin_top(content, 24);
    gtk_widget_set_margin_start(content, 24);
    gtk_widget_set_margin_end(content, 24);
    gtk_box_pack_start(GTK_BOX(outer), content, TRUE, TRUE, 0);
    GtkWidget* icon = MakeIcon();
    int iconWidth = 0;
    if (icon) {
      gtk_widget_set_valign(icon, GTK_ALIGN_START);
      gtk_box_pack_start(GTK_BOX(content), icon, FALSE, FALSE, 0);
      // The icon's natural width, which SizeText subtracts from the text's wrap width.
      gtk_widget_get_preferred_width(icon, nullptr, &iconWidth);
    } else {
      // Without an icon the text starts 16 pixels from the left instead of 24.
      gtk_widget_set_margin_start(content, 16);
    }

    // plan_.text is UTF-8 here; Command converts it back to ANSI for the report callback.
    label_ = gtk_label_new(plan_.text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label_), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_xalign(GTK_LABEL(label_), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(label_), 0.5f);
    SizeText(iconWidth);
    if (params_.crText != static_cast<COLORREF>(-1))
      kg::AddCss(label_, "label { color: " + CssColour(params_.crText) + "; }");
    gtk_box_pack_start(GTK_BOX(content), label_, TRUE, TRUE, 0);

    GtkWidget* row = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_box_set_spacing(GTK_BOX(row), 6);
    const bool right = params_.nOptions & XMB_OPT_RIGHTALIGNBUTTONS;
    gtk_button_box_set_layout(GTK_BUTTON_BOX(row), right ? GTK_BUTTONBOX_END : GTK_BUTTONBOX_CENTER);
    // The button row sits 14 pixels below the text with an icon or a background colour, else 5.
    gtk_widget_set_margin_top(row, icon || params_.crBackground != static_cast<COLORREF>(-1) ? 14 : 5);
    gtk_widget_set_margin_start(row, 16);
    gtk_widget_set_margin_end(row, 16);
    // No bottom margin when the check box follows, which brings its own 12 pixels.
    gtk_widget_set_margin_bottom(row, plan_.checkBit ? 0 : 16);
    gtk_box_pack_start(GTK_BOX(outer), row, FALSE, FALSE, 0);
    // 44 dialog units, plus 13 when the default button will show a countdown. With a 7-pixel
    // character width: 44 * 7 / 4 = 77 and 13 * 7 / 4 = 22, so 99 pixels.
    const int minWidth = DialogUnitsX(44) + (plan_.timeoutSeconds > 0 ? DialogUnitsX(13) : 0);
    for (size_t i = 0; i < plan_.buttons.size(); ++i) {
      GtkWidget* b = gtk_button_new_with_mnemonic(kg::Mnemonic(plan_.buttons[i].caption).c_str());
      int textWidth = 0;
      gtk_widget_get_preferred_width(b, nullptr, &textWidth);
      // The caption's width plus 20 pixels, unless the minimum is larger.
      gtk_widget_set_size_request(b, std::max(textWidth + 20, minWidth), -1);
      // The id is stored on the widget, so one OnButton handler serves every button.
      g_object_set_data(G_OBJECT(b), "kv-id", GINT_TO_POINTER(plan_.buttons[i].id));
      g_signal_connect(b, "clicked", G_CALLBACK(OnButton), this);
      gtk_container_add(GTK_CONTAINER(row), b);
      buttons_.push_back(b);
    }
    if (!buttons_.empty()) {
      // The default button is activated through the window's default.
      gtk_widget_set_can_default(buttons_[plan_.defaultButton], TRUE);
      gtk_window_set_default(w, buttons_[plan_.defaultButton]);
    }

    if (plan_.checkBit) {
      // Its state is read only in Command.
      check_ = gtk_check_button_new_with_mnemonic(kg::Mnemonic(plan_.checkCaption).c_str());
      gtk_widget_set_halign(check_, GTK_ALIGN_START);
      gtk_widget_set_margin_start(check_, 17);
      gtk_widget_set_margin_top(check_, 12);
      gtk_widget_set_margin_bottom(check_, 12);
      if (params_.crText != static_cast<COLORREF>(-1))
        kg::AddCss(gtk_bin_get_child(GTK_BIN(check_)), "label { color: " + CssColour(params_.crText) + "; }");
      gtk_box_pack_start(GTK_BOX(outer), check_, FALSE, FALSE, 0);
    }
  }

  GtkWidget* MakeIcon() const {
    if (!plan_.iconName.empty()) {
      // A name with a '/' is a file. Otherwise it is a theme icon name, and plan_.icon is used
      // only when iconName is empty.
      if (plan_.iconName.find('/') != std::string::npos)
        return gtk_image_new_from_file(plan_.iconName.c_str());
      return gtk_image_new_from_icon_name(plan_.iconName.c_str(), GTK_ICON_SIZE_DIALOG);
    }
    const char* name = ThemeIcon(plan_.icon);
    return name ? gtk_image_new_from_icon_name(name, GTK_ICON_SIZE_DIALOG) : nullptr;
  }

  // Horizontal dialog units of the window's font in pixels (a unit is a quarter of the average
  // character width).
  int DialogUnitsX(int units) const {
    PangoContext* ctx = gtk_widget_get_pango_context(window_);
    PangoFontMetrics* m = pango_context_get_metrics(ctx, pango_context_get_font_description(ctx), nullptr);
    // Pango units are converted to pixels, and 7 is used when the metrics give no width. With 8
    // pixels, 44 units are 88 pixels.
    int charWidth = pango_font_metrics_get_approximate_char_width(m) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    return units * (charWidth > 0 ? charWidth : 7) / 4;
  }

  // The text wraps at half the screen + 80 pixels (narrow option: a third), less the icon's room,
  // and its area is at least 70 pixels high.
  void SizeText(int iconWidth) {
    GdkRectangle screen = kg::ScreenArea();
    // With a 1920-pixel screen: 1040, or 640 with the narrow option. A 48-pixel icon takes away 64
    // more, giving 976. The width never drops below 100.
    int limit = (params_.nOptions & XMB_OPT_NARROW) ? screen.width / 3 : screen.width / 2 + 80;
    if (iconWidth > 0) limit -= iconWidth + 16;
    if (limit < 100) limit = 100;
    PangoLayout* layout = gtk_widget_create_pango_layout(label_, plan_.text.c_str());
    pango_layout_set_width(layout, limit * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    // The label asks for no width of its own. The size request then fixes it at the measured width
    // plus one pixel and at least 70 pixels of height.
    gtk_label_set_max_width_chars(GTK_LABEL(label_), 1);
    gtk_widget_set_size_request(label_, width + 1, std::max(height, 70));
  }

  // Given position, else centred over the owner, else on the screen.
  void Place() {
    GtkRequisition size;
    gtk_widget_get_preferred_size(window_, nullptr, &size);
    // x and y both 0 are read as no position given, so a box cannot be asked for at (0, 0).
    int x = params_.x, y = params_.y;
    if (x == 0 && y == 0) {
      GdkRectangle over;
      if (!owner_->Frame(over)) over = kg::ScreenArea();
      x = over.x + (over.width - size.width) / 2;
      y = over.y + (over.height - size.height) / 2;
    }
    gtk_window_move(GTK_WINDOW(window_), x, y);
  }

  void SetButtonsEnabled(bool on) {
    for (GtkWidget* b : buttons_) gtk_widget_set_sensitive(b, on);
    // While the buttons are off, the close box is off too.
    gtk_window_set_deletable(GTK_WINDOW(window_), on && plan_.escapeResult != 0);
  }

  void ShowCountdown() {
    gtk_button_set_label(
        GTK_BUTTON(buttons_[plan_.defaultButton]),
        kg::Mnemonic(CountdownCaption(plan_.buttons[plan_.defaultButton].caption, secondsLeft_)).c_str());
  }

  void ShowDelayTitle() {
    gtk_window_set_title(GTK_WINDOW(window_), (plan_.caption + " " + std::to_string(delayLeft_)).c_str());
  }

  // Zero means no timer. Resetting to zero makes a second call harmless.
  static void StopTimer(guint& source) {
    if (source) g_source_remove(source);
    source = 0;
  }

  // A click or a command ends the count and gives the default button its caption back.
  void StopCountdown() {
    // Does nothing when no countdown runs; otherwise the caption without seconds comes back.
    if (!countdown_) return;
    StopTimer(countdown_);
    gtk_button_set_label(GTK_BUTTON(buttons_[plan_.defaultButton]),
                         kg::Mnemonic(plan_.buttons[plan_.defaultButton].caption).c_str());
  }

  // Every ending passes through here: buttons with no timeout bit, the end of the countdown with
  // XMB_TIMEOUT, and Escape, the close box and delete requests as kCommandCancel.
  void Command(int id, unsigned timeoutBit) {
    StopCountdown();
    if (id == kCommandCancel && !timeoutBit) {
      // Escape, the close box and Cancel: only in a set with Cancel or the OK-only set, and not
      // while the buttons wait for the delay.
      if (plan_.escapeResult != 0 && !delay_) Finish(plan_.escapeResult);
      return;
    }
    // Help and Report leave the box open.
    if (id == XMB_IDHELP) {
      OpenHelp();
      return;
    }
    if (id == XMB_IDREPORT) {
      if (params_.pfnReport) params_.pfnReport(kg::AnsiFromUtf8(plan_.text).c_str(), params_.nReportValue);
      return;
    }
    // For example, id 6 after a timeout with the box ticked is 6 | XMB_TIMEOUT | checkBit.
    int result = id | static_cast<int>(timeoutBit);
    if (check_ && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check_))) {
      result |= static_cast<int>(plan_.checkBit);
      // The answer is stored only when the box is ticked and there is a key text. It goes in with
      // base 0, so the stored value is StoreValue(result, 0).
      if (params_.pszKeyText && params_.pszKeyText[0] != '\0') XMessageBoxSetCheckBoxEx(&params_, result, 0);
    }
    Finish(result);
  }

  void Finish(int result) {
    result_ = result;
    done_ = true;
    // Hiding only. The window is destroyed by the destructor, and done_ ends RunUntil.
    gtk_widget_hide(window_);
  }

  static void OnButton(GtkButton* b, gpointer self) {
    static_cast<MessageBoxWindow*>(self)->Command(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "kv-id")),
                                                  0);
  }

  static gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data) {
    auto* self = static_cast<MessageBoxWindow*>(data);
    if (e->keyval == GDK_KEY_Escape) {
      self->Command(kCommandCancel, 0);
      return TRUE;
    }
    // Ctrl+C copies ClipboardText(plan_) byte for byte. Other keys return FALSE and keep their
    // default handling.
    if ((e->state & GDK_CONTROL_MASK) && (e->keyval == GDK_KEY_c || e->keyval == GDK_KEY_C)) {
      CopyExactText(gtk_widget_get_clipboard(self->window_, GDK_SELECTION_CLIPBOARD),
                    ClipboardText(self->plan_));
      return TRUE;
    }
    return FALSE;
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<MessageBoxWindow*>(self)->Command(kCommandCancel, 0);
    return TRUE;
  }

  // Destroyed by someone else: the loop ends as if the box had been closed.
  static void OnDestroyed(GtkWidget*, gpointer data) {
    auto* self = static_cast<MessageBoxWindow*>(data);
    self->window_ = nullptr;
    // A result already chosen is kept.
    if (!self->done_) {
      self->result_ = self->plan_.escapeResult;
      self->done_ = true;
    }
  }

  static gboolean OnClick(GtkWidget*, GdkEventButton*, gpointer self) {
    static_cast<MessageBoxWindow*>(self)->StopCountdown();
    // FALSE lets the click go on to the widget under it.
    return FALSE;
  }

  static gboolean OnCountdown(gpointer data) {
    auto* self = static_cast<MessageBoxWindow*>(data);
    // The window is gone, so the timer ends itself and zeroes its id so StopTimer does not remove
    // it again.
    if (!self->window_) {
      self->countdown_ = 0;
      return G_SOURCE_REMOVE;
    }
    // With 3 seconds, the caption shows 3 at the start and 2 and 1 on the first two ticks. On the
    // third tick the default button is commanded with XMB_TIMEOUT.
    if (--self->secondsLeft_ > 0) {
      self->ShowCountdown();
      return G_SOURCE_CONTINUE;
    }
    // Zeroed before Command so its StopCountdown finds no timer; the source ends by returning
    // G_SOURCE_REMOVE instead. The caption is restored here for that reason.
    self->countdown_ = 0;
    gtk_button_set_label(GTK_BUTTON(self->buttons_[self->plan_.defaultButton]),
                         kg::Mnemonic(self->plan_.buttons[self->plan_.defaultButton].caption).c_str());
    self->Command(self->plan_.buttons[self->plan_.defaultButton].id, XMB_TIMEOUT);
    return G_SOURCE_REMOVE;
  }

  static gboolean OnDelay(gpointer data) {
    auto* self = static_cast<MessageBoxWindow*>(data);
    if (!self->window_) {
      self->delay_ = 0;
      return G_SOURCE_REMOVE;
    }
    // With 2 seconds the title shows 2, then 1, and on the second tick the buttons come on and the
    // plain caption returns.
    if (--self->delayLeft_ > 0) {
      self->ShowDelayTitle();
      return G_SOURCE_CONTINUE;
    }
    // Zeroed first, so Command lets Escape and the close box act from now on.
    self->delay_ = 0;
    self->SetButtonsEnabled(true);
    gtk_window_set_title(GTK_WINDOW(self->window_), self->plan_.caption.c_str());
    if (!self->buttons_.empty()) gtk_widget_grab_focus(self->buttons_[self->plan_.defaultButton]);
    return G_SOURCE_REMOVE;
  }

  MessageBoxPlan plan_;
  XMSGBOXPARAMS params_;
  kg::OwnerLink* owner_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkWidget* label_ = nullptr;
  GtkWidget* check_ = nullptr;
  std::vector<GtkWidget*> buttons_;
  guint countdown_ = 0, delay_ = 0;
  int secondsLeft_ = 0, delayLeft_ = 0;
  int result_ = 0;
  bool done_ = false;
};

// A missing owner is the program's active window, if it has one.
HWND ActiveOwner() {
  GtkWindow* active = kg::ActiveWindow();
  return active ? kg::HwndOf(GTK_WIDGET(active)) : nullptr;
}

// The type with both 0x10 and 0x1000: a plain GTK message dialog with the system's button sets.
int PlainMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // Default parameters, so the caller's block plays no part. Only the low four bits of type are
  // kept, any set above 6 becomes 0, and XMB_NORESOURCE is added.
  XMSGBOXPARAMS defaults;
  UINT set = type & 0xF;
  MessageBoxPlan plan = PlanMessageBox(text, caption, (set <= 6 ? set : 0) | XMB_NORESOURCE, defaults);
  // Always the error icon and no GTK parent; the owner is linked below. "%s" keeps a '%' in the
  // text from being read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE,
                                             "%s", plan.text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), plan.caption.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  for (const Button& b : plan.buttons)
    gtk_dialog_add_button(GTK_DIALOG(dialog), kg::Mnemonic(b.caption).c_str(), b.id);
  // plan.buttons must not be empty here.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), plan.buttons[plan.defaultButton].id);
  int result = 0;
  {
    kg::OwnerLink link(owner, GTK_WINDOW(dialog), false);
    // Responses of 0 or less (Escape, the close box) run the dialog again unless there is an
    // escape result. Button ids end the loop.
    while (result <= 0) {
      int response = gtk_dialog_run(GTK_DIALOG(dialog));
      if (response > 0)
        result = response;
      else if (plan.escapeResult != 0)
        result = plan.escapeResult;
    }
  }
  gtk_widget_destroy(dialog);
  return result;
}

}  // namespace

int XMessageBox(HWND owner, const char* text, const char* caption, UINT type, XMSGBOXPARAMS* params) {
  // A copy, so the added option below never reaches the caller's block.
  XMSGBOXPARAMS p = params ? *params : XMSGBOXPARAMS();
  // With both bits the caller's parameter block and stored answers are not consulted.
  if ((type & 0x10) && (type & 0x1000)) {
    if (!kg::Start()) return 0;
    if (!owner) owner = ActiveOwner();
    return PlainMessageBox(owner, text, caption, type);
  }
  // With a don't-ask bit and a key text, a stored value having any of the bits 0x07000000 is
  // returned at once without showing the box.
  if ((type & (XMB_DONOTASKAGAIN | XMB_DONOTTELLAGAIN | XMB_DONOTSHOWAGAIN)) && p.pszKeyText &&
      p.pszKeyText[0] != '\0') {
    int stored = XMessageBoxGetCheckBoxEx(&p);
    if (static_cast<unsigned>(stored) & 0x07000000u) return stored;
  }
  // Always added before the plan is made.
  p.nOptions |= XMB_OPT_VISTASTYLE;
  if (!kg::Start()) return 0;
  if (!owner) owner = ActiveOwner();
  // The window is destroyed when box leaves scope after Run returns.
  MessageBoxWindow box(PlanMessageBox(text, caption, type, p), p, owner);
  return box.Run();
}
