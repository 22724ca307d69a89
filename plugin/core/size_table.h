// A category table as the grid shows it: headings from the first record, one row per later record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record_table.h"

namespace steelfolio {

struct SizeTable {
  int fieldCount = 0;                          // fields of the database table, the hidden one included
  std::vector<std::string> headings;           // column k - 1 from field "k", k = 1 .. fieldCount - 1
  std::vector<std::vector<std::string>> rows;  // null cells are ""

  int Rows() const { return static_cast<int>(rows.size()); }
  int Cols() const { return static_cast<int>(headings.size()); }
  // Heading of column c, or "" when there is no such column.
  const std::string& Heading(int c) const;
  // Text of cell (r, c), or "" outside the table.
  const std::string& Cell(int r, int c) const;
};

// Shapes a category table: fields "1" .. "n" (n = field count - 1) become columns 0 .. n - 1;
// the first record holds the headings. A field that is missing, or null, gives empty texts; a
// table without records gives the columns with empty headings and no rows.
SizeTable MakeSizeTable(const RecordTable& table);

// The part of a heading before the first backslash (the whole heading when there is none).
std::string KeyHeading(const std::string& heading);

}  // namespace steelfolio
