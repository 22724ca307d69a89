// Feeds arbitrary files to the encrypted-database recogniser and decryptor. The seeds are small
// encrypted files (both schemes, password "password") with a low spin count, so mutations reach
// the key derivation, the verifier and the page decryption.
#include <kvplat/ace_decrypt.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace kvplat::acecrypt;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMaxSpinCount(64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  const bool encrypted = IsEncryptedAce(file);
  std::vector<uint8_t> out;
  const DecryptStatus st = DecryptAce(file, std::string("password"), out);
  if (st == DecryptStatus::ok) {
    // A decrypted image has the size of the file and says its pages are clear.
    if (!encrypted || out.size() != size || IsEncryptedAce(out)) __builtin_trap();
  } else if (!out.empty()) {
    __builtin_trap();
  }
  return 0;
}
