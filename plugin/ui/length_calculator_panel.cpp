/*
 * A panel with length and piece-count fields above a total line. Every edit of either field, and
 * every SetWeight from the lookup panel, runs Update, which asks TotalWeight for the total and
 * turns its status into the shown text. Both fields are disabled while the status is notAWeight.
 */
#include "length_calculator_panel.h"

#include <wx/sizer.h>
#include <wx/valtext.h>

#include "length_calculator.h"
#include "lview.h"

namespace steelfolio {

LengthCalculatorPanel::LengthCalculatorPanel(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {
  wxTextValidator digits(wxFILTER_INCLUDE_CHAR_LIST);
  // A Chinese input method types full-width digits and point; the calculator reads them as ASCII.
  digits.SetCharIncludes(L"0123456789.０１２３４５６７８９．");
  length_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, digits);
  pieces_ = new wxTextCtrl(this, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, 0, digits);
  // The length field is six digits wide plus padding; the piece field gets three quarters of that.
  const int field = GetTextExtent("000000").GetWidth() + FromDIP(16);
  length_->SetMinSize(wxSize(field, -1));
  pieces_->SetMinSize(wxSize(field * 3 / 4, -1));
  total_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                            wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);

  auto* inputs = new wxBoxSizer(wxHORIZONTAL);
  inputs->Add(new wxStaticText(this, wxID_ANY, L"长度(m)"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(3));
  inputs->Add(length_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
  inputs->Add(new wxStaticText(this, wxID_ANY, L"根数"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(3));
  inputs->Add(pieces_, 1, wxALIGN_CENTER_VERTICAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(inputs, 0, wxEXPAND);
  column->Add(total_, 0, wxEXPAND | wxTOP, FromDIP(3));
  SetSizer(column);
  length_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
  pieces_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
  // Run once so the total line shows a prompt before any input.
  Update();
}

void LengthCalculatorPanel::SetWeight(const std::string& value, const std::string& unit) {
  weight_ = value;
  unit_ = unit;
  Update();
}

void LengthCalculatorPanel::Update() {
  LengthTotal t = TotalWeight(weight_, unit_, ToUtf8(length_->GetValue()), ToUtf8(pieces_->GetValue()));
  // An empty unit forces the prompt even when TotalWeight found the inputs complete.
  if (unit_.empty()) t.status = LengthTotal::incomplete;  // no category chosen yet
  wxString text;
  switch (t.status) {
    case LengthTotal::ready: text = L"合计：" + FromUtf8(t.text) + L" kg"; break;
    case LengthTotal::incomplete:
      // With no weight the prompt asks for a lookup first; with a weight it asks for length and
      // pieces.
      text = weight_.empty() ? L"合计：先查出每米重量" : L"合计：输入长度和根数";
      break;
    case LengthTotal::invalid: text = L"合计：长度须大于 0，根数为正整数"; break;
    case LengthTotal::notAWeight: text = L"合计：仅适用于每米重量"; break;
  }
  // The label is set only when its text changes, not on every keystroke.
  if (total_->GetLabel() != text) total_->SetLabel(text);
  // The fields stay enabled for incomplete and invalid input, so the user can correct it.
  const bool usable = t.status != LengthTotal::notAWeight;
  length_->Enable(usable);
  pieces_->Enable(usable);
}

}  // namespace steelfolio
