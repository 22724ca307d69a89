// The source format is described in catalogue/README.md. Reading is in two steps: the lines of
// every file become table definitions (syntax errors stop at the line), then each definition is
// evaluated row by row into a Table (value errors stop at the row or printed line at fault).
#include "catalogue_sources.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "expression.h"
#include "kvplat/utf.h"
#include "lookup_layout.h"
#include "rational.h"

namespace catalogue {

namespace {

// Name of the generated table listing groups and categories; Table refuses it as a source table
// name.
constexpr const char* kMetadataTable = "元信息";
// Where each category's numbers come from; not listed in the metadata table, so the tree skips it.
constexpr const char* kProvenanceTable = "出处";
// Joins the parts of an input value: "40×4" under a column bound to "b×t" sets b to 40 and t to 4.
constexpr const char* kTimes = "×";
// Both limits count decoded characters, not bytes: a two-byte UTF-8 character counts once.
constexpr size_t kMaxTextChars = 255;
constexpr size_t kMaxNameChars = 64;

// Every reading and checking error is thrown as this; LoadCatalogue catches it and hands its text
// back as the error.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Where {
  std::string file;
  int line = 0;
  // Gives "file:line: " so a message reads like "a.txt:12: bad name".
  std::string Prefix() const { return file + ":" + std::to_string(line) + ": "; }
};

[[noreturn]] void Fail(const Where& at, const std::string& what) { throw SourceError(at.Prefix() + what); }

// 10^e as a fraction (e may be negative).
Rational PowerOfTen(int e) {
  Rational p(1);
  // Repeated multiplication keeps the value an exact fraction; e = -2 gives 1/100.
  for (int i = 0; i < (e < 0 ? -e : e); ++i) p = p * Rational(10);
  return e < 0 ? Rational(1) / p : p;
}

struct Decimals {
  int normal = 0;
  int belowOne = -1;    // places used when the magnitude is below 1; -1: same as normal
  int significant = 0;  // > 0: that many significant figures instead of fixed places
  std::string Format(const Rational& v) const {
    if (significant > 0) return FormatSignificant(v);
    // belowOne applies only under magnitude 1: with normal 2 and belowOne 3, 0.1234 gets three
    // places and 12.345 gets two.
    if (belowOne >= 0 && v.Abs() < Rational(1)) return v.ToFixed(belowOne);
    return v.ToFixed(normal);
  }

 private:
  // Rounded (ties to even) to `significant` figures; whole numbers with more digits keep them all.
  std::string FormatSignificant(const Rational& v) const {
    Rational a = v.Abs();
    // Zero has no exponent, so it simply gets significant - 1 places: with 3 figures, two places.
    if (a.IsZero()) return v.ToFixed(significant - 1);
    int e = 0;  // 10^e <= a < 10^(e+1)
    while (!(a < PowerOfTen(e + 1))) ++e;
    while (a < PowerOfTen(e)) --e;
    // 0.0456 to 3 figures: e = -2, places = 3 - 1 + 2 = 4, keeping 456; 1234 to 3 figures: e = 3,
    // places clamps to 0 and all four digits stay.
    int places = std::max(0, significant - 1 - e);
    // Rounding up may reach the next power of ten (9.996 -> 10.00): one place fewer then.
    if (places > 0 && !(v.RoundHalfEven(places).Abs() < PowerOfTen(e + 1))) --places;
    return v.ToFixed(places);
  }
};

struct ColumnDef {
  // input values come from the row's words, show and calc from expressions, and thickness columns
  // one per heading of the 'thickness' line.
  enum Kind { input, show, calc, thickness } kind = input;
  Where at;
  std::string heading;
  std::vector<std::string> bind;  // input: names bound to the parts of the text split at ×
  Expression expr;                // show, calc
  Decimals decimals;              // calc
  // The heading parsed as a positive number; BindRow binds it to the table's thickness name when a
  // cell is evaluated.
  Rational value;                 // thickness
};

struct ParamDef {
  Where at;
  std::string name;
  // Used when a row gives no name=value for this param; without a fallback every row must give
  // one.
  std::optional<Expression> fallback;
};

struct LetDef {
  Where at;
  std::string name;
  Expression expr;
};

struct RowDef {
  Where at;
  std::vector<std::string> inputs;
  std::vector<std::pair<std::string, Expression>> params;
  std::vector<std::string> made;  // matrix: thickness headings present in this row (ranges expanded)
};

struct PrintedDef {
  Where at;
  std::string key, heading, value;
};

struct TableDef {
  Where at;
  std::string name, group;
  std::string standard;
  // Provenance, one line each: the unit of the looked-up value, the formula, the rounding rule and
  // the confidence mark (H, M or L, then the reason when not H).
  std::string unit, formula, rounding, confidence;
  // Unset until the 'layout' line; CheckDefinition fails a table that never sets it, and later
  // code reads it with *.
  std::optional<bool> matrix;
  // Input, show and calc columns in source order, then the thickness columns, since Column refuses
  // any column after 'thickness'.
  std::vector<ColumnDef> columns;
  std::string thicknessName;
  // Evaluated once for each thickness a row lists, giving that row's cell under that heading.
  std::optional<Expression> cell;
  Decimals cellDecimals;
  Where cellAt;
  std::vector<ParamDef> params;
  std::vector<LetDef> lets;
  std::vector<RowDef> rows;
  // Values copied from a printed source that replace computed cells after evaluation.
  std::vector<PrintedDef> printed;
};

struct GroupDef {
  Where at;
  std::string name;
  // Table names in declaration order; LoadCatalogue lists them under the group in the metadata
  // table.
  std::vector<std::string> tables;
};

// ---- text checks ---------------------------------------------------------------------------

// Decodes strict UTF-8; returns the number of characters, or an explanation in why.
std::optional<size_t> CountUcs2(const std::string& s, std::string* why) {
  size_t count = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    // A length of 0 is taken as invalid UTF-8 at i; otherwise it is the byte length of the
    // character decoded into cp.
    size_t len = kvplat::DecodeUtf8(s, i, &cp);
    if (len == 0) {
      *why = "is not valid UTF-8";
      return std::nullopt;
    }
    // Only characters that fit one 16-bit unit are accepted; anything above 0xFFFF fails with its
    // code point in hexadecimal.
    if (cp > 0xFFFF) {
      *why = "holds a character outside UCS-2 (U+" + [&] {
        std::ostringstream o;
        o << std::hex << std::uppercase << static_cast<unsigned>(cp);
        return o.str();
      }() + ")";
      return std::nullopt;
    }
    // Below 0x20 includes tab, CR and LF, so no value can hold one.
    if (cp < 0x20 || cp == 0x7F) {
      *why = "holds a control character";
      return std::nullopt;
    }
    ++count;
    i += len;
  }
  return count;
}

void CheckValue(const Where& at, const std::string& what, const std::string& s) {
  std::string why;
  auto n = CountUcs2(s, &why);
  if (!n) Fail(at, what + " \"" + s + "\" " + why);
  // The limit matches the 255-character text columns Evaluate declares.
  if (*n > kMaxTextChars)
    Fail(at, what + " is " + std::to_string(*n) + " characters long; a text field holds at most " +
                 std::to_string(kMaxTextChars));
}

void CheckName(const Where& at, const std::string& what, const std::string& s) {
  std::string why;
  auto n = CountUcs2(s, &why);
  if (!n) Fail(at, what + " \"" + s + "\" " + why);
  // An empty name fails here as zero characters long.
  if (*n == 0 || *n > kMaxNameChars)
    Fail(at, what + " must be 1 to " + std::to_string(kMaxNameChars) + " characters long");
  // Names holding any of these five characters are refused even when their length is fine.
  if (s.find_first_of(".!`[]") != std::string::npos)
    Fail(at, what + " \"" + s + "\" may not contain . ! ` [ or ]");
}

bool IsIdentifier(const std::string& s) {
  // Letters, digits and underscores, not starting with a digit: "b_2" passes, "2b" and "a-b" fail.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Always returns at least one part: "a" gives {"a"}, "a×" gives {"a", ""}, "" gives {""}.
std::vector<std::string> SplitOn(const std::string& s, const std::string& sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    // When p is npos the length wraps to a huge value, and substr takes the rest of the string.
    parts.push_back(s.substr(start, p - start));
    if (p == std::string::npos) return parts;
    start = p + sep.size();
  }
}

// ---- reading the lines ---------------------------------------------------------------------

struct Line {
  Where at;
  std::string text;
  std::vector<std::string> words;
  // Rest slices from these offsets, so an expression keeps its inner spacing.
  std::vector<size_t> starts;  // byte offset of each word in text

  // The text from word i to the end of the line.
  std::string Rest(size_t i) const { return i < words.size() ? text.substr(starts[i]) : ""; }
};

// Splits on blanks and tabs only; quotes mean nothing, so no word ever holds a space.
Line Tokenize(const Where& at, const std::string& text) {
  Line l{at, text, {}, {}};
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    l.words.push_back(text.substr(start, i - start));
    l.starts.push_back(start);
  }
  return l;
}

Expression ParseExpr(const Where& at, const std::string& text) {
  // Empty text fails here before the parser is called.
  if (text.empty()) Fail(at, "expression expected");
  Expression e;
  std::string error;
  if (!Expression::Parse(text, &e, &error)) Fail(at, "bad expression \"" + text + "\": " + error);
  return e;
}

Decimals ParseDecimals(const Where& at, const std::string& w) {
  // Accepts a single digit 0 to 6; anything else fails with the full usage text.
  auto digit = [&](const std::string& s) {
    if (s.size() != 1 || s[0] < '0' || s[0] > '6')
      Fail(at, "decimal places \"" + w + "\" must be N or N:M with digits 0 to 6, or Ns (N from 1 to 6)");
    return s[0] - '0';
  };
  Decimals d;
  // "3s" means three significant figures; digit("x") always fails, so "0s" gets the same usage
  // message.
  if (w.size() == 2 && w[1] == 's') {
    d.significant = digit(w.substr(0, 1));
    if (d.significant == 0) digit("x");
    return d;
  }
  // "2" gives 2 places, "2:3" gives 2 places and 3 below one, and "2:3:4" has three parts and
  // fails.
  auto parts = SplitOn(w, ":");
  if (parts.size() > 2) digit("x");
  d.normal = digit(parts[0]);
  if (parts.size() == 2) d.belowOne = digit(parts[1]);
  return d;
}

void Need(const Line& l, size_t minWords, const char* usage) {
  if (l.words.size() < minWords) Fail(l.at, std::string("usage: ") + usage);
}

class Reader {
 public:
  // Deques keep group_ and table_ valid while definitions are appended.
  std::deque<GroupDef> groups;
  std::deque<TableDef> tables;

  void ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string file = path.string();
    if (!in) throw SourceError(file + ": cannot be read");
    // Each file starts outside any group, so its first table needs a 'group' line in that file.
    group_ = nullptr;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
      ++lineNo;
      if (lineNo == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
      // Dropping a trailing CR makes files with CRLF line ends read like LF files.
      if (!text.empty() && text.back() == '\r') text.pop_back();
      Line l = Tokenize(Where{file, lineNo}, text);
      // Only a # at the start of the first word makes a comment line; a # later in the line is
      // kept.
      if (l.words.empty() || l.words[0][0] == '#') continue;
      Directive(l);
    }
    // getline stops on end of file as well as on errors; only bad() marks a real read failure.
    if (in.bad()) throw SourceError(file + ": read error");
  }

 private:
  TableDef& Current(const Line& l) {
    if (!table_) Fail(l.at, "'" + l.words[0] + "' outside a table (a 'table' line comes first)");
    return *table_;
  }

  void Directive(const Line& l) {
    const std::string& d = l.words[0];
    // group and table open new definitions; every other line applies to the table opened last,
    // failing when there is none.
    if (d == "group") return Group(l);
    if (d == "table") return Table(l);
    TableDef& t = Current(l);
    if (d == "standard") {
      Provenance(t, l, t.standard, "standard <standard and edition>");
    } else if (d == "unit") {
      Provenance(t, l, t.unit, "unit <unit of the looked-up value>");
    } else if (d == "formula") {
      Provenance(t, l, t.formula, "formula <formula in words and symbols>");
    } else if (d == "rounding") {
      Provenance(t, l, t.rounding, "rounding <rounding rule>");
    } else if (d == "confidence") {
      Provenance(t, l, t.confidence, "confidence H|M|L[:] [<reason>]");
      // Provenance has already required a second word, so words[1] exists here.
      std::string mark = l.words[1];
      // "L:" and "L" give the same mark.
      if (mark.size() == 2 && mark[1] == ':') mark.pop_back();  // "L: reason"
      if (mark != "H" && mark != "M" && mark != "L")
        Fail(l.at, "confidence starts with H, M or L, not \"" + l.words[1] + "\"");
      // An H mark may stand alone; M and L need at least one more word as the reason.
      if (mark != "H" && l.words.size() < 3)
        Fail(l.at, "confidence " + mark + " needs a reason after the mark");
    } else if (d == "layout") {
      if (l.words.size() != 2 || (l.words[1] != "matrix" && l.words[1] != "rows"))
        Fail(l.at, "usage: layout matrix|rows");
      // A set optional means a 'layout' line was already read for this table.
      if (t.matrix) Fail(l.at, "second 'layout' line in table " + t.name);
      t.matrix = l.words[1] == "matrix";
    } else if (d == "column") {
      Column(t, l);
    } else if (d == "thickness") {
      Need(l, 3, "thickness <name> <heading> <heading> ...");
      if (!t.thicknessName.empty()) Fail(l.at, "second 'thickness' line in table " + t.name);
      if (!IsIdentifier(l.words[1])) Fail(l.at, "bad name \"" + l.words[1] + "\"");
      t.thicknessName = l.words[1];
      for (size_t i = 2; i < l.words.size(); ++i) {
        ColumnDef c;
        c.kind = ColumnDef::thickness;
        c.at = l.at;
        c.heading = l.words[i];
        // The heading must parse and be above zero, so "0" and "-1" fail.
        if (!Rational::Parse(c.heading, &c.value) || c.value.IsNegative() || c.value.IsZero())
          Fail(l.at, "thickness \"" + c.heading + "\" is not a positive number");
        t.columns.push_back(std::move(c));
      }
    } else if (d == "cell") {
      Need(l, 3, "cell <decimals> <expression>");
      if (t.cell) Fail(l.at, "second 'cell' line in table " + t.name);
      t.cellDecimals = ParseDecimals(l.at, l.words[1]);
      // Rest(2) takes everything after the decimals with its spacing, e.g. "cell 2 b * t / 2"
      // gives "b * t / 2".
      t.cell = ParseExpr(l.at, l.Rest(2));
      t.cellAt = l.at;
    } else if (d == "param") {
      Need(l, 2, "param <name> [= <expression>]");
      ParamDef p{l.at, l.words[1], std::nullopt};
      if (!IsIdentifier(p.name)) Fail(l.at, "bad name \"" + p.name + "\"");
      if (l.words.size() > 2) {
        // After the name only "= expression" with something after the = is accepted.
        if (l.words[2] != "=" || l.words.size() < 4) Fail(l.at, "usage: param <name> [= <expression>]");
        p.fallback = ParseExpr(l.at, l.Rest(3));
      }
      t.params.push_back(std::move(p));
    } else if (d == "let") {
      if (l.words.size() < 4 || l.words[2] != "=") Fail(l.at, "usage: let <name> = <expression>");
      if (!IsIdentifier(l.words[1])) Fail(l.at, "bad name \"" + l.words[1] + "\"");
      t.lets.push_back(LetDef{l.at, l.words[1], ParseExpr(l.at, l.Rest(3))});
    } else if (d == "row") {
      Row(t, l);
    } else if (d == "rows-from") {
      RowsFrom(t, l);
    } else if (d == "printed") {
      if (l.words.size() != 4) Fail(l.at, "usage: printed <key> <heading> <value>");
      Rational v;
      // The value must parse, but its text is kept as written, so it replaces the cell exactly as
      // given.
      if (!Rational::Parse(l.words[3], &v))
        Fail(l.at, "printed value \"" + l.words[3] + "\" is not a number");
      t.printed.push_back(PrintedDef{l.at, l.words[1], l.words[2], l.words[3]});
    } else {
      Fail(l.at, "unknown line '" + d + "'");
    }
  }

  // A provenance line: its text is stored in the provenance table, once per table.
  static void Provenance(const TableDef& t, const Line& l, std::string& field, const char* usage) {
    Need(l, 2, usage);
    if (!field.empty()) Fail(l.at, "second '" + l.words[0] + "' line in table " + t.name);
    field = l.Rest(1);
    // Trims trailing blanks and tabs; Rest starts at a word, so there are no leading ones.
    field.erase(field.find_last_not_of(" \t") + 1);
    CheckValue(l.at, l.words[0], field);
  }

  void Group(const Line& l) {
    Need(l, 2, "group <name>");
    std::string name = l.Rest(1);
    CheckValue(l.at, "group name", name);
    std::string why;
    // The viewer takes a one-character "parent" for a group row; a category row carries its
    // group's name there, so a one-character group name would turn its categories into groups.
    if (CountUcs2(name, &why).value_or(0) < 2) Fail(l.at, "a group name needs at least 2 characters");
    for (const auto& g : groups)
      if (g.name == name) Fail(l.at, "group \"" + name + "\" already declared at " + g.at.Prefix() + "");
    groups.push_back(GroupDef{l.at, name, {}});
    // group_ stays valid as more groups are added because push_back on a deque does not move
    // existing elements.
    group_ = &groups.back();
    // A new group ends the table that was being defined, so following lines need a new 'table'
    // line.
    table_ = nullptr;
  }

  void Table(const Line& l) {
    if (l.words.size() != 2) Fail(l.at, "usage: table <name>");
    if (!group_) Fail(l.at, "table outside a group (a 'group' line comes first in each file)");
    const std::string& name = l.words[1];
    CheckName(l.at, "table name", name);
    if (name == kMetadataTable) Fail(l.at, "table name \"" + name + "\" is the metadata table's");
    if (name == kProvenanceTable) Fail(l.at, "table name \"" + name + "\" is the provenance table's");
    // Table names are unique across every file and group, not only within one group.
    for (const auto& t : tables)
      if (t.name == name)
        Fail(l.at, "duplicate table name \"" + name + "\" (first defined at " + t.at.file + ":" +
                       std::to_string(t.at.line) + ")");
    tables.push_back(TableDef{});
    table_ = &tables.back();
    table_->at = l.at;
    table_->name = name;
    table_->group = group_->name;
    group_->tables.push_back(name);
  }

  void Column(TableDef& t, const Line& l) {
    Need(l, 3,
         "column <heading> input [<name>[×<name>...]] | show <expression> | calc <decimals> <expression>");
    if (!t.thicknessName.empty()) Fail(l.at, "'column' after 'thickness': thickness columns come last");
    ColumnDef c;
    c.at = l.at;
    c.heading = l.words[1];
    CheckValue(l.at, "heading", c.heading);
    const std::string& kind = l.words[2];
    if (kind == "input") {
      if (l.words.size() > 4) Fail(l.at, "usage: column <heading> input [<name>[×<name>...]]");
      c.kind = ColumnDef::input;
      if (l.words.size() == 4) {
        // The word splits at × into names, each an identifier: "b×t" binds b and t to the two
        // parts of this column's values.
        c.bind = SplitOn(l.words[3], kTimes);
        for (const auto& n : c.bind)
          if (!IsIdentifier(n)) Fail(l.at, "bad name \"" + n + "\" in \"" + l.words[3] + "\"");
      }
    } else if (kind == "show") {
      Need(l, 4, "column <heading> show <expression>");
      c.kind = ColumnDef::show;
      c.expr = ParseExpr(l.at, l.Rest(3));
    } else if (kind == "calc") {
      Need(l, 5, "column <heading> calc <decimals> <expression>");
      c.kind = ColumnDef::calc;
      c.decimals = ParseDecimals(l.at, l.words[3]);
      c.expr = ParseExpr(l.at, l.Rest(4));
    } else {
      Fail(l.at, "column kind must be input, show or calc, not \"" + kind + "\"");
    }
    t.columns.push_back(std::move(c));
  }

  void Row(TableDef& t, const Line& l) {
    RowDef r;
    r.at = l.at;
    size_t i = 1;
    // Words up to ':' are inputs, then name=value settings; an input after a setting fails.
    for (; i < l.words.size() && l.words[i] != ":"; ++i) {
      const std::string& w = l.words[i];
      size_t eq = w.find('=');
      // A word counts as a setting only when the text before '=' is an identifier, so "1=2" stays
      // an input.
      if (eq != std::string::npos && eq > 0 && IsIdentifier(w.substr(0, eq))) {
        r.params.emplace_back(w.substr(0, eq), ParseExpr(l.at, w.substr(eq + 1)));
      } else {
        if (!r.params.empty()) Fail(l.at, "value \"" + w + "\" after the name=value settings");
        r.inputs.push_back(w);
      }
    }
    if (i < l.words.size()) {
      // value_or(false) makes a row with ':' before any 'layout' line fail as if the table were
      // not a matrix.
      if (!t.matrix.value_or(false) || t.thicknessName.empty())
        Fail(l.at, "': thicknesses' needs a matrix table with its 'thickness' line before the rows");
      size_t first = 0;
      while (first < t.columns.size() && t.columns[first].kind != ColumnDef::thickness) ++first;
      auto find = [&](const std::string& h) {
        for (size_t k = first; k < t.columns.size(); ++k)
          if (t.columns[k].heading == h) return k;
        // Fail throws, so find only ever returns an index it matched.
        Fail(l.at, "thickness \"" + h + "\" is not among the table's thickness headings");
      };
      for (++i; i < l.words.size(); ++i) {
        const std::string& w = l.words[i];
        size_t dots = w.find("..");
        if (dots != std::string::npos) {
          // "3..5" takes every thickness heading from 3 to 5 in column order, including ones
          // between that are not named.
          size_t a = find(w.substr(0, dots)), b = find(w.substr(dots + 2));
          if (b < a) Fail(l.at, "range \"" + w + "\" runs backwards");
          for (size_t k = a; k <= b; ++k) r.made.push_back(t.columns[k].heading);
        } else {
          r.made.push_back(t.columns[find(w)].heading);
        }
      }
      // A sorted copy finds repeats, including those from overlapping ranges, while made keeps the
      // listed order.
      std::vector<std::string> sorted = r.made;
      std::sort(sorted.begin(), sorted.end());
      if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        Fail(l.at, "a thickness is listed twice");
      if (r.made.empty()) Fail(l.at, "no thickness after ':'");
    }
    t.rows.push_back(std::move(r));
  }

  // rows-from <table> [<first key>..<last key>]: the rows of an earlier table (all, or the run
  // from one key to another), for tables that share their sections and differ in the formula.
  void RowsFrom(TableDef& t, const Line& l) {
    if (l.words.size() != 2 && l.words.size() != 3) Fail(l.at, "usage: rows-from <table> [<key>..<key>]");
    const TableDef* from = nullptr;
    for (const auto& o : tables)
      if (o.name == l.words[1] && &o != &t) from = &o;
    if (!from) Fail(l.at, "no earlier table \"" + l.words[1] + "\"");
    // last is one past the end, so without a range every row is copied.
    size_t first = 0, last = from->rows.size();
    if (l.words.size() == 3) {
      const std::string& range = l.words[2];
      size_t dots = range.find("..");
      if (dots == std::string::npos) Fail(l.at, "key range \"" + range + "\" reads <key>..<key>");
      auto index = [&](const std::string& key) {
        for (size_t i = 0; i < from->rows.size(); ++i)
          if (!from->rows[i].inputs.empty() && from->rows[i].inputs[0] == key) return i;
        Fail(l.at, "no row with key \"" + key + "\" in table " + from->name);
      };
      first = index(range.substr(0, dots));
      // The +1 includes the row of the last key, so "a..a" copies one row.
      last = index(range.substr(dots + 2)) + 1;
      if (last <= first) Fail(l.at, "key range \"" + range + "\" runs backwards");
    }
    // Copied rows keep their own Where, so later errors in them point at the source table's row
    // lines.
    for (size_t i = first; i < last; ++i) t.rows.push_back(from->rows[i]);
  }

  GroupDef* group_ = nullptr;
  TableDef* table_ = nullptr;
};

// ---- checking and evaluating a table -------------------------------------------------------

void CheckDefinition(const TableDef& t) {
  if (t.standard.empty()) Fail(t.at, "table " + t.name + " names no standard ('standard' line)");
  if (!t.matrix) Fail(t.at, "table " + t.name + " has no 'layout' line");
  if (t.columns.empty()) Fail(t.at, "table " + t.name + " has no columns");
  // The key column must be an input, since row keys are read from the first input.
  if (t.columns[0].kind != ColumnDef::input)
    Fail(t.columns[0].at, "the first column holds the keys and must be an input column");
  std::set<std::string> seen;
  for (const auto& c : t.columns)
    if (!seen.insert(c.heading).second) Fail(c.at, "heading \"" + c.heading + "\" appears twice");
  std::set<std::string> names;
  auto declare = [&](const Where& at, const std::string& n) {
    // round is refused as a name so it cannot shadow the rounding function in expressions.
    if (n == "round") Fail(at, "\"round\" is the rounding function, not a name");
    // Bound names, the thickness name, params and lets share one set, so no name may be declared
    // twice across them.
    if (!names.insert(n).second) Fail(at, "name \"" + n + "\" is declared twice");
  };
  for (const auto& c : t.columns)
    for (const auto& n : c.bind) declare(c.at, n);
  if (!t.thicknessName.empty()) declare(t.at, t.thicknessName);
  for (const auto& p : t.params) declare(p.at, p.name);
  for (const auto& l : t.lets) declare(l.at, l.name);

  const std::string& key = t.columns[0].heading;
  if (*t.matrix) {
    size_t slash = key.find('\\');
    // The key heading must read "key\other" with text on both sides of the backslash, e.g. "a\t".
    if (slash == std::string::npos || slash == 0 || slash + 1 == key.size())
      Fail(t.columns[0].at, "a matrix table's key heading reads \"key\\other\", not \"" + key + "\"");
    if (t.thicknessName.empty()) Fail(t.at, "matrix table " + t.name + " has no 'thickness' line");
    // A matrix table with no rows may leave out the 'cell' line.
    if (!t.cell && !t.rows.empty()) Fail(t.at, "matrix table " + t.name + " has no 'cell' line");
    for (size_t k = 1; k < t.columns.size(); ++k) {
      const auto& c = t.columns[k];
      if (c.kind == ColumnDef::thickness) {
        if (IsDimensionHeading(c.heading)) Fail(c.at, "thickness heading is a dimension heading");
      } else if (!IsDimensionHeading(c.heading)) {
        Fail(c.at,
             "a matrix table carries only dimension columns (短节距(mm), 长节距(mm), 长边宽(mm), "
             "短边宽(mm), 长边外径(mm), 短边外径(mm), 长轴外径(mm), 短轴外径(mm), 边宽(mm)) "
             "before its thickness columns, not \"" +
                 c.heading + "\"");
      }
    }
  } else {
    if (!t.thicknessName.empty() || t.cell) Fail(t.at, "'thickness' and 'cell' belong to matrix tables");
  }

  // The viewer's lookup layout for this name; plain means the viewer has no special lookup for it.
  const LookupLayout layout = LookupLayoutOf(t.name);
  const bool matrix = layout.shape == LookupShape::matrix;
  if (layout.shape != LookupShape::plain) {
    if (matrix != *t.matrix)
      Fail(t.at, "the viewer shows " + t.name + " as a " + (matrix ? "matrix" : "row") +
                     " table; its layout must be " + (matrix ? "matrix" : "rows"));
    if (matrix) {
      // The part after the backslash must match the thickness heading the viewer expects.
      std::string other = key.substr(key.find('\\') + 1);
      if (other != layout.thickness)
        Fail(t.columns[0].at,
             "the key heading of " + t.name + " ends in \"\\" + std::string(layout.thickness) + "\"");
    } else if (t.columns.size() < 2 || t.columns[1].heading != layout.result) {
      Fail(t.at, "the second column of " + t.name + " must be headed \"" + std::string(layout.result) +
                     "\" for the viewer's lookup");
    }
    // Known categories stop here; only plain ones reach the check below.
    return;
  }
  // A category the viewer shows plainly must be a row table.
  if (*t.matrix)
    Fail(t.at, "the viewer shows only the categories it knows as matrix tables; " + t.name +
                   " must use layout rows");
}

std::string Plain(const Where& at, const Rational& v, const std::string& what) {
  std::string s;
  // show columns print exact decimals; a value like 1/3 has no finite form and fails.
  if (!v.ToPlain(&s)) Fail(at, what + " " + v.ToFraction() + " has no finite decimal form");
  return s;
}

// Binds the row's inputs, then (when thickness is given) the thickness, the params and the lets.
// Without a thickness, params and lets that need it are left unbound (row-level columns of a
// matrix table cannot use them).
Variables BindRow(const TableDef& t, const RowDef& r, const ColumnDef* thickness) {
  Variables vars;
  size_t input = 0;
  for (const auto& c : t.columns) {
    if (c.kind != ColumnDef::input) continue;
    // Inputs pair with input columns in order; Evaluate has checked the count first.
    const std::string& text = r.inputs[input++];
    if (c.bind.empty()) continue;
    auto parts = SplitOn(text, kTimes);
    if (parts.size() != c.bind.size())
      Fail(r.at, "\"" + text + "\" under " + c.heading + " should have " + std::to_string(c.bind.size()) +
                     " part(s) joined by ×");
    for (size_t k = 0; k < parts.size(); ++k) {
      Rational v;
      if (!Rational::Parse(parts[k], &v))
        Fail(r.at, "\"" + parts[k] + "\" under " + c.heading + " is not a number");
      vars[c.bind[k]] = v;
    }
  }
  if (thickness) vars[t.thicknessName] = thickness->value;
  auto eval = [&](const Where& at, const Expression& e, const std::string& name) {
    try {
      vars[name] = e.Evaluate(vars);
    } catch (const std::invalid_argument& ex) {
      if (thickness) Fail(at, name + ": " + ex.what());
    } catch (const ArithmeticError& ex) {
      // Arithmetic errors fail the row whether or not a thickness is bound.
      Fail(at, name + ": " + ex.what());
    }
  };
  for (const auto& p : t.params) {
    auto given =
        std::find_if(r.params.begin(), r.params.end(), [&](const auto& kv) { return kv.first == p.name; });
    // The row's own value takes precedence over the param's fallback.
    if (given != r.params.end())
      eval(r.at, given->second, p.name);
    else if (p.fallback)
      eval(r.at, *p.fallback, p.name);
    else
      Fail(r.at, "row gives no value for " + p.name);
  }
  // Lets run after every param, in declaration order, so a let may use params and earlier lets.
  for (const auto& l : t.lets) eval(r.at, l.expr, l.name);
  return vars;
}

std::string FormatAt(const Where& at, const Decimals& d, const Rational& v, const std::string& what) {
  try {
    return d.Format(v);
  } catch (const ArithmeticError& ex) {
    Fail(at, what + ": " + ex.what());
  }
}

Rational EvalAt(const Where& at, const Expression& e, const Variables& vars, const std::string& what) {
  try {
    return e.Evaluate(vars);
  } catch (const std::exception& ex) {
    Fail(at, what + ": " + ex.what());
  }
}

catalogue::Table Evaluate(const TableDef& t) {
  catalogue::Table out;
  out.name = t.name;
  size_t n = t.columns.size();
  // Stored columns are named "ID", "1", "2" and so on; the real headings sit in the first row.
  out.columns.push_back(Column{"ID", ColumnType::long_integer, 0});
  for (size_t k = 1; k <= n; ++k) out.columns.push_back(Column{std::to_string(k), ColumnType::text, 255});

  std::vector<std::optional<std::string>> heading(n + 1);
  // The heading row takes ID 1, so data rows are numbered from 2.
  heading[0] = "1";
  for (size_t k = 0; k < n; ++k) heading[k + 1] = t.columns[k].heading;
  out.rows.push_back(std::move(heading));

  size_t inputs = std::count_if(t.columns.begin(), t.columns.end(),
                                [](const ColumnDef& c) { return c.kind == ColumnDef::input; });
  std::map<std::string, size_t> rowOfKey;
  for (const auto& r : t.rows) {
    for (const auto& given : r.params) {
      const std::string& name = given.first;
      if (std::none_of(t.params.begin(), t.params.end(), [&](const ParamDef& p) { return p.name == name; }))
        Fail(r.at, "\"" + name + "\" is not a param of table " + t.name);
    }
    if (r.inputs.size() != inputs)
      Fail(r.at, "row has " + std::to_string(r.inputs.size()) + " value(s); table " + t.name + " expects " +
                     std::to_string(inputs));
    if (*t.matrix && r.made.empty()) Fail(r.at, "matrix row lists no thicknesses (': 3 4 5')");
    // Maps each key to its index in out.rows (the heading row is index 0), used later by printed
    // values.
    if (!rowOfKey.emplace(r.inputs[0], out.rows.size()).second)
      Fail(r.at, "key \"" + r.inputs[0] + "\" appears twice in table " + t.name);

    std::vector<std::optional<std::string>> row(n + 1);
    // The first data row is at index 1 and gets ID "2", one more than its index.
    row[0] = std::to_string(out.rows.size() + 1);
    // Bound without a thickness for the row-level show and calc columns.
    Variables vars = BindRow(t, r, nullptr);
    size_t input = 0;
    for (size_t k = 0; k < n; ++k) {
      const auto& c = t.columns[k];
      switch (c.kind) {
        case ColumnDef::input: row[k + 1] = r.inputs[input++]; break;
        case ColumnDef::show:
          row[k + 1] = Plain(r.at, EvalAt(r.at, c.expr, vars, c.heading), c.heading);
          break;
        case ColumnDef::calc:
          row[k + 1] = FormatAt(r.at, c.decimals, EvalAt(r.at, c.expr, vars, c.heading), c.heading);
          break;
        // Thickness cells are filled below; those not listed in made stay empty.
        case ColumnDef::thickness: break;
      }
    }
    for (const std::string& h : r.made) {
      // Rows copied with rows-from name their thicknesses by heading; this table must have them.
      size_t k = 0;
      while (k < n && !(t.columns[k].kind == ColumnDef::thickness && t.columns[k].heading == h)) ++k;
      if (k == n)
        Fail(r.at, "thickness \"" + h + "\" is not among the thickness headings of table " + t.name);
      // Params and lets are bound again for each thickness, since they may depend on it.
      Variables cv = BindRow(t, r, &t.columns[k]);
      Rational v = EvalAt(r.at, *t.cell, cv, "cell " + r.inputs[0] + " / " + t.columns[k].heading);
      // Every computed cell must be above zero; the fixed four-place value goes into the message.
      if (v.IsNegative() || v.IsZero())
        Fail(r.at, "cell " + r.inputs[0] + " / " + t.columns[k].heading + " is not positive (" +
                       v.ToFixed(4) + ")");
      row[k + 1] = FormatAt(r.at, t.cellDecimals, v, "cell " + r.inputs[0] + " / " + t.columns[k].heading);
    }
    // Filled cells are checked for UCS-2 text and the 255-character limit; empty cells are
    // skipped.
    for (size_t k = 1; k <= n; ++k)
      if (row[k]) CheckValue(r.at, "value", *row[k]);
    out.rows.push_back(std::move(row));
  }

  // The viewer's matrix lookup takes the first row whose key contains the chosen key, so a key
  // that contains a later one (as "100" contains "10") must come after it.
  if (*t.matrix) {
    // With rows "100" then "10", "100" contains "10", so the check fails at row "10"; every pair
    // of rows is compared.
    for (size_t r = 0; r < t.rows.size(); ++r)
      for (size_t e = 0; e < r; ++e)
        if (t.rows[e].inputs[0].find(t.rows[r].inputs[0]) != std::string::npos)
          Fail(t.rows[r].at, "key \"" + t.rows[r].inputs[0] + "\" would be found in the earlier row \"" +
                                 t.rows[e].inputs[0] + "\" by the viewer's lookup; list it first");
  }

  for (const auto& p : t.printed) {
    auto it = rowOfKey.find(p.key);
    if (it == rowOfKey.end()) Fail(p.at, "no row with key \"" + p.key + "\" in table " + t.name);
    size_t col = 0;
    // Only calc and thickness columns can take a printed value; with repeated headings the last
    // match wins.
    for (size_t k = 0; k < n; ++k)
      if (t.columns[k].heading == p.heading &&
          (t.columns[k].kind == ColumnDef::calc || t.columns[k].kind == ColumnDef::thickness))
        col = k + 1;
    // col 0 is the ID column, so it marks that no computed column was found.
    if (col == 0) Fail(p.at, "no computed column \"" + p.heading + "\" in table " + t.name);
    auto& cell = out.rows[it->second][col];
    // An empty thickness cell, one the row does not list, cannot be replaced.
    if (!cell)
      Fail(p.at,
           "cell " + p.key + " / " + p.heading + " is empty; a printed value only replaces a computed one");
    if (*cell == p.value)
      Fail(p.at, "printed value equals the computed one (" + p.value + "); drop the line");
    cell = p.value;
  }
  return out;
}

// One row per category, in the order of the tree. Checked after the tables themselves, so that a
// table's own errors are reported first.
catalogue::Table ProvenanceTable(const std::deque<TableDef>& defs) {
  catalogue::Table out;
  out.name = kProvenanceTable;
  out.columns.push_back(Column{"ID", ColumnType::long_integer, 0});
  for (const char* name : {"category", "standard", "unit", "formula", "rounding", "confidence"})
    out.columns.push_back(Column{name, ColumnType::text, 255});
  for (const auto& t : defs) {
    // standard is checked in CheckDefinition; the other four lines are required here.
    const std::pair<const std::string*, const char*> fields[] = {
        {&t.unit, "unit"}, {&t.formula, "formula"}, {&t.rounding, "rounding"}, {&t.confidence, "confidence"}};
    for (const auto& [value, line] : fields)
      if (value->empty())
        Fail(t.at, "table " + t.name + " has no '" + line +
                       "' line (every category states the standard, unit, formula, rounding and confidence "
                       "of its values)");
    // No heading row here, so IDs start at 1.
    out.rows.push_back({std::to_string(out.rows.size() + 1), t.name, t.standard, t.unit, t.formula,
                        t.rounding, t.confidence});
  }
  return out;
}

}  // namespace

bool LoadCatalogue(const std::string& sourceDir, std::vector<Table>& tables, std::string& error) {
  try {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overloads put a missing or unreadable folder into ec instead of throwing.
    for (fs::directory_iterator it(sourceDir, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".txt" && it->is_regular_file()) files.push_back(it->path());
    if (ec) throw SourceError(sourceDir + ": " + ec.message());
    if (files.empty()) throw SourceError(sourceDir + ": no source files (*.txt)");
    // Sorted paths fix the order of groups and tables, and with it the metadata IDs.
    std::sort(files.begin(), files.end());

    Reader reader;
    // All files are read before any table is evaluated, so rows-from can name a table from an
    // earlier file.
    for (const auto& f : files) reader.ReadFile(f);

    std::vector<Table> result;
    Table meta;
    meta.name = kMetadataTable;
    meta.columns = {Column{"ID", ColumnType::long_integer, 0}, Column{"parent", ColumnType::text, 255},
                    Column{"name", ColumnType::text, 255}};
    int id = 0;
    for (const auto& g : reader.groups) {
      if (g.tables.empty()) Fail(g.at, "group \"" + g.name + "\" has no tables");
      // Groups get parent "0" and categories their group's name, with IDs counted from 1 across
      // both.
      meta.rows.push_back({std::to_string(++id), "0", g.name});
      for (const auto& name : g.tables) meta.rows.push_back({std::to_string(++id), g.name, name});
    }
    result.push_back(std::move(meta));
    for (const auto& t : reader.tables) {
      // Tables are checked and evaluated in reading order; the first failure stops the whole load.
      CheckDefinition(t);
      result.push_back(Evaluate(t));
    }
    result.push_back(ProvenanceTable(reader.tables));
    // tables is replaced only on success; on failure it keeps its previous contents.
    tables = std::move(result);
    return true;
  } catch (const SourceError& e) {
    error = e.what();
  } catch (const std::exception& e) {
    // Other exceptions, such as from the filesystem or allocation, get a generic prefix.
    error = std::string("catalogue sources: ") + e.what();
  }
  return false;
}

}  // namespace catalogue
