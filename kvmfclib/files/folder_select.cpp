// The desktop's folder chooser for a path buffer or a dialog's control.
#include <kvmfclib/file.h>

#include <gtk/gtk.h>

// wx/window.h declares what wx/textentry.h needs: it comes first.
#include <wx/window.h>

#include <wx/textentry.h>

#include <cstring>
#include <string>

#include <kvplat/codepage.h>
#include <kvplat/gtk_ui.h>

namespace {

// The dialog's response, kept until the modal loop ends.
struct Run {
  // Any response other than accept, including a window closed without one, leaves the path empty.
  gint response = GTK_RESPONSE_NONE;
  bool done = false;
};

// Records the response and sets done, which ends the RunUntil loop below.
void OnResponse(GtkDialog*, gint response, gpointer data) {
  auto* run = static_cast<Run*>(data);
  run->response = response;
  run->done = true;
}

}  // namespace

extern "C" {

// Shows a modal folder chooser and writes the chosen folder, ending in '/', into buffer, which
// must hold MAX_PATH bytes. It returns the text's length, or 0 on cancel, when the toolkit cannot
// start, or when the path is too long.
int SelectPathByCommonDlg(char* buffer, HWND owner) {
  if (!buffer || !kvplat::gtk::Start()) return 0;
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("Select Directory", nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                  "_Cancel", GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);  // folders of the file system only
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

  std::string path;
  {
    // The owner link lives only in this block, so it ends before the dialog is destroyed.
    kvplat::gtk::OwnerLink link(owner, GTK_WINDOW(dialog), true);
    Run run;
    gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &run);
    gtk_widget_show_all(dialog);
    kvplat::gtk::RunUntil(run.done);
    // Disconnected while run still exists, so a late response cannot write into the dead struct.
    g_signal_handler_disconnect(dialog, handler);
    if (run.response == GTK_RESPONSE_ACCEPT) {
      if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
        path = kvplat::FsNameToAnsi(name);
        g_free(name);
      }
    }
  }
  // The pending events are then drained so the window is really gone before returning.
  gtk_widget_destroy(dialog);
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);

  if (path.empty()) return 0;
  if (path.back() != '/') path += '/';
  // The check counts the '/' just added and needs room for the NUL.
  if (path.size() >= MAX_PATH) return 0;  // a cut path would name another folder
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<int>(path.size());
}

// Puts the chosen folder into control id of dialog, owned by the dialog's top-level window. It
// returns 1 only when a folder was chosen.
int SelectPathForWnd(CWnd* dialog, int id) {
  if (!dialog || id == 0) return 0;
  wxWindow* control = dialog->FindWindow(id);
  if (!control) return 0;
  GtkWidget* widget = static_cast<GtkWidget*>(dialog->GetHandle());
  HWND owner = widget ? kvplat::gtk::HwndOf(gtk_widget_get_toplevel(widget)) : nullptr;
  char buffer[MAX_PATH] = {};
  if (SelectPathByCommonDlg(buffer, owner) <= 0) return 0;
  wxString text = wxString::FromUTF8(kvplat::gtk::Utf8FromAnsi(buffer));
  // A text entry gets the path as its value; any other control gets it as its label.
  if (auto* entry = dynamic_cast<wxTextEntry*>(control)) {
    entry->SetValue(text);
  } else {
    control->SetLabel(text);
  }
  return 1;
}

}  // extern "C"
