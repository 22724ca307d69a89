/*
 * Prepares catalogue text for output: it measures and pads columns by terminal width, escapes text
 * for JSON, and replaces bytes that are not UTF-8 or are control characters. Utf8SequenceLength is
 * the strict validator shared by JsonString, IsUtf8 and PlainText. DisplayWidth, used by
 * AlignColumns, instead decodes with the C library under its own UTF-8 locale. Shortened cuts only
 * between characters.
 */
#include "text_output.h"

#include <locale.h>

#include <cstdio>
#include <cwchar>

namespace steelfolio::cli {

size_t DisplayWidth(const std::string& text) {
  // Widths are UTF-8's whatever the process locale is; the thread switches for the count only.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  // uselocale affects only the calling thread; the previous locale is put back before returning.
  const locale_t previous = utf8 ? uselocale(utf8) : static_cast<locale_t>(nullptr);
  size_t width = 0;
  std::mbstate_t state{};
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    wchar_t wc = 0;
    const size_t n = std::mbrtowc(&wc, p, static_cast<size_t>(end - p), &state);
    // n of 0 is a decoded NUL; -2 is a sequence cut off at the end. Each such byte counts one
    // column, and state is reset so the next byte starts afresh.
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
      // A byte that is not UTF-8 is shown as one replacement character.
      state = {};
      ++width;
      ++p;
      continue;
    }
    const int w = wcwidth(wc);
    // wcwidth gives -1 for non-printable characters, counted as one column; combining marks give
    // 0.
    width += w < 0 ? 1 : static_cast<size_t>(w);
    p += n;
  }
  if (previous) uselocale(previous);
  return width;
}

std::string AlignColumns(const std::vector<std::vector<std::string>>& rows,
                         const std::vector<bool>& rightAligned) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length; widths grows to the longest row.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      // widths[c] is at least every cell's width, so pad cannot wrap: a column 5 wide pads "ab" by
      // 3.
      const size_t pad = widths[c] - DisplayWidth(row[c]);
      const bool right = c < rightAligned.size() && rightAligned[c];
      if (c > 0) line += "  ";
      if (right) line.append(pad, ' ');
      line += row[c];
      if (!right) line.append(pad, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0 when it is not one.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above are rejected.
  const size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  const auto c1 = static_cast<unsigned char>(text[i + 1]);
  // No overlong forms, no surrogates, nothing above U+10FFFF.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
      (c == 0xF4 && c1 >= 0x90)) {
    return 0;
  }
  return n;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      const size_t n = Utf8SequenceLength(text, i);
      // Only the bad byte is skipped; any continuation bytes after it are then each replaced too.
      if (n == 0) {
        out += "\\ufffd";
      } else {
        out.append(text, i, n);
        i += n - 1;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0) return false;
    i += n - 1;
  }
  return true;
}

std::string PlainText(const std::string& text) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // Tab is kept; the other C0 controls and DEL are replaced.
      if ((c < 0x20 && c != '\t') || c == 0x7F)
        out += kReplacement;
      else
        out += text[i];
      continue;
    }
    const size_t n = Utf8SequenceLength(text, i);
    // U+0080 to U+009F are the C1 controls.
    if (n == 0 || (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      out += kReplacement;
      // A C1 character is replaced once for both bytes, while an invalid byte is replaced alone.
      if (n == 2) ++i;
      continue;
    }
    out.append(text, i, n);
    i += n - 1;
  }
  return out;
}

std::string Shortened(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "…";
}

}  // namespace steelfolio::cli
