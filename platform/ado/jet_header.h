// Page 0 of an Access database: format, encryption key and the Jet 4 database password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvplat::ado_internal {

enum class DbFormat { jet3, jet4, ace };

struct JetHeader {
  DbFormat format = DbFormat::jet4;
  int version = 0;           // engine version byte: 0 Jet 3, 1 Jet 4, 2.. ACE
  uint32_t databaseKey = 0;  // non-zero: pages are encrypted
  std::wstring password;     // the database password, empty when none is set (Jet 3 and Jet 4)
};

// Reads the header page of a database image. False when the bytes are not an Access header
// (wrong magic, unknown engine version, or shorter than the header).
[[nodiscard]] bool ParseJetHeader(const uint8_t* data, size_t size, JetHeader& out);

// An ACE file whose pages are encrypted (Office encryption); such a file needs decrypting first.
inline bool IsEncryptedAceHeader(const JetHeader& h) {
  return h.format == DbFormat::ace && h.databaseKey != 0;
}

}  // namespace kvplat::ado_internal
