// RC4, and the fixed-key RC4 mask over the header of every Jet and ACE database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace kvplat {

class Rc4 {
 public:
  Rc4(const uint8_t* key, size_t len) {
    for (int i = 0; i < 256; ++i) s_[i] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
      j = static_cast<uint8_t>(j + s_[i] + key[static_cast<size_t>(i) % len]);
      std::swap(s_[i], s_[j]);
    }
  }
  // XORs the next len bytes of the stream into buf.
  void Apply(uint8_t* buf, size_t len) {
    for (size_t k = 0; k < len; ++k) {
      a_ = static_cast<uint8_t>(a_ + 1);
      b_ = static_cast<uint8_t>(b_ + s_[a_]);
      std::swap(s_[a_], s_[b_]);
      buf[k] ^= s_[static_cast<uint8_t>(s_[a_] + s_[b_])];
    }
  }

 private:
  uint8_t s_[256];
  uint8_t a_ = 0, b_ = 0;
};

// The header region from offset 0x18 is stored XORed with an RC4 stream of a fixed key; the same
// call masks and unmasks it.
inline void ApplyHeaderMask(uint8_t* region, size_t len) {
  static const uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
  Rc4(key, 4).Apply(region, len);
}

}  // namespace kvplat
