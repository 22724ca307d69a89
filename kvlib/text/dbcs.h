// Internal helpers of the text family: the double-byte character rule (from the platform core),
// character sets of narrow text, and a linear pattern finder shared by the replacing and removing
// functions.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

#include "kvplat/dbcs.h"

namespace kvlib::text_internal {

inline bool IsHigh(char c) { return kvplat::IsDbcsHigh(c); }

// Width in bytes of the narrow character at p (p[0] != NUL), by the rule of kvplat/dbcs.h.
inline size_t CharWidth(const char* p) { return kvplat::DbcsCharWidth(p); }

inline unsigned Pair(char lead, char trail) {
  return static_cast<unsigned>(static_cast<unsigned char>(lead)) << 8 | static_cast<unsigned char>(trail);
}

// The members of a narrow character set: single-byte and double-byte characters by the rule.
class NarrowCharSet {
 public:
  explicit NarrowCharSet(const char* set) {
    if (set == nullptr) return;
    for (const char* p = set; *p != '\0'; p += CharWidth(p)) {
      if (CharWidth(p) == 2)
        doubles_.set(Pair(p[0], p[1]));
      else
        singles_[static_cast<unsigned char>(*p)] = true;
      empty_ = false;
    }
  }
  bool Empty() const { return empty_; }
  // Whether the character at p (of width w) is a member.
  bool Contains(const char* p, size_t w) const {
    return w == 2 ? doubles_.test(Pair(p[0], p[1])) : singles_[static_cast<unsigned char>(*p)];
  }

 private:
  bool singles_[256] = {};
  std::bitset<65536> doubles_;
  bool empty_ = true;
};

inline size_t Length(const char* s) { return std::strlen(s); }
inline size_t Length(const wchar_t* s) { return std::wcslen(s); }

// Finds the non-overlapping occurrences of a non-empty pattern from left to right in time linear
// in the text (Knuth-Morris-Pratt): each call continues where the previous match ended.
template <typename Ch>
class Finder {
 public:
  explicit Finder(std::basic_string_view<Ch> pattern) : pat_(pattern), fail_(pattern.size(), 0) {
    for (size_t i = 1, k = 0; i < pat_.size(); ++i) {
      while (k > 0 && pat_[i] != pat_[k]) k = fail_[k - 1];
      if (pat_[i] == pat_[k]) ++k;
      fail_[i] = k;
    }
  }
  // Index of the first occurrence at or after `from`, or npos.
  size_t Next(std::basic_string_view<Ch> text, size_t from) const {
    for (size_t i = from, k = 0; i < text.size(); ++i) {
      while (k > 0 && text[i] != pat_[k]) k = fail_[k - 1];
      if (text[i] == pat_[k]) ++k;
      if (k == pat_.size()) return i + 1 - k;
    }
    return std::basic_string_view<Ch>::npos;
  }

 private:
  std::basic_string_view<Ch> pat_;
  std::vector<size_t> fail_;
};

}  // namespace kvlib::text_internal
