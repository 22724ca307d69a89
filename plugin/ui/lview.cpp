#include "lview.h"

#include <wx/combobox.h>

namespace steelfolio {

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

std::string ToUtf8(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.ToUTF8();
  return std::string(utf8.data(), utf8.length());
}

// ---------------------------------------------------------------------------------------------
// The grid's table: reads the SizeTable in place, so loading a table copies nothing into cells.

class SizeGridTable : public wxGridTableBase {
 public:
  const SizeTable& Table() const { return table_ ? *table_ : empty_; }
  void Set(const SizeTable* table) { table_ = table; }

  int GetNumberRows() override { return Table().Rows(); }
  int GetNumberCols() override { return Table().Cols(); }
  wxString GetValue(int row, int col) override { return FromUtf8(Table().Cell(row, col)); }
  void SetValue(int, int, const wxString&) override {}
  bool IsEmptyCell(int row, int col) override { return Table().Cell(row, col).empty(); }
  wxString GetColLabelValue(int col) override { return FromUtf8(Table().Heading(col)); }

 private:
  const SizeTable* table_ = nullptr;
  SizeTable empty_;
};

LViewG::~LViewG() = default;

bool LViewG::Create(wxWindow* parent, wxWindowID id, const wxRect& rect, long style) {
  if (!wxGrid::Create(parent, id, rect.GetPosition(), rect.GetSize(), style)) return false;
  table_ = new SizeGridTable;
  SetTable(table_, true, wxGridSelectCells);
  SetRowLabelSize(0);
  EnableEditing(false);  // nothing typed into the grid is stored, so it is read-only
  SetDefaultColSize(100);
  return true;
}

const SizeTable& LViewG::Table() const { return table_->Table(); }

void LViewG::ShowTable(const SizeTable* table) {
  BeginBatch();
  ClearSelection();
  const int oldRows = GetNumberRows();
  const int oldCols = GetNumberCols();
  table_->Set(table);
  if (oldRows > 0) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldRows);
    ProcessTableMessage(m);
  }
  if (oldCols > 0) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, oldCols);
    ProcessTableMessage(m);
  }
  const SizeTable& t = Table();
  if (t.Cols() > 0) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_COLS_APPENDED, t.Cols());
    ProcessTableMessage(m);
  }
  for (int c = 0; c < t.Cols(); ++c) SetColSize(c, 100);
  if (t.Rows() > 0) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, t.Rows());
    ProcessTableMessage(m);
  }
  EndBatch();
  FreezeKeyColumn();
}

void LViewG::FreezeKeyColumn() {
  if (GetNumberFrozenCols() == 1 || GetNumberRows() == 0 || GetNumberCols() < 2) return;
  // Freezing fails until the grid has been laid out once; then try again after the next layout.
  if (!FreezeTo(0, 1)) CallAfter([this] {
      if (GetNumberFrozenCols() != 1 && GetNumberRows() > 0 && GetNumberCols() > 1) FreezeTo(0, 1);
    });
}

void LViewG::ShowFocus(const GridFocus& focus) {
  if (focus.kind == GridFocus::none || focus.row < 0 || focus.row >= GetNumberRows()) return;
  SetFocus();
  if (focus.kind == GridFocus::selectRow) {
    SetGridCursor(focus.row, 0);
    SelectRow(focus.row);
    MakeCellVisible(focus.row, 0);
  } else if (focus.col >= 0 && focus.col < GetNumberCols()) {
    SetGridCursor(focus.row, focus.col);
    SelectBlock(focus.row, focus.col, focus.row, focus.col);
    MakeCellVisible(focus.row, focus.col);
  }
}

// ---------------------------------------------------------------------------------------------

void OlnyReadItem::BeginEdit(int row, int col, wxGrid* grid) {
  saved_ = grid->GetCellValue(row, col);
  wxGridCellTextEditor::BeginEdit(row, col, grid);
}

bool OlnyReadItem::EndEdit(int, int, const wxGrid*, const wxString&, wxString*) {
  // Whatever was typed is dropped: the cell keeps the text saved when editing began.
  Text()->ChangeValue(saved_);
  return false;
}

void OlnyReadItem::ApplyEdit(int, int, wxGrid*) {}

namespace {

// A drop-down that also takes typed text, and commits as soon as an entry is picked.
class OptionEditor : public wxGridCellChoiceEditor {
 public:
  explicit OptionEditor(const wxArrayString& options) : wxGridCellChoiceEditor(options, true) {}
  void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override {
    wxGridCellChoiceEditor::Create(parent, id, handler);
    Combo()->Bind(wxEVT_COMBOBOX, [parent](wxCommandEvent&) {
      auto* grid = wxDynamicCast(parent->GetParent(), wxGrid);
      if (!grid) grid = wxDynamicCast(parent, wxGrid);
      if (grid && grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
    });
  }
  wxGridCellEditor* Clone() const override { return new OptionEditor(options_); }
  void SetOptions(const wxArrayString& options) { options_ = options; }

 private:
  wxArrayString options_;
};

}  // namespace

bool LViewGrid::Create(wxWindow* parent, wxWindowID id, const wxRect& rect, long style) {
  if (!wxGrid::Create(parent, id, rect.GetPosition(), rect.GetSize(), style)) return false;
  CreateGrid(0, 2, wxGridSelectCells);
  SetColLabelValue(0, L"名称");
  SetColLabelValue(1, L"  值");
  SetColSize(0, 90);
  SetColSize(1, 75);
  SetRowLabelSize(0);
  // A drop-down editor is taller than a default row.
  SetDefaultRowSize(FromDIP(26));
  DisableDragRowSize();
  ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  Bind(wxEVT_GRID_CELL_CHANGED, &LViewGrid::OnItemChanged, this);
  return true;
}

void LViewGrid::BuildLookupPanel(const std::string& category) {
  if (!grid_) return;
  const SizeTable& table = grid_->Table();
  model_.Build(table, category);
  BeginBatch();
  if (IsCellEditControlEnabled()) DisableCellEditControl();
  if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
  AppendRows(model_.RowCount());
  for (int r = 0; r < model_.RowCount(); ++r) {
    const PanelRow& row = model_.Rows()[static_cast<size_t>(r)];
    SetCellValue(r, 0, FromUtf8(row.label));
    SetReadOnly(r, 0);
    if (row.kind == PanelItemKind::readOnly) {
      SetCellEditor(r, 1, new OlnyReadItem);
    } else {
      wxArrayString options;
      for (const auto& o : model_.Options(r)) options.Add(FromUtf8(o));
      auto* editor = new OptionEditor(options);
      editor->SetOptions(options);
      SetCellEditor(r, 1, editor);
    }
  }
  ShowValues();
  EndBatch();
}

void LViewGrid::ShowValues() {
  for (int r = 0; r < model_.RowCount() && r < GetNumberRows(); ++r) {
    const wxString value = FromUtf8(model_.Value(r));
    if (GetCellValue(r, 1) != value) SetCellValue(r, 1, value);
  }
}

void LViewGrid::Apply(const GridFocus& focus) {
  ShowValues();
  if (grid_) grid_->ShowFocus(focus);
}

bool LViewGrid::UserEdit(int row, const wxString& text) {
  if (!grid_) return false;
  GridFocus focus;
  const bool taken = model_.UserEdit(row, ToUtf8(text), grid_->Table(), focus);
  Apply(focus);
  return taken;
}

void LViewGrid::OnGridDoubleClick(int row, int col) {
  if (!grid_) return;
  GridFocus focus;
  model_.OnGridDoubleClick(row, col, grid_->Table(), focus);
  Apply(focus);
}

void LViewGrid::OnItemChanged(wxGridEvent& event) {
  if (event.GetCol() == 1) UserEdit(event.GetRow(), GetCellValue(event.GetRow(), 1));
}

}  // namespace steelfolio
