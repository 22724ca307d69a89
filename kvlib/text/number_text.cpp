// Trimming number text and checking variable names.
#include <kvlib/number_text.h>

#include <kvlib/regex.h>
#include <kvlib/string.h>
#include <kvplat/codepage.h>
#include <kvplat/dbcs.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

// The characters after the first: blanks, word characters and the common CJK ideographs. The
// narrow form names the range by code points, which holds whatever the ANSI code page is: the
// narrow engine compares double-byte characters as the Unicode characters they stand for.
constexpr const char kRestA[] = "^[ \\w\\x{4E00}-\\x{9FA5}]*$";
constexpr const wchar_t kRestW[] = L"^[ \\w\u4e00-\u9fa5]*$";

bool IsIdeograph(uint32_t unit) { return static_cast<uint16_t>(unit - 0x4E00) < 20902 && unit <= 0xFFFF; }

bool IsAsciiLetter(uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

template <typename Ch>
Ch* FormatNum(Ch* text, Ch* point) {
  if (point == nullptr) return text;
  Ch* end = text + std::char_traits<Ch>::length(text);
  while (end - 1 > point && end[-1] == Ch('0')) *--end = Ch('\0');
  if (end - 1 == point) *point = Ch('\0');
  return text;
}

}  // namespace

char* KStrFormatNumA(char* text) {
  if (text == nullptr || *text == '\0') return text;
  return FormatNum(text, KvLib::String::KStrrChrA(text, '.'));
}

wchar_t* KStrFormatNumW(wchar_t* text) {
  if (text == nullptr || *text == L'\0') return text;
  return FormatNum(text, KStrrChrW(text, L'.'));
}

bool KVariableVerifyFirstCharA(const char* text, const char** next) {
  if (text == nullptr) return false;
  auto lead = static_cast<unsigned char>(text[0]);
  if (lead == 0) {
    if (next != nullptr) *next = text;
    return false;
  }
  if (kvplat::DbcsCharWidth(text) == 2) {
    if (next != nullptr) *next = text + 2;
    std::wstring w;
    if (!kvplat::MultiByteToWide(kvplat::AnsiCodePage(), std::string_view(text, 2), w) || w.size() != 1)
      return false;
    return IsIdeograph(static_cast<uint32_t>(w[0]));
  }
  if (next != nullptr) *next = text + 1;
  return IsAsciiLetter(lead) || lead == '_';
}

bool KVariableVerifyFirstCharW(const wchar_t* text, const wchar_t** next) {
  if (text == nullptr) return false;
  if (next != nullptr) *next = *text == L'\0' ? text : text + 1;
  auto c = static_cast<uint32_t>(text[0]);
  return IsAsciiLetter(c) || c == '_' || IsIdeograph(c);
}

bool KVariableVerifyA(const char* text) {
  const char* rest = nullptr;
  if (!KVariableVerifyFirstCharA(text, &rest)) return false;
  return *rest == '\0' || KRegexMachA(rest, kRestA, KREGEX_ICASE);
}

bool KVariableVerifyW(const wchar_t* text) {
  const wchar_t* rest = nullptr;
  if (!KVariableVerifyFirstCharW(text, &rest)) return false;
  return *rest == L'\0' || KRegexMachW(rest, kRestW, KREGEX_ICASE);
}
