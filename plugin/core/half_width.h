// Text typed with an input method's full-width forms, read as the ASCII it stands for.
#pragma once

#include <string>

namespace steelfolio {

// UTF-8 text with the full-width letters, digits and signs (U+FF01 to U+FF5E) and the ideographic
// space (U+3000) in their ASCII forms; other text unchanged. Sizes, thicknesses, lengths and
// counts typed with a Chinese input method are read through it.
std::string HalfWidth(const std::string& text);

}  // namespace steelfolio
