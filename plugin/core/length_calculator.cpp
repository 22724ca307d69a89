#include "length_calculator.h"

#include <charconv>
#include <cmath>

#include "typed_text.h"
#include "table_text.h"

namespace steelfolio {
namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A plain decimal number (no exponent, no hex), read the same way in every locale.
bool ParseNumber(const std::string& text, double& value) {
  if (!IsNumberText(text)) return false;
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value, std::chars_format::fixed);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

bool IsWeightPerMetre(const std::string& unit) { return unit == "kg/m" || unit == "Kg/m"; }

LengthTotal TotalWeight(const std::string& weight, const std::string& unit, const std::string& lengthMetres,
                        const std::string& pieces) {
  if (!IsWeightPerMetre(unit)) return {LengthTotal::notAWeight, {}};
  const std::string w = Trim(weight), l = Trim(HalfWidth(lengthMetres)), n = Trim(HalfWidth(pieces));
  if (w.empty() || l.empty() || n.empty()) return {LengthTotal::incomplete, {}};
  double perMetre = 0, length = 0, count = 0;
  if (!ParseNumber(w, perMetre) || perMetre < 0) return {LengthTotal::invalid, {}};
  if (!ParseNumber(l, length) || length <= 0 || length > 1e6) return {LengthTotal::invalid, {}};
  const bool whole = n.find_first_not_of("0123456789") == std::string::npos && n.size() <= 7;
  if (!whole || !ParseNumber(n, count) || count < 1 || count > 1e6) return {LengthTotal::invalid, {}};
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, perMetre * length * count, std::chars_format::fixed, 3);
  return {LengthTotal::ready, std::string(text, written.ptr)};
}

}  // namespace steelfolio
