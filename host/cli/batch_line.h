// One line of a bill of materials for "lookup --batch".
#pragma once

#include <string>
#include <vector>

namespace steelfolio::cli {

// The fields of a line: comma-separated (CSV quoting: "a,b", "" for a quote) when the line holds
// a comma, else separated by blanks and tabs. A trailing CR is ignored. Blank lines and lines
// starting with '#' give no fields.
std::vector<std::string> SplitBatchLine(const std::string& line);

}  // namespace steelfolio::cli
