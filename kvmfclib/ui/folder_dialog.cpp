// CXFolderDialog over GTK's file chooser in folder mode, with the history row as its extra widget.
#include <kvmfclib/folder_dialog.h>

#include <gtk/gtk.h>
#include <wx/window.h>

#include <kvlib/file.h>
#include <kvplat/ui_host.h>

#include "folder_choice.h"
#include "gtk_text.h"
#include "history_combo.h"
#include "kvmfclib_app.h"

using kvmfclib::ui_internal::FromGtkText;
using kvmfclib::ui_internal::ToGtkText;

namespace {

// OK's response. Not one of GTK's accept responses: the file chooser dialog would first apply its
// own idea of the selection to those.
constexpr int kResponseChosen = 1;

}  // namespace

// Run state of one DoModal call: the GTK dialog while it runs, the history combo and whether OK
// accepted a folder; the static callbacks receive it as their user data.
struct CXFolderDialog::Impl {
  CXFolderDialog* owner = nullptr;
  GtkWidget* dialog = nullptr;
  CHistoryCombo combo;
  // Set by OnOK, so selection or folder changes afterwards no longer overwrite m_strPath or the
  // combo.
  bool accepted = false;

  // The chooser's selection or current folder became `path` (narrow): it is the chosen folder and
  // the combo's text.
  void Follow(const std::string& path) {
    // GetPath gives an empty string when nothing is selected or no dialog is running; such a
    // result is ignored.
    if (path.empty() || accepted) return;
    owner->m_strPath = path;
    combo.SetText(path);
  }

  // Moves the chooser to a folder picked or typed in the combo, when it exists.
  void Navigate(const std::string& path) {
    if (path.empty() || !DirExist(path.c_str())) return;
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), kvplat::AnsiToFsName(path).c_str());
  }

  void MessageBox(const std::string& text) {
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(dialog), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                            GTK_BUTTONS_OK, "%s", ToGtkText(text).c_str());
    // The warning box takes the folder dialog's title.
    gtk_window_set_title(GTK_WINDOW(box), gtk_window_get_title(GTK_WINDOW(dialog)));
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
  }

  static void OnSelectionChanged(GtkFileChooser*, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    impl->Follow(impl->owner->GetPath(CDM_GETFILEPATH).str());
  }
  static void OnFolderChanged(GtkFileChooser*, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    impl->Follow(impl->owner->GetPath(CDM_GETFOLDERPATH).str());
  }
  // A folder picked from the combo's list.
  static void OnComboChanged(GtkComboBox*, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    // Changes made by SetText or Refill would otherwise navigate the chooser.
    if (impl->combo.updating()) return;
    impl->Navigate(impl->combo.GetSelectedItem());
  }
  // The combo loses the focus: a typed folder becomes the choice and the chooser goes there.
  static gboolean OnComboFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    CString text(impl->combo.GetText().c_str());
    text.Trim();
    if (!text.IsEmpty()) {
      impl->owner->m_strPath = text;
      impl->Navigate(text.str());
    }
    // FALSE lets GTK's own focus-out handling run as well.
    return FALSE;
  }
  static void OnOkClicked(GtkButton*, gpointer self) { static_cast<Impl*>(self)->owner->OnOK(); }
};

namespace {

// Null when there is no parent, no handle or no toplevel window, and the chooser is then shown
// unparented.
GtkWindow* ToplevelOf(CWnd* parent) {
  if (parent == nullptr) return nullptr;
  GtkWidget* widget = static_cast<GtkWidget*>(parent->GetHandle());
  GtkWidget* top = widget != nullptr ? gtk_widget_get_toplevel(widget) : nullptr;
  return top != nullptr && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// The template's row: "Folder &name:", the history combo and OK. The names let tests find them.
GtkWidget* BuildHistoryRow(CHistoryCombo& combo, GtkWidget** okButton) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* label = gtk_label_new_with_mnemonic("Folder _name:");
  gtk_widget_set_name(label, "kvmfc-folder-label");
  GtkWidget* box = combo.Create();
  gtk_widget_set_name(box, "kvmfc-folder-history");
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), box);
  // Enter in the combo's entry activates the window's default widget, which DoModal makes the OK
  // button.
  gtk_entry_set_activates_default(combo.entry(), TRUE);
  GtkWidget* ok = gtk_button_new_with_label("OK");
  gtk_widget_set_name(ok, "kvmfc-folder-ok");
  gtk_widget_set_can_default(ok, TRUE);
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), box, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(row), ok, FALSE, FALSE, 0);
  gtk_widget_show_all(row);
  *okButton = ok;
  return row;
}

}  // namespace

CXFolderDialog::CXFolderDialog(const char* lpszInitialFolder, DWORD dwFlags, CWnd* pParentWnd)
    : m_pImpl(new Impl), m_pParentWnd(pParentWnd), m_dwFlags(dwFlags), m_strInitialFolder(lpszInitialFolder) {
  m_pImpl->owner = this;
}

CXFolderDialog::~CXFolderDialog() {
  // The view mode is written only when both registry use and restoring are on, as SetViewMode with
  // any value but -1 sets them.
  if (m_bUseRegistry && m_bRestoreViewMode)
    KvMfcLibApp().WriteProfileInt("XFolderDialog", "ViewMode", m_nViewMode);
  delete m_pImpl;
}

CString CXFolderDialog::GetPath() const { return m_strPath; }
void CXFolderDialog::SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }
int CXFolderDialog::GetViewMode() const { return m_nViewMode; }
void CXFolderDialog::EnableRegistry(int bEnable) { m_bUseRegistry = bEnable != 0; }
void CXFolderDialog::SetOsVersion(XFILEDIALOG_OS_VERSION eOsVersion) { m_eOsVersion = eOsVersion; }
XFILEDIALOG_OS_VERSION CXFolderDialog::GetOsVersion() const { return m_eOsVersion; }
BOOL CXFolderDialog::IsWin2000() const { return m_eOsVersion != XFILEDIALOG_OS_OLD_STYLE; }

void CXFolderDialog::SetViewMode(int nViewMode) {
  m_nViewMode = nViewMode;
  // -1 turns both registry use and restoring off; any other value, for example 3, turns both on.
  m_bRestoreViewMode = m_bUseRegistry = nViewMode != -1;
}

CString CXFolderDialog::GetPath(UINT nMessage) const {
  if (m_pImpl->dialog == nullptr) return CString();
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(m_pImpl->dialog);
  gchar* path = nullptr;
  // Any other message leaves path null, which converts to an empty string.
  if (nMessage == CDM_GETFILEPATH)
    path = gtk_file_chooser_get_filename(chooser);
  else if (nMessage == CDM_GETFOLDERPATH)
    path = gtk_file_chooser_get_current_folder(chooser);
  CString text(FromGtkText(path));
  g_free(path);
  return text;
}

INT_PTR CXFolderDialog::DoModal() {
  // wx starts GTK for a host that has not (and leaves it as wx expects for the MD5 window after).
  kvplat::UiHostScope host("KvMfcLib100");
  if (!host.ok()) return IDCANCEL;
  // A view mode of 0 is replaced by the stored one, which also defaults to 0.
  if (m_bUseRegistry && m_nViewMode == 0)
    m_nViewMode = KvMfcLibApp().GetProfileInt("XFolderDialog", "ViewMode", 0);

  // The chooser gets only a Cancel button; OK sits in the extra row and ends the run with
  // kResponseChosen.
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("", ToplevelOf(m_pParentWnd), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                  "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
  m_pImpl->dialog = dialog;
  // A fresh combo on each run; OnInitDialog reloads its history.
  m_pImpl->combo = CHistoryCombo();
  m_pImpl->accepted = false;
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  if (!m_strInitialFolder.IsEmpty())
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog),
                                        kvplat::AnsiToFsName(m_strInitialFolder.str()).c_str());
  GtkWidget* ok = nullptr;
  gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(dialog), BuildHistoryRow(m_pImpl->combo, &ok));
  gtk_window_set_default(GTK_WINDOW(dialog), ok);
  // Runs after the extra row exists because it fills the combo and sets the title.
  OnInitDialog();

  // Connected after the initial folder and history are set, so that setup does not run the
  // handlers.
  g_signal_connect(dialog, "selection-changed", G_CALLBACK(Impl::OnSelectionChanged), m_pImpl);
  g_signal_connect(dialog, "current-folder-changed", G_CALLBACK(Impl::OnFolderChanged), m_pImpl);
  g_signal_connect(m_pImpl->combo.widget(), "changed", G_CALLBACK(Impl::OnComboChanged), m_pImpl);
  g_signal_connect(m_pImpl->combo.entry(), "focus-out-event", G_CALLBACK(Impl::OnComboFocusOut), m_pImpl);
  g_signal_connect(ok, "clicked", G_CALLBACK(Impl::OnOkClicked), m_pImpl);
  gtk_widget_grab_focus(m_pImpl->combo.widget());

  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  // Cleared before the widget is destroyed, so GetPath and OnOK afterwards see no dialog.
  m_pImpl->dialog = nullptr;
  gtk_widget_destroy(dialog);
  return response == kResponseChosen ? IDOK : IDCANCEL;
}

BOOL CXFolderDialog::OnInitDialog() {
  CHistoryCombo& combo = m_pImpl->combo;
  combo.SetMaxItems(50);
  combo.SetDropSize(20);
  combo.SetCheckExist(true);
  combo.LoadHistory(KvMfcLibApp());
  // Items are stored newest first, so the edit field starts with the latest folder.
  if (!combo.list().items().empty()) combo.SetText(combo.list().items().front());
  gtk_window_set_title(GTK_WINDOW(m_pImpl->dialog),
                       ToGtkText(kvmfclib::ui_internal::FolderDialogCaption(m_strTitle.str())).c_str());
  return TRUE;
}

void CXFolderDialog::OnOK() {
  if (m_pImpl->dialog == nullptr) return;
  // The chooser's selection is used only when the combo text is blank.
  const kvmfclib::ui_internal::FolderChoice choice = kvmfclib::ui_internal::ChooseFolder(
      m_pImpl->combo.GetText(), GetPath(CDM_GETFILEPATH).str(),
      [](const std::string& path) { return DirExist(path.c_str()) != 0; });
  if (!choice.accepted) {
    m_pImpl->MessageBox(choice.message);
    return;
  }
  m_strPath = choice.path;
  // Set before the combo text changes, so Follow ignores later chooser signals.
  m_pImpl->accepted = true;
  m_pImpl->combo.SetText(choice.path);
  // Saving puts the chosen folder at the top of the history.
  m_pImpl->combo.SaveHistory(KvMfcLibApp());
  // This response ends gtk_dialog_run in DoModal, which maps it to IDOK.
  gtk_dialog_response(GTK_DIALOG(m_pImpl->dialog), kResponseChosen);
}
