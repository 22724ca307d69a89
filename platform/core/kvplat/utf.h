// Conversions between UTF-8, UTF-16 and UTF-32 (the wide text of this platform), the one place
// they are written.
//
// Malformed input, one rule for every caller: a UTF-8 sequence is well formed only in its shortest
// form, outside the surrogates U+D800..U+DFFF and at most U+10FFFF; a wide or UTF-32 value is a
// character only under the same two bounds. Callers choose what a malformed sequence does: refuse
// the whole text (the conversion fails and leaves its output untouched), or replace, where each
// byte that does not start a well-formed sequence becomes U+FFFD and decoding goes on at the next
// byte. Replacing suits stores this program wrote itself, whose damaged bytes should still read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvplat {

enum class Malformed { kRefuse, kReplace };

// IsUnicodeScalar(): whether c is a character (at most U+10FFFF and not a surrogate).
inline bool IsUnicodeScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// DecodeUtf8(): decodes the character at s[i] (i < s.size()) into *out and returns its length in
// bytes (1 to 4); returns 0 and leaves *out alone when the bytes there are not well formed.
[[nodiscard]] std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t* out);

// AppendUtf8(), AppendUtf16(): append the encoding of c; false, appending nothing, when c is not
// a character.
[[nodiscard]] bool AppendUtf8(std::string& out, char32_t c);
[[nodiscard]] bool AppendUtf16(std::u16string& out, char32_t c);

// Utf8ToWide(), Utf8ToUtf16(): a whole UTF-8 text. With kRefuse, false at the first malformed
// sequence and out untouched; with kReplace always true.
[[nodiscard]] bool Utf8ToWide(std::string_view in, std::wstring& out,
                              Malformed malformed = Malformed::kRefuse);
[[nodiscard]] bool Utf8ToUtf16(std::string_view in, std::u16string& out,
                               Malformed malformed = Malformed::kRefuse);

// WideToUtf8(): a whole wide (UTF-32) text. With kRefuse, false and out untouched when a value is
// not a character; with kReplace such a value becomes U+FFFD and the call is always true.
[[nodiscard]] bool WideToUtf8(std::wstring_view in, std::string& out,
                              Malformed malformed = Malformed::kRefuse);

}  // namespace kvplat
