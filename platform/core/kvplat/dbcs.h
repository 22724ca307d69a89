// The double-byte character rule of narrow text, the one place it is written.
//
// Narrow text is in the ANSI code page (GBK by default). A byte with the high bit set followed by a
// byte that is not NUL starts a two-byte character; any other byte is a character of its own. The
// second byte may be any non-NUL value, '\\' (0x5C) and the ASCII letters included, so it is never
// taken for a character of its own. A high byte just before the end (or before a NUL) is one
// character. The rule does not look at the code page: single-byte and UTF-8 texts are walked the
// same way, which is what the library's callers expect of it.
#pragma once

#include <cstddef>
#include <string_view>

namespace kvplat {

// IsDbcsHigh(): whether a byte has the high bit set (may start a two-byte character).
inline bool IsDbcsHigh(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

// DbcsCharWidth(): width in bytes (1 or 2) of the narrow character at p; p[0] must not be NUL.
inline std::size_t DbcsCharWidth(const char* p) { return IsDbcsHigh(p[0]) && p[1] != '\0' ? 2 : 1; }

// DbcsCharWidth(): width in bytes (1 or 2) of the character at index i < s.size() of a sized
// text; the end of the text counts as a NUL.
inline std::size_t DbcsCharWidth(std::string_view s, std::size_t i) {
  return IsDbcsHigh(s[i]) && i + 1 < s.size() && s[i + 1] != '\0' ? 2 : 1;
}

}  // namespace kvplat
