// One line of a bill of materials for "lookup --batch".
#pragma once

#include <string>
#include <vector>

namespace steelfolio::cli {

// The fields of a line: comma-separated (CSV quoting: "a,b", "" for a quote) when the line holds
// a comma, else separated by blanks and tabs; an ideographic space is a blank and a full-width
// comma a comma. A trailing CR is ignored. Blank lines and lines starting with '#' give no fields.
std::vector<std::string> SplitBatchLine(const std::string& line);

// True when the line's fields are comma-separated (by an ASCII or a full-width comma), as
// SplitBatchLine splits them.
bool IsCsvLine(const std::string& line);

// A line as UTF-8: as it is when it is UTF-8, else read in the ANSI code page when it converts
// from it (a spreadsheet on a Chinese Windows saves its CSV files in GBK), else as it is.
std::string Utf8Line(const std::string& line);

}  // namespace steelfolio::cli
