// The shown table as text: CSV export, clipboard copies, and which columns hold numbers.
#pragma once

#include <string>
#include <vector>

#include "size_table.h"

namespace steelfolio {

// A plain decimal number: optional sign, digits with at most one point, at least one digit.
bool IsNumberText(const std::string& text);

// True when the column has at least one non-empty cell and every non-empty cell is a number;
// such columns are right-aligned so that their decimals line up.
bool IsNumberColumn(const SizeTable& table, int col);

// The whole table as CSV: the headings line, then one line per row; UTF-8 with a byte-order mark
// (so that spreadsheet programs read the Chinese headings), lines ending in CRLF, a field quoted
// when it holds a comma, a quote, a line break or leading or trailing blanks.
std::string TableToCsv(const SizeTable& table);

// The cells of rows x cols as tab-separated lines for the clipboard, with their headings and
// keys: the first line holds the headings, and every line starts with the row's key (column 0
// is never repeated when it is among cols). Rows and columns outside the table are skipped; tabs
// and line breaks inside cells become blanks. Lines end in '\n'.
std::string CellsToTsv(const SizeTable& table, const std::vector<int>& rows, const std::vector<int>& cols);

}  // namespace steelfolio
