// KSplit: cutting a text at any of a set of separator characters.
#include <kvlib/string.h>

#include <string_view>

#include "kvplat/dbcs.h"

namespace KvLib::String {
namespace {

bool IsHigh(unsigned char c) { return kvplat::IsDbcsHigh(static_cast<char>(c)); }

}  // namespace

// One pass over the text. `highRun` is the number of high-bit bytes directly before i (back to an
// ASCII byte or the start of the text); an odd count makes the byte at i a trail byte, and a
// high-bit separator found there is void unless it ends the text.
unsigned KSplit(const KString& text, const KString& separators, KStringList& out) {
  out.clear();
  std::string_view t(text);
  size_t start = 0;
  if (!separators.empty()) {
    bool isSep[256] = {};
    for (unsigned char c : separators) isSep[c] = true;
    size_t highRun = 0;
    size_t i = 0;
    while (i < t.size()) {
      auto c = static_cast<unsigned char>(t[i]);
      if (isSep[c]) {
        bool lead = kvplat::DbcsCharWidth(t, i) == 2;
        if (!(highRun % 2 == 1 && lead)) {
          out.emplace_back(t.substr(start, i - start));
          // A double-byte separator is consumed whole.
          size_t end = i + (lead ? 2 : 1);
          for (; i < end; ++i) highRun = IsHigh(static_cast<unsigned char>(t[i])) ? highRun + 1 : 0;
          start = i;
          continue;
        }
      }
      highRun = IsHigh(c) ? highRun + 1 : 0;
      ++i;
    }
  }
  if (start != t.size()) out.emplace_back(t.substr(start));
  return static_cast<unsigned>(out.size());
}

unsigned KSplit(const KWString& text, const KWString& separators, KWStringList& out) {
  out.clear();
  std::wstring_view t(text);
  size_t start = 0;
  if (!separators.empty()) {
    for (size_t i = t.find_first_of(separators); i != std::wstring_view::npos;
         i = t.find_first_of(separators, start)) {
      out.emplace_back(t.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start != t.size()) out.emplace_back(t.substr(start));
  return static_cast<unsigned>(out.size());
}

}  // namespace KvLib::String
