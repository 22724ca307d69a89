// Typing text and single keys into the focused window.
#include <vector>

#include "key_table.h"
#include "kvlib/process.h"
#include "kvplat/x11.h"

using kvlib::process_internal::KeyForCharacter;
using kvlib::process_internal::KeysymForVirtualKey;

int InputVirtualString(const char* text) {
  if (!text) return 0;
  std::vector<kvplat::x11::KeyStroke> strokes;
  for (const char* p = text; *p; ++p) {
    auto key = KeyForCharacter(*p);
    if (key) strokes.push_back({KeysymForVirtualKey(key->vk), key->shift});
  }
  if (strokes.empty()) return 0;
  return kvplat::x11::StrikeKeys(strokes);
}

void InputVirtualControl(int vk) {
  if (unsigned long keysym = KeysymForVirtualKey(vk)) (void)kvplat::x11::StrikeKey(keysym, false);
}
