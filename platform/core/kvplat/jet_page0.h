// Page 0 of a Jet or ACE database, the one place it is written: where its fields sit, the RC4
// stream cipher, and the fixed-key RC4 mask stored over part of the page.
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

// The layout of page 0. Offsets count from the start of the page; the region from kMaskStart is
// stored masked (ApplyHeaderMask), kMaskLen bytes of it (kMaskLenJet3 in a Jet 3 file).
namespace jet {
constexpr size_t kPageSize = 4096;   // Jet 4 and ACE; a Jet 3 page is 2048 bytes
constexpr size_t kFormatNameAt = 4;  // "Standard Jet DB" or "Standard ACE DB", 16 bytes
constexpr size_t kVersionAt = 0x14;  // 0 Jet 3, 1 Jet 4, 2..6 ACE
constexpr size_t kMaskStart = 0x18;
constexpr size_t kMaskLen = 128;
constexpr size_t kMaskLenJet3 = 126;
constexpr size_t kDatabaseKeyAt = 0x3E;         // masked; 0 when the pages are stored in clear
constexpr size_t kPasswordAt = 0x42;            // masked; 20 bytes (Jet 3) or 20 UTF-16 units (Jet 4)
constexpr size_t kCreatedAt = 0x72;             // masked; the creation date, an 8-byte double
constexpr size_t kEncryptionInfoLenAt = 0x299;  // ACE: length of the encryption description
constexpr size_t kEncryptionInfoAt = 0x29B;     // ACE: the encryption description
}  // namespace jet

// ApplyHeaderMask(): XORs the fixed-key RC4 stream over len bytes of the masked region, which
// starts at page offset jet::kMaskStart; the same call masks and unmasks.
inline void ApplyHeaderMask(uint8_t* region, size_t len) {
  static const uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
  Rc4(key, 4).Apply(region, len);
}

}  // namespace kvplat
