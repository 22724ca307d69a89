// Formula text: spacing, substitution by whole tokens, escaping and sequence names.
#include <kvlib/formula.h>

#include <kvlib/string.h>
#include <kvlib/string_object.h>

#include "dbcs.h"

#include <cstring>

namespace {

using KvLib::KString;

// Characters escaped for the engine; the backslash first, so that backslashes inserted for the
// others are not doubled.
constexpr const char kMetaChars[] = "\\+-*?.:|^$[]{}()";
constexpr const char kDelimiters[] = "[^\\w\\d\\.]+";

// Flag bits under which both zero-stripping patterns read as in the plain syntax: case, the
// repeat bit, the m, s and x modifiers (neither pattern holds a blank, '#' or a bare '.'), the
// engine's reporting options and the bits it does not define.
constexpr uint32_t kSameReadingFlags = KREGEX_REPEAT | KREGEX_ICASE | 1u << 10 | 1u << 11 | 1u << 12 |
                                       1u << 13 | 1u << 18 | 1u << 23 | 1u << 24 | 0xFC000000u;

// A decimal run plus one, as text. Leading zeros go (007 -> 8); runs too long for an integer are
// counted up digit by digit instead of overflowing.
KString NextNumber(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  KString n = first == std::string_view::npos ? KString("0") : KString(digits.substr(first));
  size_t i = n.size();
  while (i > 0 && n[i - 1] == '9') n[--i] = '0';
  if (i == 0)
    n.insert(n.begin(), '1');
  else
    ++n[i - 1];
  return n;
}

// A run of letters stepped like a column name: the last letter that is not Z (or z) goes up by
// one and the letters after it become A; a run of Z only becomes one A longer.
KString NextLetters(std::string_view run) {
  KString r(run);
  size_t i = r.size();
  while (i > 0 && (r[i - 1] == 'Z' || r[i - 1] == 'z')) --i;
  if (i == 0) return KString(run.size() + 1, 'A');
  ++r[i - 1];
  for (size_t k = i; k < r.size(); ++k) r[k] = 'A';
  return r;
}

// Replaces the last run of `pattern` in text that does not start with the lead byte of a
// double-byte character; false when there is none.
template <typename Step>
bool StepLastRun(const char* text, const char* pattern, uint32_t flags, Step step, KString& result) {
  KvLib::KStringList runs;
  KvLib::KRegexPosArray positions;
  KRegexSearchA(text, pattern, runs, &positions, flags);
  for (size_t k = positions.size(); k-- > 0;) {
    const KvLib::KRegexPos& pos = positions[k];
    if (pos.end <= pos.start) continue;
    if (kvlib::text_internal::CharWidth(text + pos.start) == 2) continue;
    std::string_view t(text);
    result = KString(t.substr(0, pos.start));
    result += step(t.substr(pos.start, pos.end - pos.start));
    result += t.substr(pos.end);
    return true;
  }
  return false;
}

}  // namespace

const char* KFormatFormulaKS(KString& formula, uint32_t flags) {
  KRegexReplaceKS(formula, "\\s*([\\(\\)\\{\\}\\[\\]])\\s*", "\\1", KREGEX_REPEAT);
  KRegexReplaceKS(formula, "\\s*([\\+\\-\\*/=])\\s*", " \\1 ", KREGEX_REPEAT);
  // Trailing zeros of fractions: one per number and pass. Repeated until none is left, that
  // takes as many passes as the longest run of zeros. With the plain syntax the repetition runs
  // instead on a pattern that takes the whole run at once: it matches where this one matches (a
  // point, digits ending in zeros, then no digit), so the passes end in the same text, after one
  // or two of them, and in time linear in the text.
  const bool plainRepeat = (flags & KREGEX_REPEAT) != 0 && (flags & ~kSameReadingFlags) == 0;
  if (plainRepeat)
    KRegexReplaceTryMoreKS(formula, "(\\.\\d*[1-9])0+([^\\d]+|$)|(\\.)0+([^\\d]+|$)", "\\1\\2\\3\\4", flags);
  else
    KRegexReplaceTryMoreKS(formula, "(\\.\\d*[1-9]*)0+([^\\d]+|$)", "\\1\\2", flags);
  if (!formula.empty()) KStrTrimRightA(formula.data(), '.');
  return KStrRemoveEndMoreKS(formula, static_cast<unsigned>(-1));
}

// Walks the text by characters: the trail byte of a double-byte character is part of that
// character (which the engine matches as a whole) and is never escaped on its own, so that a
// character such as 0x95 0x5C keeps its two bytes. For single-byte text this is the same as
// replacing each metacharacter in turn, backslash first.
void KRegexFormatNormalKS(KString& text) {
  const size_t length = std::strlen(text.c_str());
  KString out;
  out.reserve(length + length / 4);
  for (size_t i = 0; i < length;) {
    size_t w = kvlib::text_internal::CharWidth(text.c_str() + i);
    if (w == 1 && std::strchr(kMetaChars, text[i]) != nullptr) out.push_back('\\');
    out.append(text, i, w);
    i += w;
  }
  text = std::move(out);
}

bool KRegexReplaceFormulaKS(KString& formula, const char* name, const char* value, uint32_t flags) {
  if (name == nullptr || *name == '\0') return false;
  if (value == nullptr) value = "";
  if ((flags & KREGEX_REPEAT) != 0) {
    // Substituting again into a value that holds the name would never end.
    bool holds = (flags & KREGEX_ICASE) != 0 ? KStrStrNoCaseA(value, name) != nullptr
                                             : std::strstr(value, name) != nullptr;
    if (holds) flags &= ~KREGEX_REPEAT;
  }
  KString pattern = KString("(^|") + kDelimiters + ")" + name + "($|" + kDelimiters + ")";
  KString escaped(value);
  KRegexFormatNormalKS(escaped);
  KString format = "\\1" + escaped + "\\2";
  return KRegexReplaceTryMoreKS(formula, pattern.c_str(), format.c_str(), flags);
}

namespace KvLib::Formula {

KString calNextNum(const char* text, uint32_t flags) {
  if (text == nullptr) text = "";
  KString result;
  if (StepLastRun(text, "(\\d+)", flags, NextNumber, result)) return result;
  if (StepLastRun(text, "([A-Z]+)", flags, NextLetters, result)) return result;
  return KString(text) + "2";
}

}  // namespace KvLib::Formula
