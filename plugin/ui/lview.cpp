#include "lview.h"

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "category_tree.h"
#include "table_text.h"

namespace steelfolio {

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

std::string ToUtf8(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.ToUTF8();
  return std::string(utf8.data(), utf8.length());
}

// Moves the keyboard focus to the next (or previous) control of w's parent in tab order. The
// toolkit's own navigation does not leave a grid, whose focus sits in an inner window.
void FocusSibling(wxWindow* w, bool forward) {
  wxWindow* parent = w->GetParent();
  if (!parent) return;
  const wxWindowList& siblings = parent->GetChildren();
  std::vector<wxWindow*> order(siblings.begin(), siblings.end());
  if (!forward) std::reverse(order.begin(), order.end());
  auto at = std::find(order.begin(), order.end(), w);
  if (at == order.end()) return;
  for (size_t k = 1; k < order.size(); ++k) {
    wxWindow* next = order[(static_cast<size_t>(at - order.begin()) + k) % order.size()];
    if (next->IsShown() && next->IsEnabled() && next->CanAcceptFocusFromKeyboard() && !next->IsTopLevel()) {
      next->SetFocusFromKbd();
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The grid's table: reads the SizeTable in place, so loading a table copies nothing into cells.

class SizeGridTable : public wxGridTableBase {
 public:
  SizeGridTable() {
    right_ = new wxGridCellAttr;
    right_->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
  }
  ~SizeGridTable() override { right_->DecRef(); }

  const SizeTable& Table() const { return table_ ? *table_ : empty_; }
  void Set(const SizeTable* table) {
    table_ = table;
    // Columns of numbers are right-aligned so that their decimals line up.
    numbers_.assign(static_cast<size_t>(Table().Cols()), false);
    for (int c = 0; c < Table().Cols(); ++c) numbers_[static_cast<size_t>(c)] = IsNumberColumn(Table(), c);
  }

  int GetNumberRows() override { return Table().Rows(); }
  int GetNumberCols() override { return Table().Cols(); }
  wxString GetValue(int row, int col) override { return FromUtf8(Table().Cell(row, col)); }
  void SetValue(int, int, const wxString&) override {}
  bool IsEmptyCell(int row, int col) override { return Table().Cell(row, col).empty(); }
  wxString GetColLabelValue(int col) override { return FromUtf8(Table().Heading(col)); }
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override {
    if (col >= 0 && static_cast<size_t>(col) < numbers_.size() && numbers_[static_cast<size_t>(col)] &&
        kind != wxGridCellAttr::Row) {
      right_->IncRef();
      return right_;
    }
    return wxGridTableBase::GetAttr(row, col, kind);
  }

 private:
  const SizeTable* table_ = nullptr;
  SizeTable empty_;
  std::vector<bool> numbers_;
  wxGridCellAttr* right_ = nullptr;
};

LViewG::~LViewG() = default;

bool LViewG::Create(wxWindow* parent, wxWindowID id, const wxRect& rect, long style) {
  if (!wxGrid::Create(parent, id, rect.GetPosition(), rect.GetSize(), style)) return false;
  table_ = new SizeGridTable;
  SetTable(table_, true, wxGridSelectCells);
  SetRowLabelSize(0);
  EnableEditing(false);  // nothing typed into the grid is stored, so it is read-only
  SetDefaultColSize(100);
  EnableDragColSize(true);
  Bind(wxEVT_KEY_DOWN, &LViewG::OnKeyDown, this);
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
  if (t.Rows() > 0) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, t.Rows());
    ProcessTableMessage(m);
  }
  FitColumns();
  EndBatch();
  FreezeKeyColumn();
}

void LViewG::FitColumns() {
  // Each column is at least the template's 100 pixels and wide enough for its heading and its
  // widest cell. Cells are measured by their longest texts only: a table has many rows of
  // similar texts, and the longest ones decide the width.
  const SizeTable& t = Table();
  wxClientDC dc(GetGridWindow());
  const int pad = FromDIP(14);
  for (int c = 0; c < t.Cols(); ++c) {
    dc.SetFont(GetLabelFont());
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(FromUtf8(t.Heading(c)), &w, &h);
    int width = static_cast<int>(w) + pad;
    std::vector<const std::string*> longest;
    for (int r = 0; r < t.Rows(); ++r) longest.push_back(&t.Cell(r, c));
    const size_t keep = std::min<size_t>(4, longest.size());
    std::partial_sort(
        longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(keep), longest.end(),
        [](const std::string* a, const std::string* b) { return Utf8Length(*a) > Utf8Length(*b); });
    dc.SetFont(GetDefaultCellFont());
    for (size_t k = 0; k < keep; ++k) {
      dc.GetTextExtent(FromUtf8(*longest[k]), &w, &h);
      width = std::max(width, static_cast<int>(w) + pad);
    }
    SetColSize(c, std::max(width, FromDIP(100)));
  }
}

void LViewG::FreezeKeyColumn() {
  if (GetNumberFrozenCols() == 1 || GetNumberRows() == 0 || GetNumberCols() < 2) return;
  // Freezing fails until the grid has been laid out once; then try again after the next layout.
  if (FreezeTo(0, 1)) {
    WatchKeyHeading();
  } else {
    CallAfter([this] {
      if (GetNumberFrozenCols() != 1 && GetNumberRows() > 0 && GetNumberCols() > 1 && FreezeTo(0, 1))
        WatchKeyHeading();
    });
  }
}

void LViewG::WatchKeyHeading() {
  // The toolkit does not resize a frozen column from its heading; the key column's heading
  // border is dragged here instead.
  if (keyHeadingWatched_ || !m_colFrozenLabelWin) return;
  keyHeadingWatched_ = true;
  m_colFrozenLabelWin->Bind(wxEVT_LEFT_DOWN, &LViewG::OnKeyHeadingMouse, this);
  m_colFrozenLabelWin->Bind(wxEVT_LEFT_UP, &LViewG::OnKeyHeadingMouse, this);
  m_colFrozenLabelWin->Bind(wxEVT_MOTION, &LViewG::OnKeyHeadingMouse, this);
  m_colFrozenLabelWin->Bind(wxEVT_MOUSE_CAPTURE_LOST,
                            [this](wxMouseCaptureLostEvent&) { keyDragFrom_ = -1; });
}

void LViewG::OnKeyHeadingMouse(wxMouseEvent& event) {
  wxWindow* labels = m_colFrozenLabelWin;
  const bool onBorder = GetNumberFrozenCols() == 1 && std::abs(event.GetX() - GetColSize(0)) <= FromDIP(4);
  if (event.LeftDown() && onBorder) {
    keyDragFrom_ = event.GetX();
    keyDragWidth_ = GetColSize(0);
    if (!labels->HasCapture()) labels->CaptureMouse();
  } else if (event.Dragging() && keyDragFrom_ >= 0) {
    SetColSize(0, std::max(FromDIP(30), keyDragWidth_ + event.GetX() - keyDragFrom_));
    ForceRefresh();
  } else if (event.LeftUp() && keyDragFrom_ >= 0) {
    keyDragFrom_ = -1;
    if (labels->HasCapture()) labels->ReleaseMouse();
  } else {
    event.Skip();
  }
  labels->SetCursor(onBorder || keyDragFrom_ >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
}

void LViewG::ShowFocus(const GridFocus& focus) {
  if (focus.kind == GridFocus::clear) {
    ClearSelection();
    return;
  }
  if (focus.kind == GridFocus::none || focus.row < 0 || focus.row >= GetNumberRows()) return;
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

namespace {
LViewG::CopyHook& CopyHookSlot() {
  static LViewG::CopyHook hook;
  return hook;
}
}  // namespace

void LViewG::SetCopyHook(CopyHook hook) { CopyHookSlot() = std::move(hook); }

wxString LViewG::SelectionText() const {
  std::set<int> rows, cols;
  for (const wxGridBlockCoords& block : GetSelectedBlocks())
    for (int r = block.GetTopRow(); r <= block.GetBottomRow(); ++r) {
      rows.insert(r);
      for (int c = block.GetLeftCol(); c <= block.GetRightCol(); ++c) cols.insert(c);
    }
  if (rows.empty() && GetGridCursorRow() >= 0 && GetGridCursorCol() >= 0) {
    rows.insert(GetGridCursorRow());
    cols.insert(GetGridCursorCol());
  }
  if (rows.empty() || Table().Rows() == 0) return {};
  return FromUtf8(CellsToTsv(Table(), {rows.begin(), rows.end()}, {cols.begin(), cols.end()}));
}

bool LViewG::CopySelection() {
  const wxString text = SelectionText();
  if (text.empty()) return false;
  if (CopyHookSlot()) {
    CopyHookSlot()(text);
    return true;
  }
  if (!wxTheClipboard->Open()) return false;
  const bool put = wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
  return put;
}

void LViewG::OnKeyDown(wxKeyEvent& event) {
  // Tab leaves the grid at once: walking hundreds of cells would trap the keyboard.
  if (event.GetKeyCode() == WXK_TAB && (event.GetModifiers() & ~wxMOD_SHIFT) == 0) {
    FocusSibling(this, !event.ShiftDown());
    return;
  }
  if (event.GetModifiers() == wxMOD_CONTROL) {
    if (event.GetKeyCode() == 'C') {
      CopySelection();
      return;
    }
    if (event.GetKeyCode() == 'A') {
      SelectAll();
      return;
    }
  }
  event.Skip();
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
      auto* grid = dynamic_cast<wxGrid*>(parent->GetParent());
      if (!grid) grid = dynamic_cast<wxGrid*>(parent);
      if (grid && grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
    });
  }
  // The key that opened the editor is its first character: typing 56 into a cell that was only
  // selected gives 56, not 6.
  void StartingKey(wxKeyEvent& event) override {
    const wxChar ch = event.GetUnicodeKey();
    if (ch == WXK_NONE || ch < WXK_SPACE || ch == WXK_DELETE) {
      event.Skip();
      return;
    }
    Combo()->SetValue(wxString(ch));
    Combo()->SetInsertionPointEnd();
  }
  wxGridCellEditor* Clone() const override { return new OptionEditor(options_); }
  void SetOptions(const wxArrayString& options) { options_ = options; }

 private:
  wxArrayString options_;
};

// The height of a drop-down editor as the toolkit draws it, so that panel rows hold it whole.
int ComboHeight(wxWindow* parent) {
  wxComboBox probe(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxArrayString{});
  probe.Hide();
  return probe.GetBestSize().GetHeight();
}

}  // namespace

bool LViewGrid::Create(wxWindow* parent, wxWindowID id, const wxRect& rect, long style) {
  if (!wxGrid::Create(parent, id, rect.GetPosition(), rect.GetSize(), style)) return false;
  CreateGrid(0, 2, wxGridSelectCells);
  SetColLabelValue(0, L"名称");
  SetColLabelValue(1, L"  值");
  SetColSize(0, 90);
  SetColSize(1, 75);
  SetRowLabelSize(0);
  // A drop-down editor is taller than a default row: rows take its height, so that it stays
  // inside its row.
  FitRowsToEditor();
  DisableDragRowSize();
  ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  Bind(wxEVT_GRID_CELL_CHANGED, &LViewGrid::OnItemChanged, this);
  Bind(wxEVT_KEY_DOWN, &LViewGrid::OnKeyDown, this);
  Bind(wxEVT_SIZE, &LViewGrid::OnSize, this);
  GetGridWindow()->Bind(wxEVT_SET_FOCUS, &LViewGrid::OnSetFocus, this);
  return true;
}

void LViewGrid::FitRowsToEditor() {
  const int height = std::max(FromDIP(26), ComboHeight(this));
  if (height != GetDefaultRowSize()) SetDefaultRowSize(height, true);
}

int LViewGrid::NeededHeight() const {
  // Three rows, the heading row and the border.
  return GetColLabelSize() + 3 * GetDefaultRowSize() + 2 * GetWindowBorderSize().GetHeight() + 2;
}

void LViewGrid::OnSize(wxSizeEvent& event) {
  event.Skip();
  FitValueColumn();
}

void LViewGrid::FitValueColumn() {
  // The value column takes the rest of the width, so no grey strip is left beside it.
  const int rest = GetClientSize().GetWidth() - GetColSize(0);
  if (rest > 0 && rest != GetColSize(1)) SetColSize(1, rest);
}

void LViewGrid::OnSetFocus(wxFocusEvent& event) {
  event.Skip();
  // Coming in from the keyboard, the cursor goes to a value, not to a label.
  if (GetNumberRows() > 0 && GetGridCursorCol() != 1)
    CallAfter([this] {
      if (GetNumberRows() > 0) SetGridCursor(std::max(GetGridCursorRow(), 0), 1);
    });
}

void LViewGrid::OnKeyDown(wxKeyEvent& event) {
  // Tab walks down the values (Shift+Tab up) and then on to the next (previous) control.
  if (event.GetKeyCode() != WXK_TAB || (event.GetModifiers() & ~wxMOD_SHIFT) != 0) {
    event.Skip();
    return;
  }
  const int next = GetGridCursorRow() + (event.ShiftDown() ? -1 : 1);
  if (next >= 0 && next < GetNumberRows()) {
    SetGridCursor(next, 1);
    MakeCellVisible(next, 1);
  } else {
    FocusSibling(this, !event.ShiftDown());
  }
}

void LViewGrid::CancelEdit() {
  if (!IsCellEditControlEnabled()) return;
  wxGridCellEditor* editor = GetCellEditor(GetGridCursorRow(), GetGridCursorCol());
  editor->Reset();
  editor->DecRef();
  DisableCellEditControl();
}

void LViewGrid::CommitEdit() {
  if (IsCellEditControlEnabled()) DisableCellEditControl();
}

void LViewGrid::ClearPanel() {
  CancelEdit();
  model_.Clear();
  if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
  if (changed_) changed_();
}

void LViewGrid::BuildLookupPanel(const std::string& category) {
  if (!grid_) return;
  // A half-typed value belongs to the category it was typed for: it is dropped, not looked up
  // in the new table.
  CancelEdit();
  const SizeTable& table = grid_->Table();
  model_.Build(table, category);
  BeginBatch();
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
  if (model_.RowCount() > 0) SetGridCursor(0, 1);
  EndBatch();
  if (changed_) changed_();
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
  if (changed_) changed_();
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
