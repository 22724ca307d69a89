// The length calculator under the lookup panel: length and pieces in, total weight out.
#pragma once

#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

namespace steelfolio {

class LengthCalculatorPanel : public wxPanel {
 public:
  LengthCalculatorPanel(wxWindow* parent, wxWindowID id);

  // The value the lookup panel shows and its unit; the total follows.
  void SetWeight(const std::string& value, const std::string& unit);

  wxTextCtrl* Length() const { return length_; }
  wxTextCtrl* Pieces() const { return pieces_; }
  wxString TotalText() const { return total_->GetLabel(); }

 private:
  void Update();

  wxTextCtrl* length_ = nullptr;
  wxTextCtrl* pieces_ = nullptr;
  wxStaticText* total_ = nullptr;
  std::string weight_, unit_;
};

}  // namespace steelfolio
