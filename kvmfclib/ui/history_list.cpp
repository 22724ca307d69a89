/*
 * Keeps an ordered, capped list of recent entries with a selected index and a current text, read
 * from and written to profile strings under numbered keys. Add puts a trimmed entry at the front,
 * drops one earlier case-insensitive duplicate and cuts the list to maxItems. Save adds the
 * current text and then rewrites the keys, deleting old ones. Load reads keys until the first
 * empty one and selects the entry that matches the saved last text.
 */
#include "history_list.h"

#include <kvplat/afx.h>

#include <algorithm>
#include <cstdio>

#include "kvmfclib_app.h"

namespace kvmfclib::ui_internal {

namespace {

std::string Trimmed(const std::string& text) {
  CString s(text);
  s.Trim();
  return s.str();
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return CString(a).CompareNoCase(b.c_str()) == 0;
}

}  // namespace

void HistoryList::Select(int index) {
  // An out-of-range index clears the selection but keeps the text.
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  text_ = items_[static_cast<size_t>(index)];
}

void HistoryList::SetMaxItems(int maxItems) {
  // A negative limit counts as 0, which empties the list.
  settings_.maxItems = maxItems < 0 ? 0 : maxItems;
  if (static_cast<int>(items_.size()) > settings_.maxItems)
    items_.resize(static_cast<size_t>(settings_.maxItems));
  if (selected_ >= static_cast<int>(items_.size())) selected_ = -1;
}

int HistoryList::Add(const std::string& text) {
  // Without a section or prefix the text is appended as given, with no trimming, deduplication or
  // cap.
  if (settings_.section.empty() || settings_.prefix.empty()) {
    items_.push_back(text);
    return static_cast<int>(items_.size()) - 1;
  }
  const std::string item = Trimmed(text);
  if (item.empty()) return -1;
  items_.insert(items_.begin(), item);
  // Starts at 1 to skip the new front item. Example: {"B","a"} plus "A" gives {"A","B","a"} and
  // then {"A","B"}.
  for (size_t i = 1; i < items_.size(); ++i)
    if (SameIgnoringCase(items_[i], item)) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  if (static_cast<int>(items_.size()) > settings_.maxItems)
    items_.resize(static_cast<size_t>(settings_.maxItems));
  Select(items_.empty() ? -1 : 0);
  return selected_;
}

std::string HistoryList::EntryKey(int i) const {
  char number[16];
  // Prefix "Folder" and i = 7 give "Folder0007".
  std::snprintf(number, sizeof number, "%04d", i);
  return settings_.prefix + number;
}

std::string HistoryList::LastKey() const {
  if (!settings_.lastKey.empty()) return settings_.lastKey;
  if (!settings_.prefix.empty()) return settings_.prefix;
  return "Last";
}

void HistoryList::Load(const CKvMfcLibApp& profile, const std::function<bool(const std::string&)>& exists) {
  const char* section = settings_.section.c_str();
  for (int i = 0;; ++i) {
    const CString value = profile.GetProfileString(section, EntryKey(i).c_str());
    if (!value.IsEmpty() && (!settings_.checkExist || exists(value.str()))) items_.push_back(value.str());
    // Reading stops at the first empty key or after maxItems keys; entries rejected by exists
    // still count toward that limit.
    if (value.IsEmpty() || i + 1 >= settings_.maxItems) break;
  }
  if (!settings_.saveLast) return;
  const CString last = profile.GetProfileString(section, LastKey().c_str());
  if (last.IsEmpty()) return;
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameIgnoringCase(items_[i], last.str())) {
      Select(static_cast<int>(i));
      return;
    }
  // A last text that matches no item becomes the current text only.
  SetText(last.str());
}

void HistoryList::Save(CKvMfcLibApp& profile) {
  if (settings_.section.empty()) return;
  const char* section = settings_.section.c_str();
  const std::string current = Trimmed(text_);
  if (!current.empty()) Add(current);
  const int count = std::min(static_cast<int>(items_.size()), settings_.maxItems + 1);
  for (int i = 0; i < count; ++i)
    profile.WriteProfileString(section, EntryKey(i).c_str(), items_[static_cast<size_t>(i)].c_str());
  // Entries left from a longer history go, up to the first missing one.
  for (int i = count; i < 1000; ++i) {
    const std::string key = EntryKey(i);
    if (profile.GetProfileString(section, key.c_str()).IsEmpty()) break;
    // Writing a null value removes the key.
    profile.WriteProfileString(section, key.c_str(), nullptr);
  }
  if (settings_.saveLast) profile.WriteProfileString(section, LastKey().c_str(), text_.c_str());
}

}  // namespace kvmfclib::ui_internal
