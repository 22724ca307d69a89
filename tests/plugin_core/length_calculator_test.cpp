/*
 * Drives TotalWeight through a table of cases, each giving a status and, only when ready, a
 * three-decimal text. The total is weight × length × pieces: 2.163 × 6 × 10 = 129.78, shown as
 * "129.780". Full-width digits and an ideographic space are read, and "Kg/m" is accepted like
 * "kg/m". A zero, negative, comma-separated or exponent length is invalid, as are fractional, zero
 * or 99999999 pieces. A per-square-metre or area unit is notAWeight.
 */
#include "length_calculator.h"

#include <gtest/gtest.h>

namespace steelfolio {
namespace {

TEST(LengthCalculator, TotalWeight) {
  const struct {
    const char* weight;
    const char* unit;
    const char* length;
    const char* pieces;
    LengthTotal::Status status;
    const char* text;
  } cases[] = {
      {"2.163", "kg/m", "6", "10", LengthTotal::ready, "129.780"},
      {"1.63", "Kg/m", " 6.5 ", "3", LengthTotal::ready, "31.785"},
      {"0.186", "kg/m", "0.5", "1", LengthTotal::ready, "0.093"},
      {"0.24", "kg/m", "12", "1000000", LengthTotal::ready, "2880000.000"},
      {"2.163", "kg/m", "６．５", "１０", LengthTotal::ready, "140.595"},  // typed by an input method
      {"2.163", "kg/m", "\u3000６", "2", LengthTotal::ready, "25.956"},    // with its ideographic space
      {"", "kg/m", "6", "1", LengthTotal::incomplete, ""},                 // no weight shown yet
      {"2.163", "kg/m", "", "1", LengthTotal::incomplete, ""},
      {"2.163", "kg/m", "6", "", LengthTotal::incomplete, ""},
      {"2.163", "kg/m", "0", "1", LengthTotal::invalid, ""},
      {"2.163", "kg/m", "-6", "1", LengthTotal::invalid, ""},
      {"2.163", "kg/m", "6,5", "1", LengthTotal::invalid, ""},  // the separator is '.'
      {"2.163", "kg/m", "1e3", "1", LengthTotal::invalid, ""},
      {"2.163", "kg/m", "6", "1.5", LengthTotal::invalid, ""},
      {"2.163", "kg/m", "6", "0", LengthTotal::invalid, ""},
      {"2.163", "kg/m", "6", "99999999", LengthTotal::invalid, ""},
      {"n/a", "kg/m", "6", "1", LengthTotal::invalid, ""},
      {"5.6", "kg/m2", "6", "1", LengthTotal::notAWeight, ""},  // mesh: per square metre
      {"2.011", "cm2", "6", "1", LengthTotal::notAWeight, ""},  // an area
  };
  // Text is checked for every case, so each status other than ready must leave it empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.weight) + " " + c.unit + " x " + c.length + " x " + c.pieces);
    const LengthTotal t = TotalWeight(c.weight, c.unit, c.length, c.pieces);
    EXPECT_EQ(c.status, t.status);
    EXPECT_EQ(c.text, t.text);
  }
}

}  // namespace
}  // namespace steelfolio
