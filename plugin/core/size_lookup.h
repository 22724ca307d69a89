// One lookup without a panel on screen: a category's table, a size and a thickness in, the
// matched row's own key and the value out. It runs the panel's own rules (LookupPanel), so a
// command line and the dialog always agree.
#pragma once

#include <string>

#include "size_table.h"

namespace steelfolio {

struct SizeLookupResult {
  bool found = false;
  std::string key;        // the matched row's own key (a partly typed size becomes the whole key)
  std::string thickness;  // the thickness heading used; empty for row tables
  std::string value;      // the looked-up text as the table holds it
  std::string label;      // the result row's label, e.g. "重量(kg/m)"
  std::string unit;       // the unit in the label's brackets, e.g. "kg/m"; "" when it has none
  int row = -1;           // the grid row of the match
  int col = -1;           // the grid column of the value
};

// Looks size (and, for matrix tables, thickness; ignored for row tables) up in the table of
// category, as the lookup panel does when a user types them: exact key first, then the first key
// containing the text. found is false when the category's panel has no lookup, nothing matches,
// or the matching cell is empty.
SizeLookupResult LookupSize(const std::string& category, const SizeTable& table, const std::string& size,
                            const std::string& thickness);

// The unit written in a label's last brackets ("重量(kg/m)" -> "kg/m"); "" without brackets.
std::string UnitOfLabel(const std::string& label);

}  // namespace steelfolio
