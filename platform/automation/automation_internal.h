// Helpers shared by the conversion sources of the automation layer.
#pragma once

#include <kvplat/variant.h>

#include <string>
#include <string_view>

namespace kvplat::automation {

using u128 = unsigned __int128;
using i128 = __int128;

// The largest decimal mantissa (2^96 - 1) and scale.
constexpr u128 kDecMaxMantissa = (static_cast<u128>(1) << 96) - 1;
constexpr int kDecMaxScale = 28;

u128 Pow10(int n);  // n in 0..38

// q = round-half-to-even(m / d), d > 0.
u128 DivRoundEven(u128 m, u128 d);

// A number read from text: [blanks][sign]digits[.digits][e[sign]digits][blanks].
struct NumberText {
  bool negative = false;
  bool exact = false;  // mantissa / 10^scale is the exact value
  u128 mantissa = 0;
  int scale = 0;     // >= 0
  double value = 0;  // nearest double (may be +-inf when out of range)
};
// False when the text is not a number in that form.
bool ParseNumberText(std::wstring_view text, NumberText& out);

// Decimal from sign, mantissa and scale (any scale >= 0): digits beyond 28 decimals or 96 bits are
// rounded away; DISP_E_OVERFLOW when the integer part does not fit.
HRESULT MakeDecimal(bool negative, u128 mantissa, int scale, DECIMAL* out);
long double DecimalToLongDouble(const DECIMAL& d);
// Exact text, trailing fractional zeros dropped ("-12.5", "0").
std::wstring DecimalToText(const DECIMAL& d);
std::wstring CurrencyToText(LONGLONG cy);
// "%.<digits>G"-style text.
std::wstring DoubleToText(double v, int digits);

HRESULT DateToText(DATE d, std::wstring& out);
HRESULT TextToDate(std::wstring_view text, DATE& out);

// Wide <-> narrow in the ANSI code page; false when a character does not convert.
bool NarrowToWide(std::string_view in, std::wstring& out);

}  // namespace kvplat::automation
