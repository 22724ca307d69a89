// Message texts: a number with thousands separators and the system's text for an error code.
#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstring>
#include <string>

#include "kvlib/common.h"
#include "kvplat/codepage.h"

namespace {

bool IsAscii(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) >= 0x80) return false;
  return true;
}

}  // namespace

const char* FormatWithCommas(DWORD n) {
  static char text[16];  // "4,294,967,295" and the NUL
  char* p = text + sizeof text - 1;
  *p = '\0';
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) *--p = ',';
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
    ++digits;
  } while (n != 0);
  return p;
}

namespace KvLib::Common {

KString KFormatMessage(DWORD code) {
  if (code > static_cast<DWORD>(INT_MAX)) return KString();
  int err = static_cast<int>(code);
  const char* plain = strerrordesc_np(err);  // null for a code the C library has no text for
  if (!plain) return KString();

  KString text = plain;
  // The user's language and character set, as the environment names them now.
  locale_t loc = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc) {
    const char* translated = strerror_l(err, loc);
    std::string codeset = nl_langinfo_l(CODESET, loc);
    std::wstring wide;
    std::string narrow;
    if (translated && codeset == "UTF-8" && kvplat::MultiByteToWide(CP_UTF8, translated, wide) &&
        kvplat::WideToMultiByte(kvplat::AnsiCodePage(), wide, narrow)) {
      text = narrow;
    } else if (translated && IsAscii(translated)) {
      text = translated;
    }
    freelocale(loc);
  }
  return text + "\r\n";
}

}  // namespace KvLib::Common
