/*
 * Reshapes a query's records into the grid's SizeTable, mapping database fields named "1".."n" to
 * columns by name, with bounds-checked reads that hand back a shared empty text instead of
 * failing.
 */
#include "size_table.h"

namespace steelfolio {
namespace {
// Returned by reference for any read outside the table, so it must outlive every caller.
const std::string kEmpty;
}

const std::string& SizeTable::Heading(int c) const {
  return c >= 0 && c < Cols() ? headings[static_cast<size_t>(c)] : kEmpty;
}

const std::string& SizeTable::Cell(int r, int c) const {
  if (r < 0 || r >= Rows()) return kEmpty;
  const auto& row = rows[static_cast<size_t>(r)];
  return c >= 0 && c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : kEmpty;
}

SizeTable MakeSizeTable(const RecordTable& table) {
  SizeTable sizes;
  sizes.fieldCount = static_cast<int>(table.fields.size());
  const int n = sizes.fieldCount - 1;
  if (n <= 0) return sizes;
  std::vector<int> index(static_cast<size_t>(n));
  // Fields are found by name, not by position: fields {"ID","1","2"} give n = 2 and index {1, 2};
  // a name that is not present stays -1 and reads as "".
  for (int k = 1; k <= n; ++k) index[static_cast<size_t>(k - 1)] = table.FieldIndex(std::to_string(k));
  auto text = [&](const std::vector<FieldText>& record, int column) -> std::string {
    const int f = index[static_cast<size_t>(column)];
    if (f < 0 || static_cast<size_t>(f) >= record.size()) return {};
    const FieldText& value = record[static_cast<size_t>(f)];
    return value ? *value : std::string();
  };
  sizes.headings.resize(static_cast<size_t>(n));
  if (table.records.empty()) return sizes;
  for (int c = 0; c < n; ++c) sizes.headings[static_cast<size_t>(c)] = text(table.records.front(), c);
  // records is non-empty here, so size() - 1 cannot wrap.
  sizes.rows.reserve(table.records.size() - 1);
  for (size_t r = 1; r < table.records.size(); ++r) {
    std::vector<std::string> row(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) row[static_cast<size_t>(c)] = text(table.records[r], c);
    sizes.rows.push_back(std::move(row));
  }
  return sizes;
}

std::string KeyHeading(const std::string& heading) {
  // Headings are UTF-8 here, where a backslash byte is always the character itself.
  return heading.substr(0, heading.find('\\'));
}

}  // namespace steelfolio
