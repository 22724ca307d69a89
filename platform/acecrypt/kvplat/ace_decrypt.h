// Page-encrypted ACE databases: recognise them and decrypt them into memory.
//
// A password on an ACE (.accdb) database encrypts every page after the header page, either with
// RC4 keyed through CryptoAPI-style SHA-1 derivation (Access 2007) or with the Agile scheme (AES
// keyed from SHA-512 hashed spinCount times, Access 2010 and later). Decryption yields the image
// of the same database with its pages in clear, which the database reader opens from memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvplat::acecrypt {

// True when the file's header says its pages are encrypted (RC4 CryptoAPI or Agile).
[[nodiscard]] bool IsEncryptedAce(const std::vector<uint8_t>& file);

enum class DecryptStatus { ok, not_encrypted, wrong_password, unsupported, damaged };

// Checks password against the file's verifier and writes the clear database to out
// (out is left untouched unless the result is ok). Never reads outside file.
[[nodiscard]] DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::string& passwordUtf8,
                                       std::vector<uint8_t>& out);
// The same with the password as wide text (UTF-32 on this platform).
[[nodiscard]] DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::wstring& password,
                                       std::vector<uint8_t>& out);
// The same with the password as UTF-16 code units, the form the key derivation hashes.
[[nodiscard]] DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::u16string& password,
                                       std::vector<uint8_t>& out);

// Upper bound on the Agile spin count a file may ask for. Office refuses more than 10,000,000;
// a fuzzer lowers the bound so that every input runs quickly.
void SetMaxSpinCount(uint32_t maxSpinCount);

}  // namespace kvplat::acecrypt
