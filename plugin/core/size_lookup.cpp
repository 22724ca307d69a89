/*
 * Runs one size lookup through a LookupPanel built for the category: it types thickness and size
 * into the panel as a user would, then reads the match back from the panel rows and the grid focus
 * the panel reports.
 */
#include "size_lookup.h"

#include "lookup_panel.h"

namespace steelfolio {

std::string UnitOfLabel(const std::string& label) {
  const size_t open = label.rfind('(');
  const size_t close = label.rfind(')');
  // Uses the last '(' and the last ')': "A(x)(kg)" gives "kg", and a ')' that comes before the
  // last '(' gives "".
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return label.substr(open + 1, close - open - 1);
}

SizeLookupResult LookupSize(const std::string& category, const SizeTable& table, const std::string& size,
                            const std::string& thickness) {
  SizeLookupResult result;
  LookupPanel panel;
  panel.Build(table, category);
  const int resultRow = panel.ResultRow();
  if (resultRow < 0) return result;
  GridFocus focus;
  if (panel.IsMatrix()) {
    // Thickness goes in first so that the key edit finds both values set; the thickness edit alone
    // clears the focus, hence the reset.
    panel.UserEdit(1, thickness, table, focus);
    focus = {};
  }
  panel.UserEdit(0, size, table, focus);
  if (focus.kind != GridFocus::selectRow && focus.kind != GridFocus::currentCell) return result;
  result.value = panel.Value(resultRow);
  if (result.value.empty()) return result;
  result.found = true;
  result.key = panel.Value(0);
  if (panel.IsMatrix()) result.thickness = panel.Value(1);
  result.label = panel.Rows()[static_cast<size_t>(resultRow)].label;
  result.unit = UnitOfLabel(result.label);
  result.row = focus.row;
  // A row match selects the whole row, so the value's column is the result row's index, the column
  // MatchRowLookup copied into that row.
  result.col = focus.kind == GridFocus::currentCell ? focus.col : resultRow;
  return result;
}

}  // namespace steelfolio
