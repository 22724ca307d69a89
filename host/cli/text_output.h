// How the command line writes what it found: columns aligned for a terminal, JSON texts.
#pragma once

#include <string>
#include <vector>

namespace steelfolio::cli {

// Columns a UTF-8 text takes on a terminal (wide East Asian characters take two).
size_t DisplayWidth(const std::string& text);

// Rows of cells as lines of columns two blanks apart, each column as wide as its widest cell;
// cells of the columns marked in rightAligned are aligned to the right. No trailing blanks.
std::string AlignColumns(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& rightAligned);

// text as a JSON string, quotes included; a byte that is not UTF-8 becomes U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace steelfolio::cli
