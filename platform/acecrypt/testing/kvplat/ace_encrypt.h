// Encrypting a clear ACE database the way Access stores a password-protected one: for tests and
// benchmarks only, never linked into what ships.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvplat::acecrypt {

enum class Scheme { rc4_cryptoapi, agile };

struct EncryptOptions {
  Scheme scheme = Scheme::agile;
  uint32_t spinCount = 100000;  // Agile only: rounds of the password hash
  uint32_t rc4KeyBits = 128;    // RC4 only: 40..128, a multiple of 8
};

// Encrypts a clear ACE image (whole 4096-byte pages, database key 0) with password, the way
// Access stores a password-protected database: random database key, salts and secrets, the
// encryption description in the header page, every later page encrypted. False when clear is
// not such an image or the password does not convert; out is then untouched.
[[nodiscard]] bool EncryptAce(const std::vector<uint8_t>& clear, const std::u16string& password,
                              const EncryptOptions& options, std::vector<uint8_t>& out);

}  // namespace kvplat::acecrypt
