// Sizes and numbers as a keyboard gives them, read as the tables write them.
#pragma once

#include <string>
#include <vector>

namespace steelfolio {

// UTF-8 text with the full-width letters, digits and signs (U+FF01 to U+FF5E) and the ideographic
// space (U+3000) in their ASCII forms; other text unchanged. Sizes, thicknesses, lengths and
// counts typed with a Chinese input method are read through it.
std::string HalfWidth(const std::string& text);

// text without any blank or tab: a size typed as "100 x 100" is the key "100×100" (keys hold
// no blanks).
std::string WithoutBlanks(const std::string& text);

// text with 'x', 'X' and '*' written as the multiplication sign the tables put between
// dimensions ("100x100" -> "100×100").
std::string WithTimesSign(const std::string& text);

// The other ways a typed key may be meant, in the order they are tried once the text as typed
// finds nothing: half-width without blanks ("１００ x １００" -> "100x100"), then with the
// multiplication sign ("100×100"). Forms equal to the typed text or to an earlier form are left out.
std::vector<std::string> KeyReadings(const std::string& typed);

}  // namespace steelfolio
