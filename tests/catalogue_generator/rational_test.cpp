// Exact arithmetic, rounding ties to even, and the expressions of the catalogue sources.
#include <gtest/gtest.h>

#include <string>

#include "expression.h"
#include "rational.h"

namespace {

using catalogue::ArithmeticError;
using catalogue::Expression;
using catalogue::Rational;
using catalogue::Variables;

// Parse failure is recorded as a test failure, but R still returns r, so later expectations in the
// same test run against whatever r held.
Rational R(const char* text) {
  Rational r;
  EXPECT_TRUE(Rational::Parse(text, &r)) << text;
  return r;
}

TEST(CatalogueRational, ParsesDecimalsExactly) {
  EXPECT_EQ(R("0.785").ToFraction(), "157/200");
  EXPECT_EQ(R("-2.50").ToFraction(), "-5/2");
  EXPECT_EQ(R("007").ToFraction(), "7");
  // A 31-digit integer is rejected even though its digits are well formed, so Parse limits size as
  // well as syntax.
  for (const char* bad : {"", "-", ".", "1.", "1..2", "1.2.3", "1e3", "+1", "１", " 1", "1,5",
                          "1234567890123456789012345678901"}) {
    // Seeding r with 9 rather than 0 lets the check tell an untouched output from a failed parse
    // that wrote zero.
    Rational r(9);
    EXPECT_FALSE(Rational::Parse(bad, &r)) << bad;
    EXPECT_EQ(r, Rational(9)) << "output untouched for " << bad;
  }
}

TEST(CatalogueRational, ArithmeticIsExact) {
  // 0.1 + 0.2 is 0.3 exactly, which binary floating point misses.
  EXPECT_EQ(R("0.1") + R("0.2"), R("0.3"));
  // Only exact fractions give 1 here: (1/3)·3 must not lose the third to truncation.
  EXPECT_EQ((Rational(1) / Rational(3)) * Rational(3), Rational(1));
  // 0.00785·20·5 lands exactly on 0.785, the tie value that the rounding test below resolves to
  // 0.78.
  EXPECT_EQ(R("0.00785") * Rational(20) * Rational(5), R("0.785"));
  EXPECT_EQ(Rational(2) - Rational(5), Rational(-3));
  EXPECT_TRUE(R("0.999") < Rational(1));
  EXPECT_FALSE(Rational(1) < Rational(1));
}

TEST(CatalogueRational, RoundsTiesToEven) {
  struct Case {
    const char* value;
    int decimals;
    const char* expected;
  } const kCases[] = {
      {"0.785", 2, "0.78"},      // exact tie, even neighbour below (flat bar 20×5)
      {"0.775", 2, "0.78"},      // exact tie, even neighbour above
      {"0.7850001", 2, "0.79"},  // just above the tie
      {"0.7849999", 2, "0.78"}, {"2.5", 0, "2"},        {"3.5", 0, "4"},
      {"-0.785", 2, "-0.78"},   {"-0.775", 2, "-0.78"}, {"0.0005", 3, "0.000"},
      {"0.0015", 3, "0.002"},   {"3.77", 3, "3.770"},  // trailing zeros are kept
      {"99.995", 2, "100.00"},                         // carry into a new digit (tie, 9 is odd)
      {"0", 2, "0.00"},         {"12", 0, "12"},
  };
  // Half-even picks the neighbour with the even last digit: 0.785 lies between 0.78 and 0.79, so
  // 0.78; 99.995 lies between 99.99 and 100.00, and 9 is odd, so it rounds up and carries to
  // 100.00. Negative ties mirror the positive ones.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(R(c.value).ToFixed(c.decimals), c.expected);
  }
  // A tie that is not a short decimal: 1/8 = 0.125 → 0.12; 3/8 = 0.375 → 0.38.
  EXPECT_EQ((Rational(1) / Rational(8)).ToFixed(2), "0.12");
  // 1/8 is exactly 0.125, and 2 is even, so it gives 0.12; 3/8 is exactly 0.375, and 7 is odd, so
  // it gives 0.38.
  EXPECT_EQ((Rational(3) / Rational(8)).ToFixed(2), "0.38");
  // Thirds are never ties.
  EXPECT_EQ((Rational(2) / Rational(3)).ToFixed(3), "0.667");
}

TEST(CatalogueRational, PlainFormOnlyForFiniteDecimals) {
  std::string s;
  ASSERT_TRUE(R("3.50").ToPlain(&s));
  EXPECT_EQ(s, "3.5");
  ASSERT_TRUE(R("63").ToPlain(&s));
  EXPECT_EQ(s, "63");
  // 1/40 has a denominator of 2³·5, so it ends as a decimal (0.025); 1/3 never ends, so ToPlain
  // refuses it and leaves s alone.
  ASSERT_TRUE((Rational(1) / Rational(40)).ToPlain(&s));
  EXPECT_EQ(s, "0.025");
  s = "unchanged";
  EXPECT_FALSE((Rational(1) / Rational(3)).ToPlain(&s));
  EXPECT_EQ(s, "unchanged");
}

TEST(CatalogueRational, OverflowAndDivisionByZeroThrow) {
  // 1e20 squared is 1e40; the test expects ArithmeticError both for that product and for rounding
  // 1e20 to 30 decimals.
  Rational big = R("100000000000000000000");  // 1e20
  EXPECT_THROW(big * big, ArithmeticError);
  EXPECT_THROW(Rational(1) / Rational(0), ArithmeticError);
  EXPECT_THROW(big.RoundHalfEven(30), ArithmeticError);
}

// Parse errors fail the test, but Evaluate's exceptions propagate, so callers can test them with
// EXPECT_THROW.
Rational Eval(const char* text, const Variables& vars = {}) {
  Expression e;
  std::string error;
  EXPECT_TRUE(Expression::Parse(text, &e, &error)) << text << ": " << error;
  return e.Evaluate(vars);
}

TEST(CatalogueExpression, PrecedenceNamesAndRound) {
  EXPECT_EQ(Eval("2 + 3 * 4"), Rational(14));
  EXPECT_EQ(Eval("(2 + 3) * 4"), Rational(20));
  // Left associativity: 12/4/3 = 1, where 12/(4/3) would be 9; likewise 10−4−3 = 3, not 11.
  EXPECT_EQ(Eval("12 / 4 / 3"), Rational(1));
  EXPECT_EQ(Eval("10 - 4 - 3"), Rational(3));
  EXPECT_EQ(Eval("-2 * -3"), Rational(6));
  Variables v{{"b", Rational(20)}, {"t", Rational(5)}};
  EXPECT_EQ(Eval("0.00785*b*t", v), R("0.785"));
  // round() rounds half-even inside an expression: two-step section weights.
  EXPECT_EQ(Eval("round(35.5776125, 3) * 0.785"), R("27.92873"));
  EXPECT_EQ(Eval("round(0.125, 2)"), R("0.12"));
}

TEST(CatalogueExpression, ReportsSyntaxErrorsAndUnknownNames) {
  // round must have exactly two arguments, and a name as its second argument is rejected at parse
  // time, not at evaluation.
  for (const char* bad : {"", "1 +", "(1", "1 2", "round(1)", "round(1, x)", "2 $ 3", "1.2.3", "b)"}) {
    Expression e;
    std::string error;
    EXPECT_FALSE(Expression::Parse(bad, &e, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  Expression e;
  std::string error;
  // Nesting is bounded (hostile sources cannot exhaust the stack); realistic depth is fine.
  const std::string deep = std::string(1000, '(') + "1" + std::string(1000, ')');
  EXPECT_FALSE(Expression::Parse(deep, &e, &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  // A chain of 1000 unary minuses is also rejected, so prefix operators count toward the nesting
  // limit as parentheses do.
  EXPECT_FALSE(Expression::Parse(std::string(1000, '-') + "1", &e, &error));
  EXPECT_EQ(Eval("((((((((((2))))))))))"), Rational(2));
  ASSERT_TRUE(Expression::Parse("a * c", &e, &error));
  EXPECT_EQ(e.Names(), (std::vector<std::string>{"a", "c"}));
  // Unknown names pass Parse; a missing variable only surfaces in Evaluate, as
  // std::invalid_argument.
  EXPECT_THROW(e.Evaluate({{"a", Rational(1)}}), std::invalid_argument);
  ASSERT_TRUE(Expression::Parse("1 / (a - a)", &e, &error));
  // Division by zero depends on the variable values, so it is caught at Evaluate as
  // ArithmeticError rather than at Parse.
  EXPECT_THROW(e.Evaluate({{"a", Rational(1)}}), ArithmeticError);
}

}  // namespace
