// The test-only ACE encryptor: random keys and salts, the RC4 CryptoAPI or Agile description in
// the header page, every later page encrypted.
#include "kvplat/ace_encrypt.h"

#include <openssl/rand.h>

#include "ace_format.h"

namespace kvplat::acecrypt {
namespace {

using namespace kvplat::acecrypt_internal;

std::string ToBase64(const Bytes& b) {
  std::string out(4 * ((b.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), b.data(), static_cast<int>(b.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// ---- encryption ----------------------------------------------------------------------------------

bool Random(uint8_t* p, size_t n) { return RAND_bytes(p, static_cast<int>(n)) == 1; }

Bytes RandomBytes(size_t n) {
  Bytes b(n);
  if (!Random(b.data(), n)) return {};
  return b;
}

// The RC4 CryptoAPI description and the encrypted pages.
bool EncryptRc4(const Bytes& password, uint32_t databaseKey, uint32_t keyBits, Bytes& info, Bytes& image) {
  if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0) return false;
  const Bytes salt = RandomBytes(16), verifier = RandomBytes(16);
  if (salt.empty() || verifier.empty()) return false;
  const size_t providerBytes = sizeof kRc4Provider;  // with its terminator
  info.clear();
  AppendLe32(info, 0x00020004);  // version 4.2
  AppendLe32(info, 0x0C);        // CryptoAPI, document properties
  AppendLe32(info, static_cast<uint32_t>(kRc4HeaderFixed + providerBytes));
  for (uint32_t v : {0x0Cu, 0u, kAlgRc4, kAlgSha1, keyBits, 1u, 0u, 0u}) AppendLe32(info, v);
  for (char16_t c : kRc4Provider) {
    info.push_back(static_cast<uint8_t>(c));
    info.push_back(static_cast<uint8_t>(c >> 8));
  }
  Rc4Keys keys(salt.data(), password, keyBits / 8);
  Hasher sha1(EVP_sha1());
  uint8_t encVerifier[16], encHash[20];
  std::memcpy(encVerifier, verifier.data(), 16);
  static const uint8_t zero[4] = {};
  auto stream = keys.ok() && sha1.ok() ? keys.Stream(zero) : std::nullopt;
  if (!stream || !sha1.Digest(verifier.data(), 16, nullptr, 0, encHash)) return false;
  stream->Apply(encVerifier, 16);
  stream->Apply(encHash, 20);
  AppendLe32(info, 16);
  info.insert(info.end(), salt.begin(), salt.end());
  info.insert(info.end(), encVerifier, encVerifier + 16);
  AppendLe32(info, 20);
  info.insert(info.end(), encHash, encHash + 20);
  for (size_t page = 1; page < image.size() / kPageSize; ++page) {
    uint8_t pk[4];
    PageKey(databaseKey, page, pk);
    auto s = keys.Stream(pk);
    if (!s) return false;
    s->Apply(image.data() + page * kPageSize, kPageSize);
  }
  return true;
}

std::string Params(const AgileParams& p) {
  return "saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
         "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue=\"" +
         ToBase64(p.salt) + "\"";
}

// The Agile description (AES-256, SHA-512) and the encrypted pages.
bool EncryptAgile(const Bytes& password, uint32_t databaseKey, uint32_t spinCount, Bytes& info,
                  Bytes& image) {
  AgileParams data, pass;
  for (AgileParams* p : {&data, &pass}) {
    p->md = EVP_sha512();
    p->hashSize = 64, p->keyBytes = 32, p->blockSize = 16, p->saltSize = 16;
    p->salt = RandomBytes(16);
    if (p->salt.empty()) return false;
  }
  Bytes secret = RandomBytes(32), input = RandomBytes(16);
  if (secret.empty() || input.empty()) return false;
  Hasher hasher(pass.md);
  Bytes hash(64);
  if (!hasher.ok() || !hasher.Digest(input.data(), input.size(), nullptr, 0, hash.data())) return false;
  const Bytes spun = SpinHash(pass, password, spinCount);
  Bytes encSecret = secret;
  if (spun.empty() ||
      !AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockVerifierInput), pass.salt, true, input) ||
      !AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockVerifierHash), pass.salt, true, hash) ||
      !AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockKeyValue), pass.salt, true, encSecret))
    return false;
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
      "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
      "<keyData " +
      Params(data) +
      "/><keyEncryptors>"
      "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
      "<p:encryptedKey spinCount=\"" +
      std::to_string(spinCount) + "\" " + Params(pass) + " encryptedVerifierHashInput=\"" + ToBase64(input) +
      "\" encryptedVerifierHashValue=\"" + ToBase64(hash) + "\" encryptedKeyValue=\"" + ToBase64(encSecret) +
      "\"/></keyEncryptor></keyEncryptors></encryption>";
  info.clear();
  AppendLe32(info, 0x00040004);  // version 4.4
  AppendLe32(info, 0x40);
  info.insert(info.end(), xml.begin(), xml.end());

  AesCbcCipher aes(secret, true);
  PageIv ivs(data);
  if (!aes.ok()) return false;
  for (size_t page = 1; page < image.size() / kPageSize; ++page) {
    uint8_t iv[16];
    if (!ivs.Make(databaseKey, page, iv) || !aes.Run(iv, image.data() + page * kPageSize, kPageSize))
      return false;
  }
  return true;
}

}  // namespace

bool EncryptAce(const std::vector<uint8_t>& clear, const std::u16string& password,
                const EncryptOptions& options, std::vector<uint8_t>& out) {
  AceHeader h;
  if (!ReadAceHeader(clear, h) || h.databaseKey != 0 || clear.size() % kPageSize != 0) return false;
  uint32_t databaseKey = 0;
  while (databaseKey == 0) {
    uint8_t k[4];
    if (!Random(k, 4)) return false;
    databaseKey = Le32(k);
  }
  const Bytes pw = Utf16Le(password);
  Bytes image(clear), info;
  const bool done = options.scheme == Scheme::agile
                        ? EncryptAgile(pw, databaseKey, options.spinCount, info, image)
                        : EncryptRc4(pw, databaseKey, options.rc4KeyBits, info, image);
  if (!done || kInfoAt + info.size() > kPageSize) return false;
  PutLe16(image.data() + kInfoLenAt, static_cast<uint16_t>(info.size()));
  std::copy(info.begin(), info.end(), image.begin() + kInfoAt);
  MaskHeader(image.data());
  PutLe32(image.data() + kKeyAt, databaseKey);
  MaskHeader(image.data());
  out = std::move(image);
  return true;
}

}  // namespace kvplat::acecrypt
