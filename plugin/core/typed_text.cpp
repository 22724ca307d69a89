/*
 * Reads text typed through an input method in the forms the tables use: full-width to ASCII,
 * blanks removed, x or * as the multiplication sign. KeyReadings chains these into the fallback
 * keys that are tried after the typed text.
 */
#include "typed_text.h"

#include <algorithm>

namespace steelfolio {

std::string HalfWidth(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Near the end of the text both lookahead bytes read as 0, so a cut-off sequence is copied
    // byte by byte.
    const auto b1 = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const auto b2 = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
    const auto b0 = static_cast<unsigned char>(text[i]);
    // U+FF01 to U+FF3F are EF BC 81 to EF BC BF; U+FF40 to U+FF5E are EF BD 80 to EF BD 9E.
    if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) {
      // Full-width '１' is EF BC 91: 0x91 - 0x81 + 0x21 = 0x31, ASCII '1'.
      out += static_cast<char>(b2 - 0x81 + 0x21);
      i += 2;
    } else if (b0 == 0xEF && b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) {
      out += static_cast<char>(b2 - 0x80 + 0x60);
      i += 2;
    } else if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {
      out += ' ';
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

std::string WithTimesSign(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == 'x' || c == 'X' || c == '*')
      out += "×";
    else
      out += c;
  }
  return out;
}

std::vector<std::string> KeyReadings(const std::string& typed) {
  const std::string plain = WithoutBlanks(HalfWidth(typed));
  std::vector<std::string> readings;
  // Typed "100x100": the plain form equals the typed text and is skipped, leaving only "100×100";
  // an empty text gives no readings.
  for (const std::string& reading : {plain, WithTimesSign(plain)})
    if (reading != typed && std::find(readings.begin(), readings.end(), reading) == readings.end())
      readings.push_back(reading);
  return readings;
}

}  // namespace steelfolio
