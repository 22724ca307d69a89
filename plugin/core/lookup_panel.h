// The lookup panel's rules: which rows a category gets, and what a change in the panel, or a
// double-click in the grid, does to the panel and to the grid's selection.
#pragma once

#include <string>
#include <vector>

#include "size_table.h"

namespace steelfolio {

enum class PanelItemKind {
  keys,      // drop-down of the values of field "1"
  headings,  // drop-down of the thickness headings
  readOnly,  // shows a looked-up value; what the user types is discarded
};

struct PanelRow {
  std::string label;
  std::string value;
  PanelItemKind kind = PanelItemKind::readOnly;
};

// What the grid's selection does after a lookup: stays (none), follows a match (selectRow,
// currentCell), or is cleared because the lookup found nothing (clear).
struct GridFocus {
  enum Kind { none, selectRow, currentCell, clear } kind = none;
  int row = -1;
  int col = -1;
};

class LookupPanel {
 public:
  // Rebuilds rows and option lists for the category whose table is loaded.
  void Build(const SizeTable& table, const std::string& category);
  void Clear();

  const std::vector<PanelRow>& Rows() const { return rows_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::string& Value(int r) const;
  const std::vector<std::string>& KeyOptions() const { return keyOptions_; }
  const std::vector<std::string>& HeadingOptions() const { return headingOptions_; }
  const std::vector<std::string>& Options(int r) const;

  // The user set row r to text. A read-only row keeps its text and false is returned; any other
  // row takes the text and the lookups run. The grid focus wanted afterwards goes to focus.
  bool UserEdit(int r, const std::string& text, const SizeTable& table, GridFocus& focus);

  // Runs the lookups after row r changed.
  void OnItemChanged(int r, const SizeTable& table, GridFocus& focus);

  // The user double-clicked cell (row, col) of the grid: fills the panel from that row, then
  // lets the panel's key row find its match again.
  void OnGridDoubleClick(int row, int col, const SizeTable& table, GridFocus& focus);

  // Headings of dimension columns, never offered or taken as a thickness.
  static bool IsDimensionHeading(const std::string& heading);

  // True for a matrix panel (key, thickness, result); false for a row panel or none.
  bool IsMatrix() const;
  // The row that shows the looked-up value: 2 in a matrix panel, 1 in a row panel, -1 when the
  // panel has no such row.
  int ResultRow() const;

 private:
  void SetValue(int r, const std::string& text);
  bool LabelsMatchHeadings(int count, const SizeTable& table) const;
  void MatchRowLookup(int c, const SizeTable& table, GridFocus& focus);
  void MatrixLookup(int r, const SizeTable& table, GridFocus& focus);
  void ClearResults(int from, GridFocus& focus);
  void BuildOptions(const SizeTable& table, PanelItemKind mode);

  std::vector<PanelRow> rows_;
  std::vector<std::string> keyOptions_;
  std::vector<std::string> headingOptions_;
};

}  // namespace steelfolio
