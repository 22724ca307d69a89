/*
 * Lays out the failure box: a warning icon beside the wrapped message, with the OK button
 * right-aligned in a row below, all in one vertical sizer.
 */
#include "connection_box.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace steelfolio {

ConnectionFailureBox::ConnectionFailureBox(wxWindow* parent, const wxString& caption, const wxString& text)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(
      new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
      wxALL, FromDIP(12));
  auto* message = new wxStaticText(this, wxID_ANY, text);
  message->Wrap(FromDIP(520));
  row->Add(message, 1, wxTOP | wxBOTTOM | wxRIGHT, FromDIP(12));
  auto* ok = new wxButton(this, wxID_OK, L"确定");
  ok->SetDefault();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(ok, 0, wxALL, FromDIP(8));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 1, wxEXPAND);
  column->Add(buttons, 0, wxEXPAND);
  SetSizer(column);
  // Wide enough for the whole caption as well as the text.
  const int captionWidth = GetTextExtent(caption).GetWidth() + FromDIP(120);
  SetMinClientSize(wxSize(captionWidth, -1));
  // The size hints come after the minimum client size, so the fitted box keeps the caption width.
  column->SetSizeHints(this);
  // Escape closes the box with wxID_OK, the same result as its only button.
  SetEscapeId(wxID_OK);
  CentreOnParent();
}

}  // namespace steelfolio
