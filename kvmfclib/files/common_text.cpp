// System message texts and new GUIDs as CStrings.
#include <kvmfclib/common.h>

#include <sys/random.h>

#include <cstdint>
#include <cstdio>

#include <kvlib/common.h>

namespace KvLib::Common {

CString CFormatMessage(DWORD code) { return CString(KFormatMessage(code)); }

CString NewGuidString() {
  uint8_t b[16];
  for (size_t got = 0; got < sizeof b;) {
    ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n < 0) return CString();
    got += static_cast<size_t>(n);
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4: random
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  // The registry form prints the first three fields as numbers; of random bytes any order is as good.
  char text[39];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return CString(text);
}

}  // namespace KvLib::Common
