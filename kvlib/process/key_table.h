// The keys that type a character, and the X keysym of a Windows virtual-key code.
#pragma once

#include <optional>

namespace kvlib::process_internal {

struct VirtualKey {
  int vk;      // Windows virtual-key code
  bool shift;  // struck with Shift held
};

// The key that types `c` (as on a US keyboard, + - . / on the numeric keypad), or nothing for a
// character that is not typed (the underscore, carriage return, controls other than backspace,
// tab and line feed, and every byte above 0x7E).
std::optional<VirtualKey> KeyForCharacter(char c);

// The X keysym of the key a virtual-key code names (the unshifted symbol of a US keyboard), 0 for
// a code without one.
unsigned long KeysymForVirtualKey(int vk);

}  // namespace kvlib::process_internal
