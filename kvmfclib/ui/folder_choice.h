// The folder dialog's rules without a widget: its caption and what its OK button accepts.
#pragma once

#include <functional>
#include <string>

namespace kvmfclib::ui_internal {

// The caption: the title given, or "Select Folder" for an empty one.
std::string FolderDialogCaption(const std::string& title);

struct FolderChoice {
  bool accepted = false;
  std::string path;     // the folder chosen (accepted) or refused
  std::string message;  // why it was refused, for a message box
};

// What OK does with the combo's text and the chooser's selection (its selected or current folder).
// The combo's text wins when it is not blank: it shows the selection unless the user typed over it,
// and a typed folder must not be swapped silently for the selection. Refused: no folder at all
// ("Please select a folder.") or one that isDir() rejects ("The folder '%s' isn't accessible.").
FolderChoice ChooseFolder(const std::string& comboText, const std::string& selection,
                          const std::function<bool(const std::string&)>& isDir);

}  // namespace kvmfclib::ui_internal
