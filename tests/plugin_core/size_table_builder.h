// A size table written out in a test: the headings (the key column's first) and the rows.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "size_table.h"

namespace steelfolio {

inline SizeTable Table(std::vector<std::string> headings, std::vector<std::vector<std::string>> rows) {
  SizeTable t;
  t.fieldCount = static_cast<int>(headings.size()) + 1;
  t.headings = std::move(headings);
  t.rows = std::move(rows);
  return t;
}

}  // namespace steelfolio
