// Searching narrow and wide text: characters, character sets, patterns without case, counts
// and suffixes.
#include <kvlib/string.h>

#include <string>
#include <string_view>

#include "text/dbcs.h"

using kvlib::text_internal::CharWidth;
using kvlib::text_internal::Finder;
using kvlib::text_internal::IsHigh;
using kvlib::text_internal::Length;
using kvlib::text_internal::NarrowCharSet;
using kvlib::text_internal::Pair;

namespace {

// The case folding of the search functions: A to Z only, as the C locale's tolower does.
template <typename Ch>
Ch Fold(Ch c) {
  // Folding keeps every character's position and width, so an index into a folded copy is also an
  // index into the original text. For example, 'Q' becomes 'q', while a wide character outside A
  // to Z is returned unchanged.
  return c >= Ch('A') && c <= Ch('Z') ? static_cast<Ch>(c - Ch('A') + Ch('a')) : c;
}

// Whether byte i of text may match a single-byte search: every byte counts except one that has
// the high bit set and is followed by a non-NUL byte.
bool ByteCandidate(const char* text, size_t i) { return !(IsHigh(text[i]) && text[i + 1] != '\0'); }

// Whether a double-byte character (lead, trail) starts at byte i.
bool PairAt(const char* text, size_t i, unsigned short wideChar) {
  // The high byte of wideChar is compared with the lead byte and the low byte with the trail byte,
  // so 0x8140 matches the lead 0x81 followed by the trail 0x40. The NUL test stops the trail read
  // at the terminator.
  return IsHigh(text[i]) && text[i + 1] != '\0' && static_cast<unsigned char>(text[i]) == (wideChar >> 8) &&
         static_cast<unsigned char>(text[i + 1]) == (wideChar & 0xFF);
}

template <typename Ch>
Ch* StrStrNoCase(const Ch* text, const Ch* pattern) {
  if (text == nullptr || pattern == nullptr) return nullptr;
  // The search runs on folded copies, and the offset found is mapped back onto the caller's text.
  // An empty pattern is found at offset 0, so the text itself is returned.
  std::basic_string<Ch> t(text), p(pattern);
  for (Ch& c : t) c = Fold(c);
  for (Ch& c : p) c = Fold(c);
  size_t at = t.find(p);
  return at == std::basic_string<Ch>::npos ? nullptr : const_cast<Ch*>(text) + at;
}

template <typename Ch>
int StrStrCount(const Ch* text, const Ch* pattern) {
  if (text == nullptr || pattern == nullptr || *text == 0 || *pattern == 0) return 0;
  std::basic_string_view<Ch> t(text), p(pattern);
  Finder<Ch> finder(p);
  int count = 0;
  // Each search resumes after the previous match, so matches never overlap: "aaaa" with the
  // pattern "aa" counts 2, not 3.
  for (size_t at = finder.Next(t, 0); at != t.npos; at = finder.Next(t, at + p.size())) ++count;
  return count;
}

template <typename Ch>
int IsEndWith(const Ch* text, const Ch* suffix, int ignoreCase) {
  if (text == nullptr || suffix == nullptr || *text == 0 || *suffix == 0) return 0;
  size_t n = Length(text), m = Length(suffix);
  if (m > n) return 0;
  // Only the last m characters are compared. For a text of 5 characters and a suffix of 2, the
  // comparison starts at offset 3.
  const Ch* tail = text + (n - m);
  for (size_t i = 0; i < m; ++i) {
    Ch a = tail[i], b = suffix[i];
    if (ignoreCase != 0) {
      a = Fold(a);
      b = Fold(b);
    }
    if (a != b) return 0;
  }
  return 1;
}

}  // namespace

namespace KvLib::String {

char* KStrChrA(const char* text, char ch) {
  // A NUL ch is rejected instead of matching the terminator.
  if (text == nullptr || ch == '\0') return nullptr;
  for (size_t i = 0; text[i] != '\0'; ++i)
    if (text[i] == ch && ByteCandidate(text, i)) return const_cast<char*>(text + i);
  return nullptr;
}

char* KStrChrA(const char* text, unsigned short wideChar) {
  if (text == nullptr) return nullptr;
  // Every byte offset is tested, not only offsets where a character starts.
  for (size_t i = 0; text[i] != '\0'; ++i)
    if (PairAt(text, i, wideChar)) return const_cast<char*>(text + i);
  return nullptr;
}

char* KStrChrA(const char* text, const char* ch) {
  if (text == nullptr || ch == nullptr || *ch == '\0') return nullptr;
  // A double-byte ch is searched as a pair, and any other ch as its first byte alone.
  if (CharWidth(ch) == 2) return KStrChrA(text, static_cast<unsigned short>(Pair(ch[0], ch[1])));
  return KStrChrA(text, ch[0]);
}

// The last occurrence under the same matching rule as KStrChrA, so that both agree on which
// positions are candidates whatever stands around them.
char* KStrrChrA(const char* text, char ch) {
  // A null or empty text is handed back as it is, before ch is looked at. This overload and the
  // pair overload share that rule.
  if (text == nullptr || *text == '\0') return const_cast<char*>(text);
  if (ch == '\0') return nullptr;
  char* found = nullptr;
  for (size_t i = 0; text[i] != '\0'; ++i)
    if (text[i] == ch && ByteCandidate(text, i)) found = const_cast<char*>(text + i);
  return found;
}

char* KStrrChrA(const char* text, unsigned short wideChar) {
  if (text == nullptr || *text == '\0') return const_cast<char*>(text);
  char* found = nullptr;
  for (size_t i = 0; text[i] != '\0'; ++i)
    if (PairAt(text, i, wideChar)) found = const_cast<char*>(text + i);
  return found;
}

char* KStrrChrA(const char* text, const char* ch) {
  // Unlike the two overloads it calls, this one answers null for an empty text.
  if (text == nullptr || *text == '\0' || ch == nullptr || *ch == '\0') return nullptr;
  if (CharWidth(ch) == 2) return KStrrChrA(text, static_cast<unsigned short>(Pair(ch[0], ch[1])));
  return KStrrChrA(text, ch[0]);
}

}  // namespace KvLib::String

wchar_t* KStrrChrW(const wchar_t* text, wchar_t ch) {
  if (text == nullptr || *text == L'\0') return const_cast<wchar_t*>(text);
  if (ch == L'\0') return nullptr;
  std::wstring_view t(text);
  size_t at = t.rfind(ch);
  return at == t.npos ? nullptr : const_cast<wchar_t*>(text) + at;
}

char* KStrCharsA(const char* text, const char* set) {
  if (text == nullptr || set == nullptr || *set == '\0') return nullptr;
  NarrowCharSet members(set);
  // The scan steps by character width, so the set is only ever tested against whole characters,
  // never against a trail byte.
  for (const char* p = text; *p != '\0';) {
    size_t w = CharWidth(p);
    if (members.Contains(p, w)) return const_cast<char*>(p);
    p += w;
  }
  return nullptr;
}

wchar_t* KStrCharsW(const wchar_t* text, const wchar_t* set) {
  if (text == nullptr || set == nullptr || *set == L'\0') return nullptr;
  std::wstring_view t(text);
  // Wide text has no double-byte pairs, so a plain find_first_of over the set gives the first
  // member.
  size_t at = t.find_first_of(set);
  return at == t.npos ? nullptr : const_cast<wchar_t*>(text) + at;
}

char* KStrStrNoCaseA(const char* text, const char* pattern) { return StrStrNoCase(text, pattern); }
wchar_t* KStrStrNoCaseW(const wchar_t* text, const wchar_t* pattern) { return StrStrNoCase(text, pattern); }

int KStrStrCountA(const char* text, const char* pattern) { return StrStrCount(text, pattern); }
int KStrStrCountW(const wchar_t* text, const wchar_t* pattern) { return StrStrCount(text, pattern); }

// A nonzero ignoreCase folds A to Z on both sides before they are compared.
int KStrIsEndWithA(const char* text, const char* suffix, int ignoreCase) {
  return IsEndWith(text, suffix, ignoreCase);
}
int KStrIsEndWithW(const wchar_t* text, const wchar_t* suffix, int ignoreCase) {
  return IsEndWith(text, suffix, ignoreCase);
}
