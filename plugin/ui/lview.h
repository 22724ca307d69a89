// The size and weight grid (LViewG) and the lookup panel (LViewGrid): thin wxGrid views over the
// loaded table and the panel's rules.
#pragma once

#include <wx/grid.h>

#include <functional>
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
  // Selects a row or makes a cell current (scrolled into view), or drops the selection when a
  // lookup found nothing. The keyboard focus stays where the user is typing.
  void ShowFocus(const GridFocus& focus);

  // The selected cells (or the current cell when nothing is selected) as tab-separated text
  // with headings and keys; empty when there is nothing to copy.
  wxString SelectionText() const;
  // Puts SelectionText() on the clipboard (Ctrl+C). False when there is nothing to copy.
  bool CopySelection();
  // Receives what would go to the clipboard; tests set it to keep the desktop's clipboard out.
  using CopyHook = std::function<void(const wxString& text)>;
  static void SetCopyHook(CopyHook hook);

 private:
  void FreezeKeyColumn();
  void WatchKeyHeading();
  void OnKeyHeadingMouse(wxMouseEvent& event);
  void FitColumns();
  void OnKeyDown(wxKeyEvent& event);

  SizeGridTable* table_ = nullptr;  // owned by the grid
  bool keyHeadingWatched_ = false;
  int keyDragFrom_ = -1;  // widening the key column: the mouse x where it started, or -1
  int keyDragWidth_ = 0;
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
  // Removes every row (the category's table could not be read).
  void ClearPanel();
  // Drops an edit in progress: what was typed is discarded and nothing is looked up.
  void CancelEdit();
  // Ends an edit in progress as leaving the cell would: the typed value is taken and looked up.
  void CommitEdit();

  // Called after the panel's values changed (a lookup, a new category).
  void SetChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }
  // The height the panel needs to show its three rows whole, with the drop-down editor inside
  // its row.
  int NeededHeight() const;
  // Makes the rows as tall as the drop-down editor is drawn (known once the panel is on screen).
  void FitRowsToEditor();

 private:
  void OnItemChanged(wxGridEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void FitValueColumn();
  void ShowValues();
  void Apply(const GridFocus& focus);

  LookupPanel model_;
  LViewG* grid_ = nullptr;
  std::function<void()> changed_;
};

}  // namespace steelfolio
