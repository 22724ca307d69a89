#include "table_printout.h"

#include <wx/dc.h>

#include <algorithm>
#include <numeric>

#include "lview.h"
#include "table_text.h"

namespace steelfolio {

TablePrintout::TablePrintout(const wxString& title, const SizeTable& table, std::vector<int> columnWidths)
    : wxPrintout(title), title_(title), table_(table), widths_(std::move(columnWidths)) {
  widths_.resize(static_cast<size_t>(table_.Cols()), 100);
  for (int c = 0; c < table_.Cols(); ++c) numbers_.push_back(IsNumberColumn(table_, c));
}

void TablePrintout::SetUpScale() {
  // The table is laid out in screen pixels and its whole width, with a margin of a twentieth on
  // each side, is fitted onto the page. (The page set-up's margins would need the print system's
  // settings, which a printout that only draws does not have to start.)
  const int width = std::max(1, std::accumulate(widths_.begin(), widths_.end(), 0));
  FitThisSizeToPage(wxSize(width + width / 10, (width + width / 10) * 4 / 3));
}

wxRect TablePrintout::Area() {
  wxRect page = GetLogicalPageRect();
  return page.Deflate(page.GetWidth() / 22, page.GetHeight() / 22);
}

void TablePrintout::OnPreparePrinting() {
  SetUpScale();
  const wxRect page = Area();
  rowHeight_ = std::max(1, GetDC()->GetCharHeight() * 3 / 2);
  // The title, the headings and a margin take three rows of every page.
  rowsPerPage_ = std::max(1, page.GetHeight() / rowHeight_ - 3);
  pages_ = std::max(1, (table_.Rows() + rowsPerPage_ - 1) / rowsPerPage_);
}

void TablePrintout::GetPageInfo(int* minPage, int* maxPage, int* from, int* to) {
  *minPage = *from = 1;
  *maxPage = *to = pages_;
}

bool TablePrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (!dc) return false;
  SetUpScale();
  const wxRect area = Area();
  int y = area.GetTop();
  dc->SetPen(*wxBLACK_PEN);
  dc->SetTextForeground(*wxBLACK);
  dc->DrawText(title_ + wxString::Format(L"（第 %d/%d 页）", page, pages_), area.GetLeft(), y);
  y += rowHeight_ * 3 / 2;
  auto drawRow = [&](auto text, bool heading) {
    int x = area.GetLeft();
    for (int c = 0; c < table_.Cols(); ++c) {
      const int w = widths_[static_cast<size_t>(c)];
      const wxRect cell(x, y, w, rowHeight_);
      dc->DrawRectangle(cell);
      const int align = !heading && numbers_[static_cast<size_t>(c)] ? wxALIGN_RIGHT : wxALIGN_LEFT;
      dc->DrawLabel(FromUtf8(text(c)), cell.Deflate(4, 0), align | wxALIGN_CENTER_VERTICAL);
      x += w;
    }
    y += rowHeight_;
  };
  dc->SetBrush(wxBrush(wxColour(230, 230, 230)));
  drawRow([&](int c) { return table_.Heading(c); }, true);
  dc->SetBrush(*wxTRANSPARENT_BRUSH);
  const int first = (page - 1) * rowsPerPage_;
  for (int r = first; r < std::min(table_.Rows(), first + rowsPerPage_); ++r)
    drawRow([&](int c) { return table_.Cell(r, c); }, false);
  return true;
}

}  // namespace steelfolio
