// The length calculator under the lookup panel: a weight per metre, a length in metres and a
// number of pieces give the total weight.
#pragma once

#include <string>

namespace steelfolio {

struct LengthTotal {
  enum Status {
    ready,       // text holds the total in kg
    incomplete,  // a value is still missing
    invalid,     // a value is not a number the calculator takes
    notAWeight,  // the panel's value is not a weight per metre (an area, a weight per m2 ...)
  } status = incomplete;
  std::string text;  // the total, three decimals, when ready
};

// True for the units a weight per metre is written in ("kg/m", "Kg/m").
bool IsWeightPerMetre(const std::string& unit);

// total = weight x length x pieces, in kg, written with three decimals. The weight comes from
// the panel (unit is its label's unit); the length is a decimal number of metres greater than
// zero; pieces is a whole number from 1 to 1000000. Blanks around the typed values are ignored,
// full-width digits and point are read as ASCII (HalfWidth); the decimal separator is '.' whatever
// the locale.
LengthTotal TotalWeight(const std::string& weight, const std::string& unit, const std::string& lengthMetres,
                        const std::string& pieces);

}  // namespace steelfolio
