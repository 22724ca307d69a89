/*
 * Parses arithmetic text into a tree of Node values and evaluates it over exact Rational values.
 * Parser is recursive descent: Sum handles + and -, Product handles * and /, Unary handles a
 * leading minus, and Primary handles numbers, parentheses, round(value, decimals) and names. Each
 * level calls the next, so * binds tighter than +, and operators of equal level group left to
 * right. While parsing, each distinct name is recorded once, in order of first appearance.
 * Expression::Parse turns syntax errors into an error string, and Evaluate walks the tree through
 * Eval, looking names up in the given Variables.
 */
#include "expression.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace catalogue {

struct Expression::Node {
  // Binary kinds use left and right; neg and round use only left, and round also reads decimals.
  enum Kind { number, name, add, sub, mul, div, neg, round } kind = number;
  Rational value;
  std::string ident;
  std::unique_ptr<Node> left, right;
  int decimals = 0;
};

namespace {

using Node = Expression::Node;

class Parser {
 public:
  Parser(std::string_view text, std::vector<std::string>* names) : text_(text), names_(names) {}

  std::unique_ptr<Node> ParseAll() {
    auto n = Sum();
    Skip();
    // Trailing text is rejected. For example, "1 2" parses "1", then stops at the space, so it
    // fails with "unexpected '2' at column 3".
    if (pos_ != text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    return n;
  }

  struct SyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

 private:
  [[noreturn]] void Fail(const std::string& what) {
    // pos_ is zero-based, so the reported column is one-based.
    throw SyntaxError(what + " at column " + std::to_string(pos_ + 1));
  }
  void Skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  static std::unique_ptr<Node> Make(Node::Kind k, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    n->left = std::move(l);
    n->right = std::move(r);
    return n;
  }
  std::unique_ptr<Node> Sum() {
    auto n = Product();
    for (;;) {
      if (Eat('+'))
        n = Make(Node::add, std::move(n), Product());
      else if (Eat('-'))
        n = Make(Node::sub, std::move(n), Product());
      else
        return n;
    }
  }
  std::unique_ptr<Node> Product() {
    auto n = Unary();
    for (;;) {
      if (Eat('*'))
        n = Make(Node::mul, std::move(n), Unary());
      else if (Eat('/'))
        n = Make(Node::div, std::move(n), Unary());
      else
        return n;
    }
  }
  // Nesting is bounded so that hostile input cannot exhaust the stack.
  struct Nest {
    explicit Nest(Parser* p) : p_(p) {
      // Every operand passes through Unary, including parenthesised and negated ones, so this
      // depth limits recursion from both nesting and chains of '-'. The 65th level throws.
      if (++p_->depth_ > kMaxDepth) p_->Fail("expression nested too deeply");
    }
    ~Nest() { --p_->depth_; }
    Parser* p_;
  };
  static constexpr int kMaxDepth = 64;

  std::unique_ptr<Node> Unary() {
    Nest nest(this);
    if (Eat('-')) return Make(Node::neg, Unary(), nullptr);
    return Primary();
  }
  std::unique_ptr<Node> Primary() {
    Skip();
    if (Eat('(')) {
      auto n = Sum();
      if (!Eat(')')) Fail("')' expected");
      return n;
    }
    if (pos_ >= text_.size()) Fail("operand expected");
    char c = text_[pos_];
    // The run of digits and dots is taken greedily, so "1.2.3" is read whole and left to
    // Rational::Parse to reject.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      size_t start = pos_;
      while (pos_ < text_.size() &&
             (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
        ++pos_;
      auto n = std::make_unique<Node>();
      if (!Rational::Parse(text_.substr(start, pos_ - start), &n->value)) {
        // The position is rewound so the error column points at the start of the bad number, not
        // its end.
        pos_ = start;
        Fail("bad number");
      }
      return n;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = pos_;
      while (pos_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        ++pos_;
      std::string ident(text_.substr(start, pos_ - start));
      // "round" is special only when '(' follows. Otherwise it is treated as an ordinary variable
      // name.
      if (ident == "round" && Eat('(')) {
        auto n = Make(Node::round, Sum(), nullptr);
        if (!Eat(',')) Fail("',' expected in round(value, decimals)");
        Skip();
        size_t dstart = pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        // Decimal places must be a literal of one or two digits, so 0 to 99. That range also keeps
        // std::stoi from overflowing.
        if (pos_ == dstart || pos_ - dstart > 2) Fail("decimal places expected");
        n->decimals = std::stoi(std::string(text_.substr(dstart, pos_ - dstart)));
        if (!Eat(')')) Fail("')' expected");
        return n;
      }
      auto n = std::make_unique<Node>();
      n->kind = Node::name;
      n->ident = ident;
      // This linear search keeps the list free of duplicates, so "x*x" records x once.
      if (std::find(names_->begin(), names_->end(), ident) == names_->end()) names_->push_back(ident);
      return n;
    }
    // This is reached when an operand is missing, for example at "*" or ")".
    Fail("operand expected");
  }

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::vector<std::string>* names_;
};

Rational Eval(const Node& n, const Variables& vars) {
  switch (n.kind) {
    case Node::number: return n.value;
    case Node::name: {
      auto it = vars.find(n.ident);
      // An unbound name is reported as an exception at evaluation time, not at parse time.
      if (it == vars.end()) throw std::invalid_argument("unknown name '" + n.ident + "'");
      return it->second;
    }
    case Node::add: return Eval(*n.left, vars) + Eval(*n.right, vars);
    case Node::sub: return Eval(*n.left, vars) - Eval(*n.right, vars);
    case Node::mul: return Eval(*n.left, vars) * Eval(*n.right, vars);
    case Node::div: return Eval(*n.left, vars) / Eval(*n.right, vars);
    case Node::neg: return -Eval(*n.left, vars);
    case Node::round: return Eval(*n.left, vars).RoundHalfEven(n.decimals);
  }
  return Rational();
}

}  // namespace

bool Expression::Parse(std::string_view text, Expression* out, std::string* error) {
  std::vector<std::string> names;
  try {
    Parser p(text, &names);
    auto root = p.ParseAll();
    // out is touched only after a full successful parse. On failure it keeps its previous
    // contents.
    out->root_ = std::move(root);
    out->names_ = std::move(names);
    out->text_ = std::string(text);
    return true;
  } catch (const Parser::SyntaxError& e) {
    *error = e.what();
    return false;
  }
}

Rational Expression::Evaluate(const Variables& vars) const {
  // This guards an Expression that holds no tree.
  if (!root_) throw std::invalid_argument("empty expression");
  return Eval(*root_, vars);
}

}  // namespace catalogue
