/*
 * Turns a SizeTable into text: CSV for export, TSV for clipboard copies, and the number tests the
 * grid uses to align columns.
 */
#include "table_text.h"

namespace steelfolio {
namespace {

// A quote inside a quoted field is doubled: a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// TSV has no quoting, so separators inside a cell are flattened to blanks.
std::string TsvField(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

// No exponent or thousands separator: "-1.5" and "7." pass, while ".", "+", "" and "1.2.3" fail.
bool IsNumberText(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool IsNumberColumn(const SizeTable& table, int col) {
  if (col < 0 || col >= table.Cols()) return false;
  // Empty cells neither prove nor disprove a number column; a column holding only empty cells is
  // not one.
  bool any = false;
  for (int r = 0; r < table.Rows(); ++r) {
    const std::string& cell = table.Cell(r, col);
    if (cell.empty()) continue;
    if (!IsNumberText(cell)) return false;
    any = true;
  }
  return any;
}

std::string TableToCsv(const SizeTable& table) {
  std::string out = "\xEF\xBB\xBF";
  // Takes a cell accessor so the headings line and the data lines share one loop.
  auto line = [&](auto cell) {
    for (int c = 0; c < table.Cols(); ++c) {
      if (c > 0) out += ',';
      out += CsvField(cell(c));
    }
    out += "\r\n";
  };
  line([&](int c) { return table.Heading(c); });
  for (int r = 0; r < table.Rows(); ++r) line([&](int c) { return table.Cell(r, c); });
  return out;
}

std::string CellsToTsv(const SizeTable& table, const std::vector<int>& rows, const std::vector<int>& cols) {
  std::vector<int> shown;
  for (int c : cols)
    if (c > 0 && c < table.Cols()) shown.push_back(c);
  std::string out;
  auto line = [&](auto cell) {
    out += TsvField(cell(0));
    for (int c : shown) out += '\t' + TsvField(cell(c));
    out += '\n';
  };
  line([&](int c) { return table.Heading(c); });
  for (int r : rows)
    if (r >= 0 && r < table.Rows()) line([&](int c) { return table.Cell(r, c); });
  return out;
}

}  // namespace steelfolio
