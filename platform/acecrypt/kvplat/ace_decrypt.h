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
bool IsEncryptedAce(const std::vector<uint8_t>& file);

enum class DecryptStatus { ok, not_encrypted, wrong_password, unsupported, damaged };

// Checks password against the file's verifier and writes the clear database to out
// (out is left untouched unless the result is ok). Never reads outside file.
DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::string& passwordUtf8,
                         std::vector<uint8_t>& out);
// The same with the password as wide text (UTF-32 on this platform).
DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::wstring& password,
                         std::vector<uint8_t>& out);
// The same with the password as UTF-16 code units, the form the key derivation hashes.
DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::u16string& password,
                         std::vector<uint8_t>& out);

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
bool EncryptAce(const std::vector<uint8_t>& clear, const std::u16string& password,
                const EncryptOptions& options, std::vector<uint8_t>& out);

// Upper bound on the Agile spin count a file may ask for. Office refuses more than 10,000,000;
// a fuzzer lowers the bound so that every input runs quickly.
void SetMaxSpinCount(uint32_t maxSpinCount);

}  // namespace kvplat::acecrypt
