// Exact rational arithmetic on 128-bit integers, with decimal parsing and GB/T 8170 rounding.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace catalogue {

// Thrown when a result does not fit in 128 bits or a division by zero is asked for.
struct ArithmeticError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A fraction num/den kept in lowest terms with den > 0. Every operation is exact or throws
// ArithmeticError; nothing is ever rounded silently.
class Rational {
 public:
  Rational() = default;
  explicit Rational(long long value) : num_(value) {}

  // Parses "12", "-0.0061654", "3.5" (no exponent, no sign other than a leading '-').
  // Returns false and leaves out untouched when the text is not such a number.
  [[nodiscard]] static bool Parse(std::string_view text, Rational* out);

  Rational operator+(const Rational& o) const;
  Rational operator-(const Rational& o) const;
  Rational operator*(const Rational& o) const;
  Rational operator/(const Rational& o) const;
  Rational operator-() const;
  bool operator==(const Rational& o) const = default;
  bool operator<(const Rational& o) const;

  bool IsZero() const { return num_ == 0; }
  bool IsNegative() const { return num_ < 0; }
  Rational Abs() const { return IsNegative() ? -*this : *this; }

  // The value rounded to `decimals` places, an exact tie going to the even neighbour.
  Rational RoundHalfEven(int decimals) const;

  // The value rounded half-even and written with exactly `decimals` places: "0.780", "82.46".
  std::string ToFixed(int decimals) const;

  // The exact value in its shortest decimal form ("3", "3.5", "0.25"). Returns false when the
  // fraction has no finite decimal expansion (a denominator with a prime factor other than 2, 5).
  [[nodiscard]] bool ToPlain(std::string* out) const;

  // Debug form "num/den".
  std::string ToFraction() const;

 private:
  Rational(__int128 num, __int128 den);  // normalises
  __int128 num_ = 0;
  __int128 den_ = 1;
};

}  // namespace catalogue
