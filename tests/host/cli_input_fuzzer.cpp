// Bills of materials and typed names as they come: batch lines are split, names resolved and
// offered, every text written as JSON stays a well-formed JSON string, and text echoed to a
// terminal stays UTF-8 without controls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch_line.h"
#include "names.h"
#include "text_output.h"

namespace {

// A JSON string literal: quoted, no raw control characters, escapes complete, valid UTF-8.
bool WellFormedJsonString(const std::string& s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == '"') return false;
    if (c == '\\') {
      const size_t end = s.size() - 1;  // the closing quote
      if (i + 1 >= end) return false;
      ++i;
      if (s[i] == 'u') {
        if (i + 4 >= end) return false;
        i += 4;
      } else if (std::string("\"\\/bfnrt").find(s[i]) == std::string::npos) {
        return false;
      }
    } else if (c >= 0x80) {
      const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      if (n == 0 || i + n > s.size() - 1) return false;
      for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
      }
      i += n - 1;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> fields = steelfolio::cli::SplitBatchLine(text);
  const std::vector<std::string> names = {"热轧等边角钢", "热轧等边角钢（面积）", "普通焊接钢管", "钢(A)",
                                          "钢A"};
  for (const std::string& field : fields) {
    const std::string resolved = steelfolio::cli::ResolveName(field, names);
    bool known = resolved.empty();
    for (const auto& n : names) known = known || n == resolved;
    if (!known) std::abort();
    if (steelfolio::cli::ClosestNames(field, names).size() > 3) std::abort();
    if (!WellFormedJsonString(steelfolio::cli::JsonString(field))) std::abort();
  }
  if (!WellFormedJsonString(steelfolio::cli::JsonString(text))) std::abort();
  steelfolio::cli::DisplayWidth(text);
  // Text for a terminal keeps no control but the tab, and nothing left to replace.
  const std::string plain = steelfolio::cli::PlainText(text);
  for (char c : plain) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') std::abort();
  }
  if (steelfolio::cli::PlainText(plain) != plain) std::abort();
  if (steelfolio::cli::PlainText(steelfolio::cli::Shortened(plain, size / 2)) !=
      steelfolio::cli::Shortened(plain, size / 2))
    std::abort();
  if (steelfolio::HalfWidth(text).size() > text.size()) std::abort();
  return 0;
}
