// CHistoryCombo: the folder dialog's combo box of recently chosen folders, a GTK combo with an
// edit field over the rules of HistoryList. Texts at this interface are narrow (ANSI code page);
// the widget shows them as UTF-8.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "history_list.h"

class CKvMfcLibApp;

class CHistoryCombo {
 public:
  // The folder dialog's settings: section "FolderHistory", prefix "Folder", save-last on,
  // at most 100 entries and no existence check until the dialog sets its own.
  CHistoryCombo();

  // Builds the widget (owned by the container it is put in) with the items loaded so far.
  GtkWidget* Create();
  GtkWidget* widget() const { return combo_; }
  GtkEntry* entry() const;

  kvmfclib::ui_internal::HistoryList& list() { return list_; }
  void SetMaxItems(int maxItems);
  void SetCheckExist(bool on) { list_.settings().checkExist = on; }
  // GTK sizes the drop-down list itself; the number is kept for callers.
  void SetDropSize(int visibleItems) { visibleItems_ = visibleItems; }

  void LoadHistory(const CKvMfcLibApp& profile);
  // Saves the edit field's text at the top of the history.
  void SaveHistory(CKvMfcLibApp& profile);

  // The edit field's text, and the item picked from the list ("" when the text was typed).
  std::string GetText() const;
  std::string GetSelectedItem() const;
  // Sets the edit field; the combo's change handlers see updating() true meanwhile.
  void SetText(const std::string& text);
  bool updating() const { return updating_ > 0; }

 private:
  void Refill();

  kvmfclib::ui_internal::HistoryList list_;
  GtkWidget* combo_ = nullptr;
  int visibleItems_ = 10;
  int updating_ = 0;
};
