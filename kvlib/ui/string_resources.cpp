// The exported string-resource functions over the platform layer's table.
#include "kvplat/string_resources.h"

#include <cstring>
#include <string>

#include "kvlib/ui.h"
#include "text/dbcs.h"

void KSetStringResource(HMODULE module, UINT id, const char* text) {
  if (text)
    kvplat::SetStringResource(module, id, text);
  else
    kvplat::RemoveStringResource(module, id);
}

int KLoadString(HMODULE module, UINT id, char* buf, int size) {
  if (!buf || size <= 0) return 0;
  std::string text;
  size_t n = 0;
  if (kvplat::LoadStringResource(module, id, text)) {
    // Whole characters only: a cut double-byte character would become another one.
    while (n < text.size()) {
      size_t w = kvlib::text_internal::CharWidth(text.c_str() + n);
      if (n + w > static_cast<size_t>(size) - 1) break;
      n += w;
    }
    std::memcpy(buf, text.data(), n);
  }
  buf[n] = '\0';
  return static_cast<int>(n);
}
