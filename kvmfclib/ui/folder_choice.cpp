/*
 * Decides what the folder dialog's OK accepts: the combo's trimmed text when not blank, otherwise
 * the chooser's selection, checked by the caller's isDir; a refusal carries its message.
 */
#include "folder_choice.h"

#include <kvplat/afx.h>

namespace kvmfclib::ui_internal {

std::string FolderDialogCaption(const std::string& title) { return title.empty() ? "Select Folder" : title; }

FolderChoice ChooseFolder(const std::string& comboText, const std::string& selection,
                          const std::function<bool(const std::string&)>& isDir) {
  FolderChoice choice;
  CString typed(comboText);
  typed.Trim();
  // Example: "  /tmp " is checked as "/tmp".
  choice.path = typed.IsEmpty() ? selection : typed.str();
  if (choice.path.empty()) {
    choice.message = "Please select a folder.";
  } else if (!isDir(choice.path)) {
    CString message;
    message.Format("The folder '%s' isn't accessible.", choice.path.c_str());
    choice.message = message.str();
  } else {
    choice.accepted = true;
  }
  return choice;
}

}  // namespace kvmfclib::ui_internal
