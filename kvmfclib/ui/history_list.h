// The rules of the history combo (CHistoryCombo) without a widget: its items, the text of its edit
// field, and how they are loaded from and saved to a profile section.
//
// A section holds the entries under <prefix>0000, <prefix>0001, ... (most recent first) and, with
// save-last on, the edit field's text under the last key. Items compare ignoring (ASCII) case.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CKvMfcLibApp;

namespace kvmfclib::ui_internal {

struct HistorySettings {
  std::string section;  // empty: the list is not kept in a profile
  std::string prefix;
  std::string lastKey;  // empty: the prefix, or "Last" without one
  bool saveLast = false;
  int maxItems = 10;
  bool checkExist = false;  // load only entries whose folder exists
};

class HistoryList {
 public:
  explicit HistoryList(HistorySettings settings) : settings_(std::move(settings)) {}

  HistorySettings& settings() { return settings_; }
  const std::vector<std::string>& items() const { return items_; }
  // The edit field's text and the selected item (-1: none).
  const std::string& text() const { return text_; }
  void SetText(std::string text) {
    text_ = std::move(text);
    selected_ = -1;
  }
  int selected() const { return selected_; }
  void Select(int index);

  // Changes the maximum, dropping the items beyond it.
  void SetMaxItems(int maxItems);

  // Without a section or prefix the text is simply appended. Otherwise the trimmed text goes to the
  // top, a duplicate further down (ignoring case) goes, the items beyond the maximum go, and the top
  // is selected. Returns the new item's index, or -1 for a text that is empty once trimmed.
  int Add(const std::string& text);

  // Appends the section's entries, in order, up to the maximum; with checkExist, only those for
  // which exists() holds. With save-last, the last value then selects its item (ignoring case) or
  // becomes the edit field's text.
  void Load(const CKvMfcLibApp& profile, const std::function<bool(const std::string&)>& exists);
  // Adds the edit field's trimmed text, writes the items under <prefix>0000 onward, deletes the stale
  // entries that follow, and with save-last writes the edit field's text. Nothing without a section.
  void Save(CKvMfcLibApp& profile);

  // The key of entry i ("Folder0003") and the resolved key of the last value.
  std::string EntryKey(int i) const;
  std::string LastKey() const;

 private:
  HistorySettings settings_;
  std::vector<std::string> items_;
  std::string text_;
  int selected_ = -1;
};

}  // namespace kvmfclib::ui_internal
