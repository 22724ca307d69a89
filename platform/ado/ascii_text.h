// ASCII rules of the layer's texts (connection strings and statements), for narrow and wide text.
#pragma once

#include <string>
#include <string_view>

namespace kvplat::ado_internal {

// Space, tab, CR and LF.
template <class Ch>
bool IsBlank(Ch c) {
  return c == Ch(' ') || c == Ch('\t') || c == Ch('\r') || c == Ch('\n');
}

// s without the blanks at either end.
template <class Ch>
std::basic_string<Ch> TrimBlanks(std::basic_string_view<Ch> s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::basic_string<Ch>(s.substr(b, e - b));
}

// True when s is the ASCII text ascii, ignoring the case of A-Z only.
template <class Ch>
bool EqualsAsciiIgnoringCase(std::basic_string_view<Ch> s, const char* ascii) {
  size_t k = 0;
  for (; ascii[k]; ++k) {
    if (k >= s.size()) return false;
    Ch c = s[k];
    if (c >= Ch('A') && c <= Ch('Z')) c = static_cast<Ch>(c - Ch('A') + Ch('a'));
    char a = ascii[k];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (c != static_cast<Ch>(static_cast<unsigned char>(a))) return false;
  }
  return k == s.size();
}

}  // namespace kvplat::ado_internal
