// The box that says the catalogue could not be opened, and where it was looked for.
#pragma once

#include <wx/dialog.h>

namespace steelfolio {

// A modal box with a warning sign, the text, and a "确定" button; the caption is the product's.
class ConnectionFailureBox : public wxDialog {
 public:
  ConnectionFailureBox(wxWindow* parent, const wxString& caption, const wxString& text);
};

}  // namespace steelfolio
