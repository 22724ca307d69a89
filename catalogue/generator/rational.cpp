/*
 * Exact fractions over 128-bit integers: every result passes through the private constructor,
 * which rejects a zero denominator, moves the sign to the numerator and divides out the gcd, so
 * the defaulted == compares fields directly. The operators use the checked helpers below, which
 * throw ArithmeticError instead of wrapping. Subtraction, division and comparison are built on
 * addition, multiplication and negation, and the text forms on RoundHalfEven.
 */
#include "rational.h"

#include <algorithm>
#include <limits>

namespace catalogue {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Values stay within ±kMax and -kMax - 1 is never stored, so negating or taking the magnitude of a
// stored value cannot overflow.
constexpr i128 kMax = std::numeric_limits<i128>::max();

u128 Magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

u128 Gcd(u128 a, u128 b) {
  while (b != 0) {
    u128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

[[noreturn]] void Overflow() { throw ArithmeticError("value out of range of exact arithmetic"); }

// The product's magnitude is checked against kMax before multiplying, so it never wraps.
i128 CheckedMul(i128 a, i128 b) {
  if (a == 0 || b == 0) return 0;
  u128 ma = Magnitude(a), mb = Magnitude(b);
  if (ma > u128(kMax) / mb) Overflow();
  i128 r = i128(ma * mb);
  return ((a < 0) != (b < 0)) ? -r : r;
}

i128 CheckedAdd(i128 a, i128 b) {
  // Keeps the sum in [-kMax, kMax], the range the constructor accepts.
  if ((b > 0 && a > kMax - b) || (b < 0 && a < -kMax - b)) Overflow();
  return a + b;
}

std::string DigitsOf(u128 v) {
  std::string s;
  do {
    s.push_back(char('0' + int(v % 10)));
    v /= 10;
  } while (v != 0);
  std::reverse(s.begin(), s.end());
  return s;
}

i128 Pow10(int n) {
  i128 p = 1;
  for (int i = 0; i < n; ++i) p = CheckedMul(p, 10);
  return p;
}

}  // namespace

Rational::Rational(i128 num, i128 den) {
  if (den == 0) throw ArithmeticError("division by zero");
  if (num == -kMax - 1 || den == -kMax - 1) Overflow();
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // Gcd(0, den) is den, so any zero becomes 0/1.
  u128 g = Gcd(Magnitude(num), u128(den));
  if (g > 1) {
    num /= i128(g);
    den /= i128(g);
  }
  num_ = num;
  den_ = den;
}

bool Rational::Parse(std::string_view text, Rational* out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  i128 num = 0;
  i128 den = 1;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    // Thirty digits keep num and den below 10^30, well inside 128 bits, so the unchecked steps
    // below cannot overflow.
    if (++digits > 30) return false;  // far beyond any catalogue figure; keeps 10^k in range
    num = num * 10 + (c - '0');
    if (point) den *= 10;
  }
  // Rejects "-", "." and a trailing point such as "3.".
  if (digits == 0 || text.back() == '.') return false;
  *out = Rational(negative ? -num : num, den);
  return true;
}

Rational Rational::operator+(const Rational& o) const {
  u128 g = Gcd(u128(den_), u128(o.den_));
  // For 1/6 + 1/4, g = 2 and the factors are 2 and 3, giving 2/12 + 3/12 = 5/12 over the least
  // common denominator.
  i128 lcmFactorA = o.den_ / i128(g);  // multiply this by it
  i128 lcmFactorB = den_ / i128(g);
  i128 den = CheckedMul(den_, lcmFactorA);
  i128 num = CheckedAdd(CheckedMul(num_, lcmFactorA), CheckedMul(o.num_, lcmFactorB));
  return Rational(num, den);
}

Rational Rational::operator-() const { return Rational(-num_, den_); }

Rational Rational::operator-(const Rational& o) const { return *this + (-o); }

Rational Rational::operator*(const Rational& o) const {
  // Cross-reduce first so that intermediate products stay as small as the result allows.
  i128 g1 = i128(Gcd(Magnitude(num_), u128(o.den_)));
  i128 g2 = i128(Gcd(Magnitude(o.num_), u128(den_)));
  if (g1 == 0) g1 = 1;
  if (g2 == 0) g2 = 1;
  return Rational(CheckedMul(num_ / g1, o.num_ / g2), CheckedMul(den_ / g2, o.den_ / g1));
}

Rational Rational::operator/(const Rational& o) const {
  if (o.num_ == 0) throw ArithmeticError("division by zero");
  return *this * Rational(o.den_, o.num_);
}

bool Rational::operator<(const Rational& o) const { return (*this - o).IsNegative(); }

Rational Rational::RoundHalfEven(int decimals) const {
  i128 scale = Pow10(decimals);
  u128 m = Magnitude(CheckedMul(num_, scale));
  u128 d = u128(den_);
  u128 q = m / d;
  u128 r = m % d;
  // Compare the remainder with half the denominator without overflowing: 2r vs d.
  if (r > d - r || (r == d - r && (q & 1) != 0)) ++q;
  i128 n = i128(q);
  return Rational(num_ < 0 ? -n : n, scale);
}

std::string Rational::ToFixed(int decimals) const {
  Rational r = RoundHalfEven(decimals);
  // r.den_ divides 10^decimals; bring the numerator to that scale.
  i128 scaled = CheckedMul(r.num_, Pow10(decimals) / r.den_);
  std::string digits = DigitsOf(Magnitude(scaled));
  if (decimals > 0) {
    if (digits.size() <= size_t(decimals)) digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - size_t(decimals), ".");
  }
  return (scaled < 0 ? "-" : "") + digits;
}

bool Rational::ToPlain(std::string* out) const {
  i128 d = den_;
  int twos = 0, fives = 0;
  while (d % 2 == 0) d /= 2, ++twos;
  while (d % 5 == 0) d /= 5, ++fives;
  // Only denominators of the form 2^a·5^b terminate, and max(a, b) places is exactly enough: 3/8
  // gives three places, "0.375".
  if (d != 1) return false;
  *out = ToFixed(std::max(twos, fives));
  return true;
}

std::string Rational::ToFraction() const {
  std::string s = (num_ < 0 ? "-" : "") + DigitsOf(Magnitude(num_));
  if (den_ != 1) s += "/" + DigitsOf(u128(den_));
  return s;
}

}  // namespace catalogue
