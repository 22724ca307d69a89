// UTF-8, UTF-16 and UTF-32 conversions under the one malformed-input rule of kvplat/utf.h.
#include "kvplat/utf.h"

#include <utility>

namespace kvplat {

// The lead byte sets the length and keeps its payload bits. A lone continuation byte (0x80..0xBF)
// and 0xF8..0xFF fall through to 0. For example, E2 82 AC gives len 3 and c = 0x2, then 0x82, then
// 0x20AC.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t* out) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t c;
  if (b < 0x80) {
    *out = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    len = 2, c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, c = b & 0x07;
  } else {
    return 0;
  }
  // This is written as a subtraction, which cannot wrap because i < s.size(), where i + len could.
  if (len > s.size() - i) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = c << 6 | (t & 0x3F);
  }
  // This rejects overlong forms (C0 80 decodes to 0, below 0x80), surrogates (ED A0 80 is U+D800)
  // and values past U+10FFFF (F4 90 80 80).
  static constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[len] || !IsUnicodeScalar(c)) return 0;
  *out = c;
  return len;
}

bool AppendUtf8(std::string& out, char32_t c) {
  if (!IsUnicodeScalar(c)) return false;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return true;
}

bool AppendUtf16(std::u16string& out, char32_t c) {
  if (!IsUnicodeScalar(c)) return false;
  // Above the BMP the value is split into a pair. U+1F600 less 0x10000 is 0xF600, which gives
  // 0xD83D then 0xDE00.
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
  return true;
}

namespace {

// Decodes in, handing each character to put; false at the first malformed sequence with kRefuse.
template <typename Put>
bool DecodeAll(std::string_view in, Malformed malformed, Put put) {
  // With kReplace a bad sequence costs only one byte, so F0 41 yields U+FFFD and then 'A'.
  for (std::size_t i = 0; i < in.size();) {
    char32_t c;
    std::size_t len = DecodeUtf8(in, i, &c);
    if (len == 0) {
      if (malformed == Malformed::kRefuse) return false;
      c = 0xFFFD;
      len = 1;
    }
    put(c);
    i += len;
  }
  return true;
}

}  // namespace

bool Utf8ToWide(std::string_view in, std::wstring& out, Malformed malformed) {
  std::wstring w;
  // No UTF-8 byte yields more than one wide unit, so this reserve is enough.
  w.reserve(in.size());
  if (!DecodeAll(in, malformed, [&](char32_t c) { w += static_cast<wchar_t>(c); })) return false;
  // The result is built aside and moved only on success, so out stays untouched when the text is
  // refused.
  out = std::move(w);
  return true;
}

bool Utf8ToUtf16(std::string_view in, std::u16string& out, Malformed malformed) {
  std::u16string u;
  u.reserve(in.size());
  // AppendUtf16 cannot fail here, since DecodeAll hands on only scalars or U+FFFD.
  if (!DecodeAll(in, malformed, [&](char32_t c) { (void)AppendUtf16(u, c); })) return false;
  out = std::move(u);
  return true;
}

bool WideToUtf8(std::wstring_view in, std::string& out, Malformed malformed) {
  std::string s;
  s.reserve(in.size());
  for (wchar_t wc : in) {
    // A negative wchar_t becomes a value above U+10FFFF here, so it is refused or replaced like
    // any non-character.
    if (AppendUtf8(s, static_cast<char32_t>(wc))) continue;
    if (malformed == Malformed::kRefuse) return false;
    (void)AppendUtf8(s, 0xFFFD);
  }
  out = std::move(s);
  return true;
}

}  // namespace kvplat
