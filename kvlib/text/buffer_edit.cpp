// Editing NUL-terminated text in place: trimming, cutting, copying a head or a tail, inserting,
// appending one character and reversing.
#include <kvlib/string.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "text/dbcs.h"

using kvlib::text_internal::CharWidth;
using kvlib::text_internal::Length;
using kvlib::text_internal::NarrowCharSet;

namespace {

// memmove allows the two ranges to overlap; count is in characters of type Ch, not bytes.
template <typename Ch>
void MoveUnits(Ch* to, const Ch* from, size_t count) {
  std::memmove(to, from, count * sizeof(Ch));
}

template <typename Ch>
Ch* TrimLeft(Ch* text, Ch ch) {
  if (text == nullptr) return nullptr;
  size_t skip = 0;
  while (ch != 0 && text[skip] == ch) ++skip;
  // The rest is moved together with its terminator: "xxab" with 'x' skips 2 and moves 3 units,
  // giving "ab".
  if (skip > 0) MoveUnits(text, text + skip, Length(text + skip) + 1);
  return text;
}

template <typename Ch>
Ch* TrimRight(Ch* text, Ch ch) {
  if (text == nullptr) return nullptr;
  size_t n = Length(text);
  while (n > 0 && text[n - 1] == ch) --n;
  text[n] = 0;
  return text;
}

template <typename Ch>
Ch* Left(Ch* text, unsigned n) {
  if (text == nullptr) return nullptr;
  // n counts units, not characters; when n is at least the length, the text is unchanged.
  if (n < Length(text)) text[n] = 0;
  return text;
}

template <typename Ch>
Ch* Right(Ch* text, unsigned n) {
  if (text == nullptr) return nullptr;
  size_t len = Length(text);
  // Moves the last n units and the terminator to the front: "hello" with n = 2 moves 3 units from
  // offset 3, giving "lo".
  if (n < len) MoveUnits(text, text + (len - n), static_cast<size_t>(n) + 1);
  return text;
}

// Copies `count` units from src into dst with a terminator when they fit in `size`; otherwise
// leaves dst empty, as a bounds-checked copy does, rather than writing past it.
template <typename Ch>
Ch* CopyOut(const Ch* src, size_t count, Ch* dst, unsigned size) {
  if (dst == nullptr || size == 0) return dst;
  // Needs count units plus a terminator: count 5 with size 5 leaves dst empty.
  if (count + 1 > size) {
    dst[0] = 0;
    return dst;
  }
  MoveUnits(dst, src, count);
  dst[count] = 0;
  return dst;
}

template <typename Ch>
Ch* LeftCopy(const Ch* src, unsigned n, Ch* dst, unsigned size) {
  if (src == nullptr) return nullptr;
  // A null src returns null and leaves dst untouched.
  return CopyOut(src, std::min<size_t>(Length(src), n), dst, size);
}

template <typename Ch>
Ch* RightCopy(const Ch* src, unsigned n, Ch* dst, unsigned size) {
  if (src == nullptr) return nullptr;
  size_t len = Length(src);
  size_t count = std::min<size_t>(len, n);
  // The copy starts count units before the end, so n larger than the text copies all of it.
  return CopyOut(src + (len - count), count, dst, size);
}

// Start and count are kept inside the text, so the terminator is never written past it.
template <typename Ch>
Ch* Mid(Ch* text, unsigned start, unsigned count) {
  if (text == nullptr) return nullptr;
  size_t len = Length(text);
  size_t from = std::min<size_t>(start, len);
  // A count of 0 keeps the rest of the text: "abcdef" with start 2 and count 3 gives "cde", and
  // start 9 clamps to 6, giving "".
  size_t keep = count == 0 ? len - from : std::min<size_t>(count, len - from);
  MoveUnits(text, text + from, keep);
  text[keep] = 0;
  return text;
}

template <typename Ch>
Ch* InsertS(Ch* text, unsigned size, unsigned position, const Ch* insert) {
  if (text == nullptr) return nullptr;
  // A size of 0, a null insert or an empty insert leaves text unchanged.
  if (size == 0 || insert == nullptr || *insert == 0) return text;
  size_t len = Length(text), add = Length(insert);
  // The result needs len + add units plus a terminator below size; a position past the end also
  // leaves text unchanged, and nothing signals either case.
  if (len + add >= size || position > len) return text;
  // The insertion may be part of the buffer itself: take a copy before moving.
  std::basic_string<Ch> piece(insert, add);
  // The tail and its terminator are shifted first to open the gap, and the copied piece is written
  // into it afterwards.
  MoveUnits(text + position + add, text + position, len - position + 1);
  MoveUnits(text + position, piece.data(), add);
  return text;
}

template <typename Ch>
Ch* CatS(Ch* text, unsigned size, Ch ch) {
  if (text == nullptr) return nullptr;
  size_t len = Length(text);
  // There must be room for the character and a new terminator; a ch of 0 is ignored.
  if (ch != 0 && len + 2 <= size) {
    text[len] = ch;
    text[len + 1] = 0;
  }
  return text;
}

}  // namespace

char* KStrTrimLeftA(char* text, char ch) { return TrimLeft(text, ch); }
wchar_t* KStrTrimLeftW(wchar_t* text, wchar_t ch) { return TrimLeft(text, ch); }
char* KStrTrimRightA(char* text, char ch) { return TrimRight(text, ch); }
wchar_t* KStrTrimRightW(wchar_t* text, wchar_t ch) { return TrimRight(text, ch); }

char* KStrTrimLeftCharsA(char* text, const char* set) {
  if (text == nullptr) return nullptr;
  NarrowCharSet members(set);
  if (members.Empty()) return text;
  char* p = text;
  while (*p != '\0' && members.Contains(p, CharWidth(p))) p += CharWidth(p);
  if (p != text) std::memmove(text, p, std::strlen(p) + 1);
  return text;
}

char* KStrTrimRightCharsA(char* text, const char* set) {
  if (text == nullptr) return nullptr;
  NarrowCharSet members(set);
  if (members.Empty()) return text;
  // Characters are only known walking forwards: remember where the last non-member ended.
  char* keepEnd = text;
  for (char* p = text; *p != '\0';) {
    size_t w = CharWidth(p);
    p += w;
    // In "ab  " with the set " ", keepEnd stops just after 'b', so the trailing spaces are cut.
    if (!members.Contains(p - w, w)) keepEnd = p;
  }
  *keepEnd = '\0';
  return text;
}

wchar_t* KStrTrimLeftCharsW(wchar_t* text, const wchar_t* set) {
  if (text == nullptr) return nullptr;
  if (set == nullptr || *set == L'\0') return text;
  // wcsspn counts the leading units that are in the set; the rest moves down with its terminator.
  size_t skip = std::wcsspn(text, set);
  if (skip > 0) std::wmemmove(text, text + skip, std::wcslen(text + skip) + 1);
  return text;
}

wchar_t* KStrTrimRightCharsW(wchar_t* text, const wchar_t* set) {
  if (text == nullptr) return nullptr;
  if (set == nullptr || *set == L'\0') return text;
  std::wstring_view t(text);
  size_t last = t.find_last_not_of(set);
  // When every unit is in the set, find_last_not_of gives npos and the text becomes empty.
  text[last == t.npos ? 0 : last + 1] = L'\0';
  return text;
}

char* KStrMidA(char* text, unsigned start, unsigned count) { return Mid(text, start, count); }
wchar_t* KStrMidW(wchar_t* text, unsigned start, unsigned count) { return Mid(text, start, count); }

char* KStrInsertSA(char* text, unsigned size, unsigned position, const char* insert) {
  return InsertS(text, size, position, insert);
}
wchar_t* KStrInsertSW(wchar_t* text, unsigned size, unsigned position, const wchar_t* insert) {
  return InsertS(text, size, position, insert);
}

char* KStrCatSA(char* text, unsigned size, char ch) { return CatS(text, size, ch); }
wchar_t* KStrCatSW(wchar_t* text, unsigned size, wchar_t ch) { return CatS(text, size, ch); }

// Characters are written in reverse order, each keeping its own byte order.
char* KStrReverseA(char* text) {
  // For null or empty text the result is nullptr, not text.
  if (text == nullptr || *text == '\0') return nullptr;
  std::string copy(text);
  size_t len = copy.size();
  for (size_t i = 0; i < len;) {
    size_t w = CharWidth(copy.data() + i);
    // A character of width w at offset i lands at len - i - w: "aXY", where XY is one double-byte
    // character, gives "XYa".
    std::memcpy(text + (len - i - w), copy.data() + i, w);
    i += w;
  }
  return text;
}

wchar_t* KStrReverseW(wchar_t* text) {
  if (text == nullptr || *text == L'\0') return nullptr;
  // Wide text is reversed unit by unit, with no check for character boundaries.
  std::reverse(text, text + std::wcslen(text));
  return text;
}

namespace KvLib::String {

char* KStrLeftA(char* text, unsigned n) { return Left(text, n); }
wchar_t* KStrLeftW(wchar_t* text, unsigned n) { return Left(text, n); }
// Unlike the in-place overload above, this one leaves src unchanged and writes the first n units
// into dst.
char* KStrLeftA(const char* src, unsigned n, char* dst, unsigned size) { return LeftCopy(src, n, dst, size); }
wchar_t* KStrLeftW(const wchar_t* src, unsigned n, wchar_t* dst, unsigned size) {
  return LeftCopy(src, n, dst, size);
}
char* KStrRightA(char* text, unsigned n) { return Right(text, n); }
wchar_t* KStrRightW(wchar_t* text, unsigned n) { return Right(text, n); }
// Unlike the in-place overload above, this one leaves src unchanged and writes the last n units
// into dst.
char* KStrRightA(const char* src, unsigned n, char* dst, unsigned size) {
  return RightCopy(src, n, dst, size);
}
wchar_t* KStrRightW(const wchar_t* src, unsigned n, wchar_t* dst, unsigned size) {
  return RightCopy(src, n, dst, size);
}

}  // namespace KvLib::String
