#include "lookup_panel.h"

#include <lookup_layout.h>

#include "typed_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace steelfolio {
namespace {

const std::string kEmpty;
const std::vector<std::string> kNoOptions;

using catalogue::kArea;
using catalogue::kPipeWeight;
using catalogue::kThickness;
using catalogue::kWallThickness;
using catalogue::kWeightPerMetre;
using catalogue::kWeightPerSquareMetre;

}  // namespace

bool LookupPanel::IsDimensionHeading(const std::string& heading) {
  return catalogue::IsDimensionHeading(heading);
}

bool LookupPanel::IsMatrix() const {
  if (RowCount() < 3) return false;
  const std::string& a = rows_[1].label;
  const std::string& b = rows_[2].label;
  return (a == kThickness && (b == kWeightPerMetre || b == kWeightPerSquareMetre || b == kArea)) ||
         (a == kWallThickness && b == kPipeWeight);
}

int LookupPanel::ResultRow() const {
  if (IsMatrix()) return 2;
  return RowCount() >= 2 ? 1 : -1;
}

void LookupPanel::Clear() {
  rows_.clear();
  keyOptions_.clear();
  headingOptions_.clear();
}

const std::string& LookupPanel::Value(int r) const {
  return r >= 0 && r < RowCount() ? rows_[static_cast<size_t>(r)].value : kEmpty;
}

const std::vector<std::string>& LookupPanel::Options(int r) const {
  if (r < 0 || r >= RowCount()) return kNoOptions;
  switch (rows_[static_cast<size_t>(r)].kind) {
    case PanelItemKind::keys: return keyOptions_;
    case PanelItemKind::headings: return headingOptions_;
    case PanelItemKind::readOnly: break;
  }
  return kNoOptions;
}

void LookupPanel::BuildOptions(const SizeTable& table, PanelItemKind mode) {
  if (mode == PanelItemKind::keys) {
    keyOptions_.clear();
    for (int r = 0; r < table.Rows(); ++r)
      if (!table.Cell(r, 0).empty()) keyOptions_.push_back(table.Cell(r, 0));
  } else {
    headingOptions_.clear();
    for (int c = 1; c < table.Cols(); ++c)
      if (!IsDimensionHeading(table.Heading(c))) headingOptions_.push_back(table.Heading(c));
  }
}

void LookupPanel::Build(const SizeTable& table, const std::string& category) {
  Clear();
  auto add = [&](std::string label, PanelItemKind kind) {
    if (kind != PanelItemKind::readOnly) BuildOptions(table, kind);
    rows_.push_back({std::move(label), {}, kind});
  };
  const std::string& first = table.Heading(0);
  const catalogue::LookupLayout layout = catalogue::LookupLayoutOf(category);
  if (layout.shape == catalogue::LookupShape::matrix) {
    add(layout.wholeKeyHeading ? first : KeyHeading(first), PanelItemKind::keys);
    add(std::string(layout.thickness), PanelItemKind::headings);
    add(std::string(layout.result), PanelItemKind::readOnly);
  } else if (layout.shape == catalogue::LookupShape::rows) {
    add(first, PanelItemKind::keys);
    add(std::string(layout.result), PanelItemKind::readOnly);
  } else {
    add(first, PanelItemKind::keys);
    // A table with a single data field has nothing to show beside its key.
    if (table.Cols() >= 2) add(table.Heading(1), PanelItemKind::readOnly);
    if (table.fieldCount > 3) add(table.Heading(2), PanelItemKind::readOnly);
  }
}

void LookupPanel::SetValue(int r, const std::string& text) {
  if (r >= 0 && r < RowCount()) rows_[static_cast<size_t>(r)].value = text;
}

bool LookupPanel::UserEdit(int r, const std::string& text, const SizeTable& table, GridFocus& focus) {
  if (r < 0 || r >= RowCount() || rows_[static_cast<size_t>(r)].kind == PanelItemKind::readOnly) return false;
  SetValue(r, text);
  OnItemChanged(r, table, focus);
  return true;
}

bool LookupPanel::LabelsMatchHeadings(int count, const SizeTable& table) const {
  if (RowCount() < count || table.Cols() < count) return false;
  for (int k = 0; k < count; ++k)
    if (rows_[static_cast<size_t>(k)].label != table.Heading(k)) return false;
  return true;
}

void LookupPanel::OnItemChanged(int r, const SizeTable& table, GridFocus& focus) {
  if (RowCount() == 3 && LabelsMatchHeadings(3, table)) MatchRowLookup(r, table, focus);
  if (RowCount() == 2 && LabelsMatchHeadings(2, table)) MatchRowLookup(r, table, focus);
  if (IsMatrix()) MatrixLookup(r, table, focus);
}

void LookupPanel::ClearResults(int from, GridFocus& focus) {
  for (int k = from; k < RowCount(); ++k) SetValue(k, {});
  // Nothing matched: a highlight left from an earlier lookup would sit beside an empty result.
  focus = {GridFocus::clear, -1, -1};
}

// The first row whose key equals the text; failing that, the first whose key contains it.
// An empty text matches nothing (it is contained in every key).
static int FindKeyRowAsWritten(const SizeTable& table, const std::string& key) {
  if (key.empty()) return -1;
  for (int i = 0; i < table.Rows(); ++i)
    if (table.Cell(i, 0) == key) return i;
  for (int i = 0; i < table.Rows(); ++i)
    if (table.Cell(i, 0).find(key) != std::string::npos) return i;
  return -1;
}

// The key as typed first; only when it finds nothing, as a keyboard may have meant it (an input
// method's full-width digits, blanks, x for the multiplication sign).
static int FindKeyRow(const SizeTable& table, const std::string& key) {
  int found = FindKeyRowAsWritten(table, key);
  for (const std::string& reading : KeyReadings(key)) {
    if (found >= 0) break;
    found = FindKeyRowAsWritten(table, reading);
  }
  return found;
}

// The column headed by the thickness as typed, else by its half-width form without blanks.
static int FindThicknessColumn(const SizeTable& table, const std::string& thickness) {
  for (const std::string& wanted : {thickness, WithoutBlanks(HalfWidth(thickness))})
    for (int i = 0; i < table.Cols(); ++i)
      if (table.Heading(i) == wanted) return i;
  return -1;
}

void LookupPanel::MatchRowLookup(int c, const SizeTable& table, GridFocus& focus) {
  const std::string wanted = Value(c);
  int found = -1;
  if (c == 0) {
    found = FindKeyRow(table, wanted);
  } else if (!wanted.empty()) {
    for (int i = 0; i < table.Rows() && found < 0; ++i)
      if (table.Cell(i, c) == wanted) found = i;
  }
  if (found < 0) {
    ClearResults(1, focus);
    return;
  }
  // The whole row is written back, the key included, so a partly typed key shows the key whose
  // values are shown.
  for (int k = 0; k < RowCount(); ++k) SetValue(k, table.Cell(found, k));
  focus = {GridFocus::selectRow, found, -1};
}

void LookupPanel::MatrixLookup(int r, const SizeTable& table, GridFocus& focus) {
  if (r != 0 && r != 1) return;
  const std::string key = Value(0);
  const std::string thickness = Value(1);
  if (key.empty() || thickness.empty()) {
    ClearResults(2, focus);
    return;
  }
  // An exact key first, so that 10 never shows the weight of 100; a partly typed key takes the
  // first key containing it, and that key replaces the typed text below.
  const int n = FindKeyRow(table, key);
  const int col = FindThicknessColumn(table, thickness);
  if (n < 0 || col < 0 || table.Cell(n, col).empty()) {
    ClearResults(2, focus);
    return;
  }
  SetValue(0, table.Cell(n, 0));
  SetValue(1, table.Heading(col));
  SetValue(2, table.Cell(n, col));
  focus = {GridFocus::currentCell, n, col};
}

void LookupPanel::OnGridDoubleClick(int row, int col, const SizeTable& table, GridFocus& focus) {
  if (row < 0 || row >= table.Rows() || col < 0 || col >= table.Cols()) return;
  const std::string& key = table.Cell(row, 0);
  if (RowCount() >= 3 && LabelsMatchHeadings(3, table)) {
    for (int k = 0; k < 3; ++k) SetValue(k, table.Cell(row, k));
  } else if (RowCount() == 2 && LabelsMatchHeadings(2, table)) {
    for (int k = 0; k < 2; ++k) SetValue(k, table.Cell(row, k));
  } else if (table.Cell(row, col) == key) {
    SetValue(0, key);
    const std::string thickness = Value(1);
    int at = -1;
    if (!thickness.empty())
      for (int i = 0; i < table.Cols() && at < 0; ++i)
        if (table.Heading(i) == thickness) at = i;
    if (at >= 0 && !table.Cell(row, at).empty())
      SetValue(2, table.Cell(row, at));
    else
      SetValue(2, {});
  } else if (!IsDimensionHeading(table.Heading(col))) {
    SetValue(1, table.Heading(col));
    SetValue(0, key);
    SetValue(2, table.Cell(row, col));
  }
  // The filled key row finds its match again, which selects the row or cell in the grid. Only the
  // key row is re-run: re-running a value row would search that column for the first equal value
  // and could move the panel to another row that happens to hold the same weight.
  if (RowCount() > 0) OnItemChanged(0, table, focus);
}

}  // namespace steelfolio
