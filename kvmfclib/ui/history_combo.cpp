/*
 * Keeps a GTK combo box with an entry in step with a HistoryList. The list holds the items, the
 * selection and the text, and Refill rebuilds the widget's rows from the list after each change to
 * it. Before Create builds the widget, each call works on the list alone. updating_ counts nested
 * programmatic changes so change handlers can tell them from the user's.
 */
#include "history_combo.h"

#include <kvlib/file.h>

#include "gtk_text.h"
#include "kvmfclib_app.h"

namespace {

using kvmfclib::ui_internal::FromGtkText;
using kvmfclib::ui_internal::HistorySettings;
using kvmfclib::ui_internal::ToGtkText;

HistorySettings FolderHistorySettings() {
  HistorySettings s;
  s.section = "FolderHistory";
  s.prefix = "Folder";
  s.saveLast = true;
  // Up to 100 entries until the folder dialog sets its own limit of 50.
  s.maxItems = 100;
  return s;
}

}  // namespace

CHistoryCombo::CHistoryCombo() : list_(FolderHistorySettings()) {}

GtkWidget* CHistoryCombo::Create() {
  combo_ = gtk_combo_box_text_new_with_entry();
  Refill();
  return combo_;
}

GtkEntry* CHistoryCombo::entry() const {
  return combo_ ? GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo_))) : nullptr;
}

void CHistoryCombo::SetMaxItems(int maxItems) {
  list_.SetMaxItems(maxItems);
  Refill();
}

void CHistoryCombo::LoadHistory(const CKvMfcLibApp& profile) {
  list_.Load(profile, [](const std::string& path) { return DirExist(path.c_str()) != 0; });
  Refill();
}

void CHistoryCombo::SaveHistory(CKvMfcLibApp& profile) {
  list_.SetText(GetText());
  list_.Save(profile);
  Refill();
}

std::string CHistoryCombo::GetText() const {
  GtkEntry* e = entry();
  // Without a widget the list's text stands in.
  return e ? FromGtkText(gtk_entry_get_text(e)) : list_.text();
}

std::string CHistoryCombo::GetSelectedItem() const {
  if (!combo_) return {};
  const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(combo_));
  // Widget rows mirror list items one for one, so the active row indexes the list.
  if (active < 0 || active >= static_cast<int>(list_.items().size())) return {};
  return list_.items()[static_cast<size_t>(active)];
}

void CHistoryCombo::SetText(const std::string& text) {
  list_.SetText(text);
  if (GtkEntry* e = entry()) {
    ++updating_;
    gtk_entry_set_text(e, ToGtkText(text).c_str());
    --updating_;
  }
}

void CHistoryCombo::Refill() {
  if (!combo_) return;
  ++updating_;
  gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo_));
  for (const std::string& item : list_.items())
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo_), ToGtkText(item).c_str());
  // A selected item makes its row active, which fills the entry; otherwise the list's text goes
  // into the entry.
  if (list_.selected() >= 0)
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo_), list_.selected());
  else
    gtk_entry_set_text(entry(), ToGtkText(list_.text()).c_str());
  --updating_;
}
