// The size and weight grid (LViewG) and the lookup panel (LViewGrid): thin wxGrid views over the
// loaded table and the panel's rules.
#pragma once

#include <wx/grid.h>

#include <string>

#include "lookup_panel.h"
#include "size_table.h"

namespace steelfolio {

wxString FromUtf8(const std::string& text);
std::string ToUtf8(const wxString& text);

class SizeGridTable;

// The size and weight grid: shows a SizeTable read-only, first column frozen.
class LViewG : public wxGrid {
 public:
  LViewG() = default;
  ~LViewG() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxRect& rect, long style);

  // Shows table (kept by the caller for as long as it is shown) in one batch.
  void ShowTable(const SizeTable* table);
  const SizeTable& Table() const;
  // Gives the grid the focus and selects a row or makes a cell current.
  void ShowFocus(const GridFocus& focus);

 private:
  void FreezeKeyColumn();

  SizeGridTable* table_ = nullptr;  // owned by the grid
};

// A cell editor that lets the user type but always gives back the text the cell had.
class OlnyReadItem : public wxGridCellTextEditor {
 public:
  void BeginEdit(int row, int col, wxGrid* grid) override;
  bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval, wxString* newval) override;
  void ApplyEdit(int row, int col, wxGrid* grid) override;
  wxGridCellEditor* Clone() const override { return new OlnyReadItem; }

 private:
  wxString saved_;
};

// The lookup panel: two columns (label, value) over a LookupPanel.
class LViewGrid : public wxGrid {
 public:
  LViewGrid() = default;
  bool Create(wxWindow* parent, wxWindowID id, const wxRect& rect, long style);
  // The grid the panel looks up in and selects in.
  void Attach(LViewG* grid) { grid_ = grid; }

  // Rebuilds the rows for the category whose table the attached grid shows.
  void BuildLookupPanel(const std::string& category);
  const LookupPanel& Model() const { return model_; }

  // The user set a value (as the cell editor does); false when the row is read-only.
  bool UserEdit(int row, const wxString& text);
  // The user double-clicked a cell of the attached grid.
  void OnGridDoubleClick(int row, int col);

 private:
  void OnItemChanged(wxGridEvent& event);
  void ShowValues();
  void Apply(const GridFocus& focus);

  LookupPanel model_;
  LViewG* grid_ = nullptr;
};

}  // namespace steelfolio
