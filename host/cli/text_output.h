// How the command line writes what it found: columns aligned for a terminal, JSON texts.
#pragma once

#include <string>
#include <vector>

namespace steelfolio::cli {

// Columns a UTF-8 text takes on a terminal (wide East Asian characters take two).
size_t DisplayWidth(const std::string& text);

// Rows of cells as lines of columns two blanks apart, each column as wide as its widest cell;
// cells of the columns marked in rightAligned are aligned to the right. No trailing blanks.
std::string AlignColumns(const std::vector<std::vector<std::string>>& rows,
                         const std::vector<bool>& rightAligned);

// text as a JSON string, quotes included; a byte that is not UTF-8 becomes U+FFFD.
std::string JsonString(const std::string& text);

// True when text is well-formed UTF-8.
bool IsUtf8(const std::string& text);

// text safe to write to a terminal: a byte that is not UTF-8 and a control character other than
// the tab (an escape sequence's ESC, a NUL, a CR, C1 controls) each become U+FFFD.
std::string PlainText(const std::string& text);

// text cut to at most maxBytes at a character boundary, with "…" when something was cut, for
// echoing what a user typed inside a message.
std::string Shortened(const std::string& text, size_t maxBytes = 80);

}  // namespace steelfolio::cli
