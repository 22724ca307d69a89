// The shown table printed (or saved as PDF through the print dialog): a title line, then the
// headings and rows, scaled to the page's width, the headings repeated on every page.
#pragma once

#include <wx/print.h>

#include "size_table.h"

namespace steelfolio {

class TablePrintout : public wxPrintout {
 public:
  // table must outlive the printout; columnWidths are in screen pixels.
  TablePrintout(const wxString& title, const SizeTable& table, std::vector<int> columnWidths);

  void OnPreparePrinting() override;
  bool HasPage(int page) override { return page >= 1 && page <= pages_; }
  void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override;
  bool OnPrintPage(int page) override;

 private:
  void SetUpScale();
  wxRect Area();  // the printed area of the page, in the table's pixels

  wxString title_;
  const SizeTable& table_;
  std::vector<int> widths_;
  std::vector<bool> numbers_;  // columns drawn right-aligned
  int rowHeight_ = 20;
  int rowsPerPage_ = 1;
  int pages_ = 1;
};

}  // namespace steelfolio
