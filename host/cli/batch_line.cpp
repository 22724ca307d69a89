/*
 * Splits one batch input line into fields. SplitBatchLine maps full-width separators to ASCII,
 * drops a trailing CR, skips blank or '#' lines, then uses SplitCsv if a comma remains, else
 * splits on runs of blanks. IsCsvLine applies the same mapping so it agrees with SplitBatchLine.
 */
#include "batch_line.h"

#include <kvplat/codepage.h>

#include "text_output.h"

namespace steelfolio::cli {
namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  bool wasQuoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote yields one quote character.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && Trim(field).empty()) {
      field.clear();
      quoted = wasQuoted = true;
    } else if (c == ',') {
      fields.push_back(wasQuoted ? field : Trim(field));
      field.clear();
      wasQuoted = false;
    } else if (!(wasQuoted && (c == ' ' || c == '\t'))) {
      field += c;
    }
  }
  fields.push_back(wasQuoted ? field : Trim(field));
  return fields;
}

// The line with an input method's ideographic spaces and full-width commas as ASCII blanks and
// commas: no category or size holds either.
std::string AsciiSeparators(const std::string& raw) {
  std::string line;
  line.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Each separator is three bytes in UTF-8; i += 2 plus the loop's ++i steps past all three.
    if (raw.compare(i, 3, "\u3000") == 0) {
      line += ' ';
      i += 2;
    } else if (raw.compare(i, 3, "\uFF0C") == 0) {
      line += ',';
      i += 2;
    } else {
      line += raw[i];
    }
  }
  return line;
}

}  // namespace

std::string Utf8Line(const std::string& line) {
  if (IsUtf8(line)) return line;
  constexpr unsigned kUtf8 = 65001;
  std::wstring wide;
  std::string utf8;
  if (!kvplat::MultiByteToWide(kvplat::AnsiCodePage(), line, wide) ||
      !kvplat::WideToMultiByte(kUtf8, wide, utf8)) {
    // If either conversion fails, the raw bytes are kept.
    return line;
  }
  return utf8;
}

bool IsCsvLine(const std::string& line) { return AsciiSeparators(line).find(',') != std::string::npos; }

std::vector<std::string> SplitBatchLine(const std::string& raw) {
  std::string line = AsciiSeparators(raw);
  // Trim removes only blanks and tabs, so the CR must go first.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == '#') return {};
  if (trimmed.find(',') != std::string::npos) return SplitCsv(trimmed);
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < trimmed.size()) {
    const size_t end = trimmed.find_first_of(" \t", i);
    fields.push_back(trimmed.substr(i, end == std::string::npos ? std::string::npos : end - i));
    if (end == std::string::npos) break;
    // Cannot return npos here, because trimmed ends in a non-blank.
    i = trimmed.find_first_not_of(" \t", end);
  }
  return fields;
}

}  // namespace steelfolio::cli
