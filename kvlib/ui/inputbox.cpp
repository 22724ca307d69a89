// CInputBox: the modal one-line prompt, laid out at the fixed positions of its 400 x 125 box.
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "edit_style.h"
#include "kvlib/ui.h"
#include "kvplat/gtk_ui.h"

namespace kg = kvplat::gtk;

namespace KvLib::UI {

// Statics shared by every CInputBox. The parent is set by the latest constructor. The box handle
// is non-null only while a DoModal loop runs, which makes a second DoModal return 0. The style is
// the one last passed.
HWND CInputBox::m_hWndParent = nullptr;
HWND CInputBox::m_hWndInputBox = nullptr;
DWORD CInputBox::m_dwStyle = 0;

namespace {

// Client size of the fixed layout, also used to centre the window on the screen.
constexpr int kWidth = 400, kHeight = 125;

// The controls' font: "Arial" 15 pixels high (fontconfig picks a face with the Chinese glyphs),
// and widgets small enough for the fixed layout.
constexpr const char* kControlCss =
    "* { font-family: Arial, sans-serif; font-size: 12px; }"
    "button { min-height: 0; min-width: 0; padding: 0 4px; }"
    "entry { min-height: 0; padding: 0 4px; }";

// State of one DoModal call, kept on its stack. Every signal handler receives a pointer to it, so
// the window must be destroyed, or its handlers disconnected, before DoModal returns.
struct Box {
  GtkWidget* window = nullptr;
  GtkWidget* entry = nullptr;
  GtkWidget* ok = nullptr;
  GtkWidget* cancel = nullptr;
  DWORD style = 0;
  // 2 until the box is confirmed with 1. A destroyed box keeps the value it had.
  int result = 2;
  std::string text;  // UTF-8, taken when the box is confirmed
  bool done = false;

  // Only the first call counts, so result and text are set once. The text is read before the
  // window is hidden.
  void Close(int r) {
    if (done) return;
    result = r;
    if (r == 1) text = gtk_entry_get_text(GTK_ENTRY(entry));
    done = true;
    gtk_widget_hide(window);
  }
};

// Returning TRUE keeps the key from the entry, so Enter confirms from any control. Tab cycles
// entry -> OK -> Cancel -> entry, and focus on anything else goes to the entry.
gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data) {
  auto* box = static_cast<Box*>(data);
  switch (e->keyval) {
    case GDK_KEY_Escape: box->Close(2); return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: box->Close(1); return TRUE;
    case GDK_KEY_Tab: {
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(box->window));
      GtkWidget* next = focus == box->entry ? box->ok : focus == box->ok ? box->cancel : box->entry;
      gtk_widget_grab_focus(next);
      return TRUE;
    }
    default: return FALSE;
  }
}

// Destroyed by someone else: the loop ends as if the box had been cancelled.
void OnDestroyed(GtkWidget*, gpointer data) {
  auto* box = static_cast<Box*>(data);
  // Cleared so DoModal does not destroy the window a second time.
  box->window = nullptr;
  box->done = true;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  // TRUE keeps GTK from destroying the window. Close only hides it, and DoModal destroys it after
  // the loop.
  static_cast<Box*>(data)->Close(2);
  return TRUE;
}

void OnOk(GtkButton*, gpointer data) { static_cast<Box*>(data)->Close(1); }
void OnCancel(GtkButton*, gpointer data) { static_cast<Box*>(data)->Close(2); }

// Typed and pasted text passes the style's filter before it reaches the field.
void OnInsert(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer data) {
  auto* box = static_cast<Box*>(data);
  // GTK may pass -1 as the length of NUL-terminated text.
  std::string_view in(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
  std::string filtered = kvlib::ui_internal::FilterEditInput(box->style, in);
  // Text the filter leaves as it is goes on to the default handler, which inserts it.
  if (filtered == in) return;
  // The handler is blocked around its own insertion so the nested "insert-text" is not filtered
  // again. The emission is then stopped so the unfiltered text is never inserted.
  g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(OnInsert), data);
  gtk_editable_insert_text(editable, filtered.c_str(), static_cast<gint>(filtered.size()), position);
  g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(OnInsert), data);
  g_signal_stop_emission_by_name(editable, "insert-text");
}

// Gives each control the small-font CSS and a fixed size at (x, y) in the 400 x 125 layout, and
// returns w.
GtkWidget* Place(GtkWidget* fixed, GtkWidget* w, int x, int y, int width, int height) {
  kg::AddCss(w, kControlCss);
  gtk_widget_set_size_request(w, width, height);
  gtk_fixed_put(GTK_FIXED(fixed), w, x, y);
  return w;
}

void ApplyStyle(GtkEntry* entry, DWORD style) {
  if (style & ES_PASSWORD) gtk_entry_set_visibility(entry, FALSE);
  if (style & ES_READONLY) gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
  // ES_CENTER wins over ES_RIGHT. With neither, the entry keeps its default alignment.
  if (style & ES_CENTER)
    gtk_entry_set_alignment(entry, 0.5f);
  else if (style & ES_RIGHT)
    gtk_entry_set_alignment(entry, 1.0f);
  // Only a hint to input methods. Typed and pasted text is kept to digits by OnInsert.
  if (style & ES_NUMBER) gtk_entry_set_input_purpose(entry, GTK_INPUT_PURPOSE_DIGITS);
}

}  // namespace

// m_szText starts null, so the first DoModal without initialText opens with an empty field.
CInputBox::CInputBox(HWND owner) : m_szText(nullptr) { m_hWndParent = owner; }

// Frees the copy of the last confirmed text that DoModal allocates.
CInputBox::~CInputBox() { delete[] m_szText; }

// Returns 0 when a box is already open or GTK cannot start, else 1 for OK or 2 for cancel.
// m_dwStyle is set even when 0 is returned.
int CInputBox::DoModal(const char* prompt, const char* title, const char* initialText, DWORD style) {
  m_dwStyle = style;
  if (m_hWndInputBox || !kg::Start()) return 0;

  Box box;
  box.style = style;
  box.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(box.window);
  // Title and prompt are ANSI text converted to UTF-8 for GTK. A null one falls back to a built-in
  // default.
  gtk_window_set_title(w, title ? kg::Utf8FromAnsi(title).c_str() : "输入");
  gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(w, FALSE);
  gtk_window_set_skip_taskbar_hint(w, TRUE);

  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, kWidth, kHeight);
  gtk_container_add(GTK_CONTAINER(box.window), fixed);
  GtkWidget* label = gtk_label_new(prompt ? kg::Utf8FromAnsi(prompt).c_str() : "输入值");
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
  kg::AddCss(label, kControlCss);
  // The prompt wraps inside its 290 x 55 area and is cut below it, as a static text is: a clip
  // without scroll bars keeps a long prompt from growing the box.
  GtkWidget* clip = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(clip), GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL);
  gtk_container_add(GTK_CONTAINER(clip), label);
  Place(fixed, clip, 5, 10, 290, 55);
  box.entry = Place(fixed, gtk_entry_new(), 5, 75, 384, 20);
  box.ok = Place(fixed, gtk_button_new_with_mnemonic(kg::Mnemonic("确定(&O)").c_str()), 300, 10, 90, 25);
  box.cancel = Place(fixed, gtk_button_new_with_mnemonic(kg::Mnemonic("取消(&C)").c_str()), 300, 40, 90, 25);
  for (GtkWidget* b : {box.ok, box.cancel})
    gtk_label_set_use_underline(GTK_LABEL(gtk_bin_get_child(GTK_BIN(b))), TRUE);
  // The buttons' child labels get the CSS as well as the buttons.
  kg::AddCss(gtk_bin_get_child(GTK_BIN(box.ok)), kControlCss);
  kg::AddCss(gtk_bin_get_child(GTK_BIN(box.cancel)), kControlCss);

  ApplyStyle(GTK_ENTRY(box.entry), style);
  // The argument wins, then the text confirmed by this object's previous DoModal, then an empty
  // field.
  std::string initial = initialText ? kg::Utf8FromAnsi(initialText)
                        : m_szText  ? kg::Utf8FromAnsi(m_szText)
                                    : "";
  gtk_entry_set_text(GTK_ENTRY(box.entry), initial.c_str());
  // Connected after the initial text is set, so that text is not filtered by OnInsert.
  g_signal_connect(box.entry, "insert-text", G_CALLBACK(OnInsert), &box);
  g_signal_connect(box.window, "key-press-event", G_CALLBACK(OnKey), &box);
  g_signal_connect(box.window, "delete-event", G_CALLBACK(OnDelete), &box);
  g_signal_connect(box.window, "destroy", G_CALLBACK(OnDestroyed), &box);
  g_signal_connect(box.ok, "clicked", G_CALLBACK(OnOk), &box);
  g_signal_connect(box.cancel, "clicked", G_CALLBACK(OnCancel), &box);

  GdkRectangle screen = kg::ScreenArea();
  // Centred on the screen area, not over the owner.
  gtk_window_move(w, screen.x + (screen.width - kWidth) / 2, screen.y + (screen.height - kHeight) / 2);
  {
    // The owner link covers showing and the whole loop, and ends before the window is destroyed.
    kg::OwnerLink owner(m_hWndParent, w, true);
    gtk_widget_show_all(box.window);
    // Set only while the loop runs and cleared right after it, which lets the next DoModal open a
    // box.
    m_hWndInputBox = kg::HwndOf(box.window);
    gtk_widget_grab_focus(box.entry);
    // The whole initial text is selected, so typing replaces it.
    gtk_editable_select_region(GTK_EDITABLE(box.entry), 0, -1);
    gtk_window_present(w);
    kg::RunUntil(box.done);
    m_hWndInputBox = nullptr;
  }
  // A null window means it was destroyed elsewhere. Otherwise OnDestroyed is disconnected first,
  // so this destruction does not run it.
  if (box.window) {
    g_signal_handlers_disconnect_by_func(box.window, reinterpret_cast<gpointer>(OnDestroyed), &box);
    gtk_widget_destroy(box.window);
  }

  // Only a confirmed box replaces m_szText, with the UTF-8 text converted back to ANSI and copied
  // with its NUL. Cancel keeps the previous text.
  if (box.result == 1) {
    std::string ansi = kg::AnsiFromUtf8(box.text);
    delete[] m_szText;
    m_szText = new char[ansi.size() + 1];
    std::memcpy(m_szText, ansi.c_str(), ansi.size() + 1);
  }
  return box.result;
}

}  // namespace KvLib::UI
