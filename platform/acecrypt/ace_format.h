// Inside the ACE encryption code: the header page's layout, the hashes and ciphers through
// libcrypto, and the key derivations shared by decryption and the test-only encryptor.
#pragma once

#include <kvplat/byteorder.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kvplat/jet_page0.h"

namespace kvplat::acecrypt_internal {

constexpr size_t kPageSize = jet::kPageSize;
constexpr size_t kMaskStart = jet::kMaskStart;
constexpr size_t kMaskLen = jet::kMaskLen;
constexpr size_t kKeyAt = jet::kDatabaseKeyAt;
constexpr size_t kInfoLenAt = jet::kEncryptionInfoLenAt;
constexpr size_t kInfoAt = jet::kEncryptionInfoAt;
using Bytes = std::vector<uint8_t>;

// The header region at 0x18 is masked with the fixed-key RC4 stream.
inline void MaskHeader(uint8_t* page0) { ApplyHeaderMask(page0 + kMaskStart, kMaskLen); }

// ---- hashes and AES through libcrypto --------------------------------------------------------

struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

struct MdFree {
  void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};

// One hash function with its context. The implementation is fetched once here: an implicit fetch
// on every digest would dominate the 100,000 small digests of the Agile key derivation.
class Hasher {
 public:
  explicit Hasher(const EVP_MD* md)
      : fetched_(md ? EVP_MD_fetch(nullptr, EVP_MD_get0_name(md), nullptr) : nullptr),
        md_(fetched_.get()),
        ctx_(EVP_MD_CTX_new()) {}
  bool ok() const { return md_ && ctx_; }
  size_t size() const { return md_ ? static_cast<size_t>(EVP_MD_get_size(md_)) : 0; }
  // Hash of the concatenation a || b; out receives size() bytes.
  bool Digest(const uint8_t* a, size_t alen, const uint8_t* b, size_t blen, uint8_t* out) {
    unsigned int n = 0;
    return EVP_DigestInit_ex(ctx_.get(), md_, nullptr) == 1 && EVP_DigestUpdate(ctx_.get(), a, alen) == 1 &&
           EVP_DigestUpdate(ctx_.get(), b, blen) == 1 && EVP_DigestFinal_ex(ctx_.get(), out, &n) == 1;
  }
  Bytes Digest(const Bytes& a, const Bytes& b) {
    Bytes out(size());
    if (!Digest(a.data(), a.size(), b.data(), b.size(), out.data())) return {};
    return out;
  }

 private:
  std::unique_ptr<EVP_MD, MdFree> fetched_;
  const EVP_MD* md_;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx_;
};

inline const EVP_CIPHER* AesCbc(size_t keyBytes) {
  switch (keyBytes) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

// AES-CBC without padding over whole blocks, in place. iv holds 16 bytes.
class AesCbcCipher {
 public:
  AesCbcCipher(const Bytes& key, bool encrypt)
      : cipher_(AesCbc(key.size())), ctx_(EVP_CIPHER_CTX_new()), encrypt_(encrypt) {
    ok_ = cipher_ && ctx_ &&
          EVP_CipherInit_ex(ctx_.get(), cipher_, nullptr, key.data(), nullptr, encrypt ? 1 : 0) == 1 &&
          EVP_CIPHER_CTX_set_padding(ctx_.get(), 0) == 1;
  }
  bool ok() const { return ok_; }
  bool Run(const uint8_t* iv, uint8_t* buf, size_t len) {
    if (!ok_ || len % 16 != 0 || len > static_cast<size_t>(INT32_MAX)) return false;
    if (EVP_CipherInit_ex(ctx_.get(), nullptr, nullptr, nullptr, iv, encrypt_ ? 1 : 0) != 1) return false;
    int n = 0;
    return len == 0 || (EVP_CipherUpdate(ctx_.get(), buf, &n, buf, static_cast<int>(len)) == 1 &&
                        static_cast<size_t>(n) == len);
  }

 private:
  const EVP_CIPHER* cipher_;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx_;
  bool encrypt_;
  bool ok_ = false;
};

// Cuts or pads (with 0x36) a hash to len bytes, as both schemes do for keys and IVs.
inline Bytes Fit(Bytes b, size_t len) {
  b.resize(len, 0x36);
  return b;
}

inline Bytes Utf16Le(const std::u16string& s) {
  Bytes out;
  out.reserve(s.size() * 2);
  for (char16_t c : s) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

// ---- the header page ---------------------------------------------------------------------------

struct AceHeader {
  uint32_t databaseKey = 0;
  const uint8_t* info = nullptr;  // encryption description, inside page 0
  size_t infoLen = 0;
};

// Reads page 0 of an ACE image; false when it is not one. info is set only for an encrypted file
// whose description lies wholly inside the header page.
inline bool ReadAceHeader(const Bytes& file, AceHeader& h) {
  if (file.size() < kPageSize) return false;
  static const uint8_t magic[4] = {0x00, 0x01, 0x00, 0x00};
  if (std::memcmp(file.data(), magic, 4) != 0 || std::memcmp(file.data() + 4, "Standard ACE DB", 16) != 0 ||
      file[0x14] < 2 || file[0x14] > 6)
    return false;
  uint8_t region[kMaskStart + kMaskLen];
  std::memcpy(region, file.data(), sizeof region);
  MaskHeader(region);
  h.databaseKey = Le32(region + kKeyAt);
  const size_t len = Le16(file.data() + kInfoLenAt);
  if (h.databaseKey != 0 && len >= 8 && kInfoAt + len <= kPageSize) {
    h.info = file.data() + kInfoAt;
    h.infoLen = len;
  }
  return true;
}

// Page key of page n: its number XORed with the database key, as 4 little-endian bytes.
inline void PageKey(uint32_t databaseKey, size_t page, uint8_t out[4]) {
  PutLe32(out, static_cast<uint32_t>(page) ^ databaseKey);
}

// ---- RC4 CryptoAPI -----------------------------------------------------------------------------

constexpr uint32_t kFlagCryptoApi = 0x04;
constexpr uint32_t kFlagAes = 0x20;
constexpr uint32_t kAlgRc4 = 0x6801;
constexpr uint32_t kAlgSha1 = 0x8004;
constexpr size_t kRc4HeaderFixed = 32;  // eight u32 fields before the provider name
const char16_t kRc4Provider[] = u"Microsoft Enhanced Cryptographic Provider v1.0";

class Rc4Keys {
 public:
  Rc4Keys(const uint8_t salt[16], const Bytes& password, size_t keyBytes)
      : sha1_(EVP_sha1()), keyBytes_(keyBytes) {
    ok_ = sha1_.ok() && sha1_.Digest(salt, 16, password.data(), password.size(), base_);
  }
  bool ok() const { return ok_; }
  // The RC4 stream of a block: SHA-1 of the base and the block value, cut to the key size. A
  // 40-bit key is used as 128 bits whose last 88 are zero.
  std::optional<Rc4> Stream(const uint8_t block[4]) {
    uint8_t h[20];
    if (!sha1_.Digest(base_, sizeof base_, block, 4, h)) return std::nullopt;
    uint8_t key[16] = {};
    std::memcpy(key, h, keyBytes_);
    return Rc4(key, keyBytes_ == 5 ? 16 : keyBytes_);
  }

 private:
  Hasher sha1_;
  size_t keyBytes_;
  uint8_t base_[20];
  bool ok_ = false;
};

// The cipher settings shared by keyData and the password key encryptor.
struct AgileParams {
  const EVP_MD* md = nullptr;
  size_t hashSize = 0, keyBytes = 0, blockSize = 0, saltSize = 0;
  Bytes salt;
};

const uint8_t kBlockVerifierInput[8] = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
const uint8_t kBlockVerifierHash[8] = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
const uint8_t kBlockKeyValue[8] = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};

// The password hash after spinCount rounds: H0 = hash(salt || password), Hi+1 = hash(i || Hi).
inline Bytes SpinHash(const AgileParams& p, const Bytes& password, uint32_t spinCount) {
  Hasher hasher(p.md);
  if (!hasher.ok()) return {};
  Bytes h = hasher.Digest(p.salt, password);
  if (h.empty()) return {};
  uint8_t counter[4];
  for (uint32_t i = 0; i < spinCount; ++i) {
    PutLe32(counter, i);
    if (!hasher.Digest(counter, 4, h.data(), h.size(), h.data())) return {};
  }
  return h;
}

inline Bytes KeyEncryptionKey(const AgileParams& p, const Bytes& spun, const uint8_t block[8]) {
  Hasher hasher(p.md);
  if (!hasher.ok()) return {};
  return Fit(hasher.Digest(spun, Bytes(block, block + 8)), p.keyBytes);
}

// Runs AES-CBC over data with key and the IV taken from salt (cut or padded to the block size).
inline bool AesWithSaltIv(const Bytes& key, const Bytes& salt, bool encrypt, Bytes& data) {
  const Bytes iv = Fit(salt, 16);
  AesCbcCipher c(key, encrypt);
  return c.ok() && c.Run(iv.data(), data.data(), data.size());
}

// IV of a page: hash(data salt || page key), cut or padded to the block size.
class PageIv {
 public:
  explicit PageIv(const AgileParams& data) : data_(data), hasher_(data.md), h_(data.hashSize) {}
  bool Make(uint32_t databaseKey, size_t page, uint8_t iv[16]) {
    uint8_t pk[4];
    PageKey(databaseKey, page, pk);
    if (!hasher_.ok() || !hasher_.Digest(data_.salt.data(), data_.salt.size(), pk, 4, h_.data()))
      return false;
    std::memset(iv, 0x36, 16);
    std::memcpy(iv, h_.data(), std::min<size_t>(16, h_.size()));
    return true;
  }

 private:
  const AgileParams& data_;
  Hasher hasher_;
  Bytes h_;
};

}  // namespace kvplat::acecrypt_internal
