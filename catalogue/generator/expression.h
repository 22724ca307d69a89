// Arithmetic expressions of the catalogue sources: numbers, names, + - * /, parentheses and
// round(x, n). Evaluated exactly with Rational.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rational.h"

namespace catalogue {

using Variables = std::map<std::string, Rational, std::less<>>;

class Expression {
 public:
  Expression() = default;

  // Parses text; returns false with a message in error (out untouched) on a syntax error.
  [[nodiscard]] static bool Parse(std::string_view text, Expression* out, std::string* error);

  // Evaluates with the given variables. Throws ArithmeticError on overflow or division by zero
  // and std::invalid_argument naming an unknown variable.
  Rational Evaluate(const Variables& vars) const;

  // Names the expression reads, in order of first use.
  const std::vector<std::string>& Names() const { return names_; }
  const std::string& Text() const { return text_; }

  struct Node;

 private:
  std::shared_ptr<const Node> root_;  // immutable once parsed, so copies share it
  std::vector<std::string> names_;
  std::string text_;
};

}  // namespace catalogue
