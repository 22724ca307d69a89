// Page-encrypted ACE databases: recognise them and decrypt them into memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvplat::acecrypt {

// True when the file's header says its pages are encrypted (RC4 CryptoAPI or Agile).
bool IsEncryptedAce(const std::vector<uint8_t>& file);

enum class DecryptStatus { ok, not_encrypted, wrong_password, unsupported, damaged };

// Checks password against the file's verifier and writes the clear database to out
// (out is left untouched unless the result is ok). Never reads outside file.
DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::string& passwordUtf8,
                         std::vector<uint8_t>& out);

}  // namespace kvplat::acecrypt
