/*
 * Matches a name typed on the command line against a list of known names, and ranks near misses
 * for suggestions. Text is first decoded to code points, so every comparison counts characters
 * rather than bytes. Full-width brackets are then folded to ASCII, and optionally all brackets are
 * dropped. ResolveName tries exact, folded and bracket-free equality in turn and gives up when a
 * form is ambiguous. ClosestNames scores each name by edit distance on the bracket-free form and
 * ranks names that contain the text, or are contained in it, ahead of the rest.
 */
#include "names.h"

#include <algorithm>
#include <cstdint>

namespace steelfolio::cli {
namespace {

// UTF-8 to code points; an invalid byte stands for itself.
std::u32string CodePoints(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the count of continuation bytes, for example 0xE4 gives two; a lone
    // continuation byte (0x80 to 0xBF) gets none and fails the ok test below.
    const int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    bool ok = c < 0x80 || extra > 0;
    for (int k = 1; ok && k <= extra; ++k) {
      // A sequence cut off by the end of text, or broken by a non-continuation byte, is invalid,
      // and only its lead byte is consumed. So "\xE4A" yields U+00E4 and then 'A'. For
      // "\xE4\xB8\xAD", cp goes 0x4, 0x138, then 0x4E2D.
      if (i + static_cast<size_t>(k) >= text.size() ||
          (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if (!ok) {
      out.push_back(c);
      ++i;
    } else {
      out.push_back(cp);
      i += static_cast<size_t>(extra) + 1;
    }
  }
  return out;
}

// Full-width brackets as ASCII ones; with dropBrackets, no brackets at all.
std::u32string Loosen(const std::string& text, bool dropBrackets) {
  std::u32string out;
  for (char32_t c : CodePoints(text)) {
    if (c == U'\uFF08') c = U'(';
    if (c == U'\uFF09') c = U')';
    if (dropBrackets && (c == U'(' || c == U')')) continue;
    out.push_back(c);
  }
  return out;
}

// Levenshtein distance over code points, kept in one row: row[j] is the distance from a's first i
// characters to b's first j, and diagonal saves the previous row's row[j-1] before it is
// overwritten. "abc" against "abd" gives 1.
size_t EditDistance(const std::u32string& a, const std::u32string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
  static const std::string kIdeographicSpace = "\u3000";
  size_t begin = 0, end = text.size();
  // Loops while either end moved, so a mixed run such as tab, ideographic space, blank is removed
  // completely; the three-byte ideographic space is only matched whole.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    if (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
      ++begin;
      trimmed = true;
    } else if (end - begin >= 3 && text.compare(begin, 3, kIdeographicSpace) == 0) {
      begin += 3;
      trimmed = true;
    }
    if (begin < end && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
      --end;
      trimmed = true;
    } else if (end - begin >= 3 && text.compare(end - 3, 3, kIdeographicSpace) == 0) {
      end -= 3;
      trimmed = true;
    }
  }
  return text.substr(begin, end - begin);
}

std::string ResolveName(const std::string& typed, const std::vector<std::string>& names) {
  const std::string text = TrimBlanks(typed);
  // An exact match wins even when a looser form would also fit other names.
  if (std::find(names.begin(), names.end(), text) != names.end()) return text;
  // The first pass only folds brackets, the second removes them. An ambiguous first pass returns
  // "" at once instead of trying the looser pass.
  for (bool drop : {false, true}) {
    const std::u32string wanted = Loosen(text, drop);
    std::string found;
    int hits = 0;
    for (const std::string& name : names) {
      if (Loosen(name, drop) == wanted) {
        found = name;
        ++hits;
      }
    }
    if (hits == 1) return found;
    if (hits > 1) return {};
  }
  return {};
}

std::vector<std::string> ClosestNames(const std::string& text, const std::vector<std::string>& names,
                                      size_t count) {
  const std::u32string wanted = Loosen(TrimBlanks(text), true);
  struct Scored {
    size_t score;
    size_t index;
  };
  std::vector<Scored> scored;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::u32string name = Loosen(names[i], true);
    // An empty text is never related, since every name would contain it.
    const bool related = !wanted.empty() && (name.find(wanted) != std::u32string::npos ||
                                             wanted.find(name) != std::u32string::npos);
    const size_t distance = EditDistance(wanted, name);
    // A name is offered when it shares the text, or when at most half of its characters differ.
    if (!related && distance * 2 > std::max(wanted.size(), name.size())) continue;
    // Adding 1000 ranks every unrelated name after related names whose distance is below 1000.
    scored.push_back({related ? distance : distance + 1000, i});
  }
  // A stable sort keeps the list's own order among equal scores.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.score < b.score; });
  std::vector<std::string> out;
  for (size_t k = 0; k < scored.size() && k < count; ++k) out.push_back(names[scored[k].index]);
  return out;
}

}  // namespace steelfolio::cli
