// Replacing and removing characters and patterns in place or into a destination. Every pattern
// function makes one left-to-right pass over the text.
#include <kvlib/string.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/dbcs.h"

using kvlib::text_internal::CharWidth;
using kvlib::text_internal::Finder;
using kvlib::text_internal::Length;
using kvlib::text_internal::NarrowCharSet;

namespace {

template <typename Ch>
std::basic_string_view<Ch> ViewOrEmpty(const Ch* s) {
  return s == nullptr ? std::basic_string_view<Ch>() : std::basic_string_view<Ch>(s);
}

// The occurrences of a non-empty pattern, left to right and not overlapping.
template <typename Ch>
std::vector<size_t> Occurrences(std::basic_string_view<Ch> text, std::basic_string_view<Ch> pat) {
  std::vector<size_t> at;
  Finder<Ch> finder(pat);
  for (size_t i = finder.Next(text, 0); i != text.npos; i = finder.Next(text, i + pat.size()))
    at.push_back(i);
  return at;
}

// Length of the text once every occurrence is replaced.
long long ResultLength(size_t textLength, size_t occurrences, size_t patternLength,
                       size_t replacementLength) {
  return static_cast<long long>(textLength) +
         static_cast<long long>(occurrences) *
             (static_cast<long long>(replacementLength) - static_cast<long long>(patternLength));
}

// The whole result must fit: a text with some occurrences replaced and others not would be
// reported as a success while holding neither the old nor the new text.
template <typename Ch>
Ch* Replace(Ch* text, unsigned size, const Ch* pattern, const Ch* replacement) {
  if (text == nullptr || pattern == nullptr || *text == 0 || *pattern == 0) return nullptr;
  std::basic_string_view<Ch> t(text), p(pattern), r = ViewOrEmpty(replacement);
  if (t.size() < p.size()) return nullptr;
  std::vector<size_t> at = Occurrences(t, p);
  if (at.empty()) return nullptr;
  long long resultLength = ResultLength(t.size(), at.size(), p.size(), r.size());
  if (resultLength >= static_cast<long long>(size)) return nullptr;
  std::basic_string<Ch> out;
  out.reserve(static_cast<size_t>(resultLength));
  size_t pos = 0;
  for (size_t i : at) {
    out.append(t.substr(pos, i - pos));
    out.append(r);
    pos = i + p.size();
  }
  out.append(t.substr(pos));
  std::memcpy(text, out.c_str(), (out.size() + 1) * sizeof(Ch));
  return text;
}

// `extra` is what the size answers add to the output length: 1 for narrow, 2 for wide.
template <typename Ch>
Ch* ReplaceOut(Ch* dst, unsigned* size, const Ch* src, const Ch* pattern, const Ch* replacement,
               unsigned extra) {
  if (size == nullptr) return nullptr;
  if (src == nullptr || pattern == nullptr || *src == 0 || *pattern == 0) {
    *size = 0;
    return nullptr;
  }
  std::basic_string_view<Ch> t(src), p(pattern), r = ViewOrEmpty(replacement);
  std::vector<size_t> at = Occurrences(t, p);
  if (dst == nullptr || *size == 0) {
    *size = static_cast<unsigned>(ResultLength(t.size(), at.size(), p.size(), r.size()) + extra);
    return nullptr;
  }
  // Output stops where it no longer fits, and stays terminated.
  size_t room = *size - 1;
  std::basic_string<Ch> out;
  size_t pos = 0;
  for (size_t i : at) {
    if (out.size() + (i - pos) + r.size() > room) break;
    out.append(t.substr(pos, i - pos));
    out.append(r);
    pos = i + p.size();
  }
  out.append(t.substr(pos, std::min(t.size() - pos, room - out.size())));
  std::fill(dst, dst + *size, Ch(0));
  std::memcpy(dst, out.data(), out.size() * sizeof(Ch));
  *size = static_cast<unsigned>(out.size()) + extra;
  return dst;
}

template <typename Ch>
void RemoveString(Ch* text, const Ch* pattern) {
  if (text == nullptr || pattern == nullptr || *pattern == 0) return;
  std::basic_string_view<Ch> t(text), p(pattern);
  Finder<Ch> finder(p);
  size_t write = 0, read = 0;
  for (size_t i = finder.Next(t, 0); i != t.npos; i = finder.Next(t, read)) {
    std::memmove(text + write, text + read, (i - read) * sizeof(Ch));
    write += i - read;
    read = i + p.size();
  }
  std::memmove(text + write, text + read, (t.size() - read + 1) * sizeof(Ch));
}

}  // namespace

int KStrReplaceCharA(char* text, char oldCh, char newCh) {
  if (text == nullptr || oldCh == '\0') return 0;
  int count = 0;
  for (char* p = text; *p != '\0';) {
    size_t w = CharWidth(p);
    if (w == 1 && *p == oldCh) {
      *p = newCh;
      ++count;
    }
    p += w;
  }
  return count;
}

int KStrReplaceCharW(wchar_t* text, wchar_t oldCh, wchar_t newCh) {
  if (text == nullptr || oldCh == L'\0') return 0;
  int count = 0;
  for (wchar_t* p = text; *p != L'\0'; ++p) {
    if (*p == oldCh) {
      *p = newCh;
      ++count;
    }
  }
  return count;
}

// Each single-byte character is compared with every single-byte member in order, so a new byte
// that is itself a later member is replaced (and counted) again. A double-byte member becomes the
// one byte newCh; those shrink the text and are not counted.
int KStrReplaceCharsA(char* text, const char* set, char newCh) {
  if (text == nullptr || set == nullptr || *set == '\0') return 0;
  std::string singles;
  std::string doubleMembers;
  for (const char* p = set; *p != '\0'; p += CharWidth(p)) {
    if (CharWidth(p) == 2)
      doubleMembers.append(p, 2);
    else
      singles.push_back(*p);
  }
  NarrowCharSet doubleSet(doubleMembers.c_str());
  int count = 0;
  size_t len = std::strlen(text);
  size_t write = 0;
  for (size_t read = 0; read < len;) {
    size_t w = CharWidth(text + read);
    if (w == 2) {
      if (doubleSet.Contains(text + read, 2)) {
        text[write++] = newCh;
      } else {
        text[write++] = text[read];
        text[write++] = text[read + 1];
      }
    } else {
      char c = text[read];
      for (char m : singles) {
        if (c == m) {
          c = newCh;
          ++count;
        }
      }
      text[write++] = c;
    }
    read += w;
  }
  text[write] = '\0';
  return count;
}

int KStrReplaceCharsW(wchar_t* text, const wchar_t* set, wchar_t newCh) {
  if (text == nullptr || set == nullptr || *set == L'\0') return 0;
  int count = 0;
  for (wchar_t* p = text; *p != L'\0'; ++p) {
    for (const wchar_t* m = set; *m != L'\0'; ++m) {
      if (*p == *m) {
        *p = newCh;
        ++count;
      }
    }
  }
  return count;
}

char* KStrReplaceA(char* text, unsigned size, const char* pattern, const char* replacement) {
  return Replace(text, size, pattern, replacement);
}
wchar_t* KStrReplaceW(wchar_t* text, unsigned size, const wchar_t* pattern, const wchar_t* replacement) {
  return Replace(text, size, pattern, replacement);
}

char* KStrReplaceOutA(char* dst, unsigned* size, const char* src, const char* pattern,
                      const char* replacement) {
  return ReplaceOut(dst, size, src, pattern, replacement, 1);
}
wchar_t* KStrReplaceOutW(wchar_t* dst, unsigned* size, const wchar_t* src, const wchar_t* pattern,
                         const wchar_t* replacement) {
  return ReplaceOut(dst, size, src, pattern, replacement, 2);
}

void KStrRemoveStringA(char* text, const char* pattern) { RemoveString(text, pattern); }
void KStrRemoveStringW(wchar_t* text, const wchar_t* pattern) { RemoveString(text, pattern); }

// Only single-byte characters of the text are removed; every byte of the set is a member.
void KStrRemoveCharsA(char* text, const char* set) {
  if (text == nullptr || set == nullptr || *set == '\0') return;
  bool member[256] = {};
  for (const char* p = set; *p != '\0'; ++p) member[static_cast<unsigned char>(*p)] = true;
  size_t write = 0;
  for (size_t read = 0; text[read] != '\0';) {
    size_t w = CharWidth(text + read);
    if (!(w == 1 && member[static_cast<unsigned char>(text[read])])) {
      for (size_t k = 0; k < w; ++k) text[write++] = text[read + k];
    }
    read += w;
  }
  text[write] = '\0';
}

void KStrRemoveCharsW(wchar_t* text, const wchar_t* set) {
  if (text == nullptr || set == nullptr || *set == L'\0') return;
  std::wstring_view members(set);
  size_t write = 0;
  for (size_t read = 0; text[read] != L'\0'; ++read)
    if (members.find(text[read]) == members.npos) text[write++] = text[read];
  text[write] = L'\0';
}
