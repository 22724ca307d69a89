#include "kvplat/ace_decrypt.h"

#include <kvplat/byteorder.h>

#include "kvplat/rc4.h"
#include "kvplat/utf.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace kvplat::acecrypt {
namespace {

constexpr size_t kPageSize = 4096;
constexpr size_t kMaskStart = 0x18;
constexpr size_t kMaskLen = 128;
constexpr size_t kKeyAt = 0x3E;
constexpr size_t kInfoLenAt = 0x299;
constexpr size_t kInfoAt = 0x29B;
constexpr uint32_t kOfficeMaxSpinCount = 10000000;

std::atomic<uint32_t> g_maxSpinCount{kOfficeMaxSpinCount};

using Bytes = std::vector<uint8_t>;

// The header region at 0x18 is masked with the fixed-key RC4 stream.
void MaskHeader(uint8_t* page0) { ApplyHeaderMask(page0 + kMaskStart, kMaskLen); }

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
    return EVP_DigestInit_ex(ctx_.get(), md_, nullptr) == 1 &&
           EVP_DigestUpdate(ctx_.get(), a, alen) == 1 &&
           EVP_DigestUpdate(ctx_.get(), b, blen) == 1 &&
           EVP_DigestFinal_ex(ctx_.get(), out, &n) == 1;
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

const EVP_CIPHER* AesCbc(size_t keyBytes) {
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
    if (EVP_CipherInit_ex(ctx_.get(), nullptr, nullptr, nullptr, iv, encrypt_ ? 1 : 0) != 1)
      return false;
    int n = 0;
    return len == 0 ||
           (EVP_CipherUpdate(ctx_.get(), buf, &n, buf, static_cast<int>(len)) == 1 &&
            static_cast<size_t>(n) == len);
  }

 private:
  const EVP_CIPHER* cipher_;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx_;
  bool encrypt_;
  bool ok_ = false;
};

// Cuts or pads (with 0x36) a hash to len bytes, as both schemes do for keys and IVs.
Bytes Fit(Bytes b, size_t len) {
  b.resize(len, 0x36);
  return b;
}

// ---- text helpers ------------------------------------------------------------------------------

Bytes Utf16Le(const std::u16string& s) {
  Bytes out;
  out.reserve(s.size() * 2);
  for (char16_t c : s) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

std::optional<std::u16string> FromUtf8(std::string_view s) {
  std::u16string out;
  if (!kvplat::Utf8ToUtf16(s, out)) return std::nullopt;
  return out;
}

// Base64 of the XML attributes (standard alphabet, '=' padding); nullopt on anything else.
std::optional<Bytes> FromBase64(std::string_view s) {
  if (s.size() % 4 != 0 || s.size() > 4096) return std::nullopt;
  Bytes out(s.size() / 4 * 3);
  if (s.empty()) return out;
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(s.data()),
                                static_cast<int>(s.size()));
  if (n < 0) return std::nullopt;
  size_t pad = 0;
  if (s.back() == '=') ++pad;
  if (s.size() >= 2 && s[s.size() - 2] == '=') ++pad;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

std::string ToBase64(const Bytes& b) {
  std::string out(4 * ((b.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), b.data(),
                                static_cast<int>(b.size()));
  out.resize(static_cast<size_t>(n));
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
bool ReadAceHeader(const Bytes& file, AceHeader& h) {
  if (file.size() < kPageSize) return false;
  static const uint8_t magic[4] = {0x00, 0x01, 0x00, 0x00};
  if (std::memcmp(file.data(), magic, 4) != 0 ||
      std::memcmp(file.data() + 4, "Standard ACE DB", 16) != 0 || file[0x14] < 2 || file[0x14] > 6)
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
void PageKey(uint32_t databaseKey, size_t page, uint8_t out[4]) {
  PutLe32(out, static_cast<uint32_t>(page) ^ databaseKey);
}

// ---- RC4 CryptoAPI -----------------------------------------------------------------------------

constexpr uint32_t kFlagCryptoApi = 0x04;
constexpr uint32_t kFlagAes = 0x20;
constexpr uint32_t kAlgRc4 = 0x6801;
constexpr uint32_t kAlgSha1 = 0x8004;
constexpr size_t kRc4HeaderFixed = 32;  // eight u32 fields before the provider name
const char16_t kRc4Provider[] = u"Microsoft Enhanced Cryptographic Provider v1.0";

struct Rc4Info {
  size_t keyBytes = 16;
  uint8_t salt[16];
  uint8_t verifier[16];
  uint8_t verifierHash[20];
};

DecryptStatus ParseRc4Info(const uint8_t* p, size_t n, Rc4Info& out) {
  if (n < 12) return DecryptStatus::damaged;
  const uint32_t flags = Le32(p + 4);
  if (!(flags & kFlagCryptoApi) || (flags & kFlagAes)) return DecryptStatus::unsupported;
  const uint32_t headerSize = Le32(p + 8);
  if (headerSize < kRc4HeaderFixed || headerSize > n - 12) return DecryptStatus::damaged;
  const uint8_t* hdr = p + 12;
  const uint32_t alg = Le32(hdr + 8), hashAlg = Le32(hdr + 12), keyBits = Le32(hdr + 16);
  if ((alg != 0 && alg != kAlgRc4) || (hashAlg != 0 && hashAlg != kAlgSha1))
    return DecryptStatus::unsupported;
  const uint32_t bits = keyBits == 0 ? 40 : keyBits;
  if (bits < 40 || bits > 128 || bits % 8 != 0) return DecryptStatus::unsupported;
  out.keyBytes = bits / 8;
  const uint8_t* v = hdr + headerSize;
  const size_t left = n - 12 - headerSize;
  if (left < 4 + 16 + 16 + 4 + 20) return DecryptStatus::damaged;
  if (Le32(v) != 16 || Le32(v + 36) != 20) return DecryptStatus::unsupported;
  std::memcpy(out.salt, v + 4, 16);
  std::memcpy(out.verifier, v + 20, 16);
  std::memcpy(out.verifierHash, v + 40, 20);
  return DecryptStatus::ok;
}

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

DecryptStatus DecryptRc4(const AceHeader& h, const Bytes& password, Bytes& image) {
  Rc4Info info;
  if (DecryptStatus st = ParseRc4Info(h.info, h.infoLen, info); st != DecryptStatus::ok) return st;
  Rc4Keys keys(info.salt, password, info.keyBytes);
  if (!keys.ok()) return DecryptStatus::unsupported;
  static const uint8_t zero[4] = {};
  auto stream = keys.Stream(zero);
  if (!stream) return DecryptStatus::unsupported;
  uint8_t verifier[16], hash[20], expected[20];
  std::memcpy(verifier, info.verifier, 16);
  std::memcpy(hash, info.verifierHash, 20);
  stream->Apply(verifier, 16);
  stream->Apply(hash, 20);
  Hasher sha1(EVP_sha1());
  if (!sha1.ok() || !sha1.Digest(verifier, 16, nullptr, 0, expected)) return DecryptStatus::unsupported;
  if (std::memcmp(hash, expected, 20) != 0) return DecryptStatus::wrong_password;
  for (size_t page = 1; page < image.size() / kPageSize; ++page) {
    uint8_t pk[4];
    PageKey(h.databaseKey, page, pk);
    auto s = keys.Stream(pk);
    if (!s) return DecryptStatus::unsupported;
    s->Apply(image.data() + page * kPageSize, kPageSize);
  }
  return DecryptStatus::ok;
}

// ---- Agile ---------------------------------------------------------------------------------------

struct XmlElement {
  std::string_view name;  // without a namespace prefix
  std::vector<std::pair<std::string_view, std::string_view>> attributes;
  std::optional<std::string_view> Get(std::string_view key) const {
    for (const auto& a : attributes)
      if (a.first == key) return a.second;
    return std::nullopt;
  }
};

// Reads the start tags of the encryption description: just enough XML for its flat elements,
// whose attribute values carry no entities. False on malformed tags.
bool ParseTags(std::string_view xml, std::vector<XmlElement>& out) {
  size_t k = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while ((k = xml.find('<', k)) != std::string_view::npos) {
    ++k;
    if (k >= xml.size()) return false;
    if (xml[k] == '?' || xml[k] == '/' || xml[k] == '!') {
      k = xml.find('>', k);
      if (k == std::string_view::npos) return false;
      continue;
    }
    size_t end = k;
    while (end < xml.size() && !blank(xml[end]) && xml[end] != '>' && xml[end] != '/') ++end;
    XmlElement e;
    e.name = xml.substr(k, end - k);
    if (const size_t colon = e.name.rfind(':'); colon != std::string_view::npos)
      e.name.remove_prefix(colon + 1);
    k = end;
    for (;;) {
      while (k < xml.size() && blank(xml[k])) ++k;
      if (k >= xml.size()) return false;
      if (xml[k] == '>') break;
      if (xml[k] == '/') {
        ++k;
        continue;
      }
      const size_t eq = xml.find('=', k);
      if (eq == std::string_view::npos || eq + 1 >= xml.size()) return false;
      const char quote = xml[eq + 1];
      if (quote != '"' && quote != '\'') return false;
      const size_t close = xml.find(quote, eq + 2);
      if (close == std::string_view::npos) return false;
      std::string_view key = xml.substr(k, eq - k);
      while (!key.empty() && blank(key.back())) key.remove_suffix(1);
      e.attributes.emplace_back(key, xml.substr(eq + 2, close - eq - 2));
      k = close + 1;
    }
    out.push_back(std::move(e));
  }
  return true;
}

std::optional<uint32_t> Number(const XmlElement& e, std::string_view key) {
  auto v = e.Get(key);
  if (!v || v->empty() || v->size() > 9) return std::nullopt;
  uint32_t n = 0;
  for (char c : *v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  return n;
}

const EVP_MD* HashByName(std::string_view name) {
  if (name == "SHA512") return EVP_sha512();
  if (name == "SHA384") return EVP_sha384();
  if (name == "SHA256") return EVP_sha256();
  if (name == "SHA1" || name == "SHA-1") return EVP_sha1();
  return nullptr;
}

// The cipher settings shared by keyData and the password key encryptor.
struct AgileParams {
  const EVP_MD* md = nullptr;
  size_t hashSize = 0, keyBytes = 0, blockSize = 0, saltSize = 0;
  Bytes salt;
};

DecryptStatus ReadParams(const XmlElement& e, AgileParams& p) {
  auto hashSize = Number(e, "hashSize"), keyBits = Number(e, "keyBits"),
       blockSize = Number(e, "blockSize"), saltSize = Number(e, "saltSize");
  auto cipher = e.Get("cipherAlgorithm"), chaining = e.Get("cipherChaining"),
       hash = e.Get("hashAlgorithm"), salt = e.Get("saltValue");
  if (!hashSize || !keyBits || !blockSize || !saltSize || !cipher || !chaining || !hash || !salt)
    return DecryptStatus::damaged;
  if (*cipher != "AES" || *chaining != "ChainingModeCBC" || *blockSize != 16 || *keyBits % 8 != 0 ||
      !AesCbc(*keyBits / 8))
    return DecryptStatus::unsupported;
  p.md = HashByName(*hash);
  if (!p.md) return DecryptStatus::unsupported;
  p.hashSize = *hashSize;
  p.keyBytes = *keyBits / 8;
  p.blockSize = *blockSize;
  p.saltSize = *saltSize;
  if (p.hashSize != static_cast<size_t>(EVP_MD_get_size(p.md))) return DecryptStatus::damaged;
  auto s = FromBase64(*salt);
  if (!s || s->size() != p.saltSize || p.saltSize < 1 || p.saltSize > 64)
    return DecryptStatus::damaged;
  p.salt = std::move(*s);
  return DecryptStatus::ok;
}

const uint8_t kBlockVerifierInput[8] = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
const uint8_t kBlockVerifierHash[8] = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
const uint8_t kBlockKeyValue[8] = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};

// The password hash after spinCount rounds: H0 = hash(salt || password), Hi+1 = hash(i || Hi).
Bytes SpinHash(const AgileParams& p, const Bytes& password, uint32_t spinCount) {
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

Bytes KeyEncryptionKey(const AgileParams& p, const Bytes& spun, const uint8_t block[8]) {
  Hasher hasher(p.md);
  if (!hasher.ok()) return {};
  return Fit(hasher.Digest(spun, Bytes(block, block + 8)), p.keyBytes);
}

// Runs AES-CBC over data with key and the IV taken from salt (cut or padded to the block size).
bool AesWithSaltIv(const Bytes& key, const Bytes& salt, bool encrypt, Bytes& data) {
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

DecryptStatus DecryptAgile(const AceHeader& h, const Bytes& password, Bytes& image) {
  if (h.infoLen < 8 || Le32(h.info + 4) != 0x40) return DecryptStatus::damaged;
  const std::string_view xml(reinterpret_cast<const char*>(h.info + 8), h.infoLen - 8);
  std::vector<XmlElement> tags;
  if (!ParseTags(xml, tags)) return DecryptStatus::damaged;
  const XmlElement* keyData = nullptr;
  const XmlElement* encryptedKey = nullptr;
  bool passwordEncryptor = false;
  for (const auto& t : tags) {
    if (t.name == "keyData" && !keyData) keyData = &t;
    if (t.name == "keyEncryptor") {
      auto uri = t.Get("uri");
      passwordEncryptor = uri && uri->size() >= 8 && uri->substr(uri->size() - 8) == "password";
    }
    if (t.name == "encryptedKey" && passwordEncryptor && !encryptedKey) encryptedKey = &t;
  }
  if (!keyData || !encryptedKey) return DecryptStatus::damaged;
  AgileParams data, pass;
  if (DecryptStatus st = ReadParams(*keyData, data); st != DecryptStatus::ok) return st;
  if (DecryptStatus st = ReadParams(*encryptedKey, pass); st != DecryptStatus::ok) return st;
  const auto spin = Number(*encryptedKey, "spinCount");
  if (!spin) return DecryptStatus::damaged;
  if (*spin > g_maxSpinCount.load()) return DecryptStatus::unsupported;

  auto input = FromBase64(encryptedKey->Get("encryptedVerifierHashInput").value_or(""));
  auto value = FromBase64(encryptedKey->Get("encryptedVerifierHashValue").value_or(""));
  auto key = FromBase64(encryptedKey->Get("encryptedKeyValue").value_or(""));
  if (!input || !value || !key || input->size() < pass.saltSize || value->size() < pass.hashSize ||
      key->size() < data.keyBytes || input->size() % 16 || value->size() % 16 || key->size() % 16)
    return DecryptStatus::damaged;

  const Bytes spun = SpinHash(pass, password, *spin);
  if (spun.empty()) return DecryptStatus::unsupported;
  if (!AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockVerifierInput), pass.salt, false, *input) ||
      !AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockVerifierHash), pass.salt, false, *value) ||
      !AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockKeyValue), pass.salt, false, *key))
    return DecryptStatus::unsupported;
  Hasher hasher(pass.md);
  Bytes expected(pass.hashSize);
  if (!hasher.ok() || !hasher.Digest(input->data(), pass.saltSize, nullptr, 0, expected.data()))
    return DecryptStatus::unsupported;
  if (std::memcmp(expected.data(), value->data(), pass.hashSize) != 0)
    return DecryptStatus::wrong_password;

  key->resize(data.keyBytes);
  AesCbcCipher aes(*key, false);
  PageIv ivs(data);
  if (!aes.ok()) return DecryptStatus::unsupported;
  for (size_t page = 1; page < image.size() / kPageSize; ++page) {
    uint8_t iv[16];
    if (!ivs.Make(h.databaseKey, page, iv) || !aes.Run(iv, image.data() + page * kPageSize, kPageSize))
      return DecryptStatus::unsupported;
  }
  return DecryptStatus::ok;
}

// ---- encryption ----------------------------------------------------------------------------------

bool Random(uint8_t* p, size_t n) { return RAND_bytes(p, static_cast<int>(n)) == 1; }

Bytes RandomBytes(size_t n) {
  Bytes b(n);
  if (!Random(b.data(), n)) return {};
  return b;
}

// The RC4 CryptoAPI description and the encrypted pages.
bool EncryptRc4(const Bytes& password, uint32_t databaseKey, uint32_t keyBits, Bytes& info,
                Bytes& image) {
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
      "<keyData " + Params(data) + "/><keyEncryptors>"
      "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
      "<p:encryptedKey spinCount=\"" + std::to_string(spinCount) + "\" " + Params(pass) +
      " encryptedVerifierHashInput=\"" + ToBase64(input) + "\" encryptedVerifierHashValue=\"" +
      ToBase64(hash) + "\" encryptedKeyValue=\"" + ToBase64(encSecret) +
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

bool IsEncryptedAce(const std::vector<uint8_t>& file) {
  AceHeader h;
  return ReadAceHeader(file, h) && h.databaseKey != 0;
}

DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::u16string& password,
                         std::vector<uint8_t>& out) {
  AceHeader h;
  if (!ReadAceHeader(file, h)) return DecryptStatus::damaged;
  if (h.databaseKey == 0) return DecryptStatus::not_encrypted;
  // Pages are encrypted as whole units: a file cut inside a page has lost data.
  if (!h.info || file.size() % kPageSize != 0) return DecryptStatus::damaged;
  const uint16_t major = Le16(h.info), minor = Le16(h.info + 2);
  const Bytes pw = Utf16Le(password);
  Bytes image(file);
  DecryptStatus st;
  if (major == 4 && minor == 4) {
    st = DecryptAgile(h, pw, image);
  } else if (minor == 2 && major >= 2 && major <= 4) {
    st = DecryptRc4(h, pw, image);
  } else {
    st = DecryptStatus::unsupported;
  }
  if (st != DecryptStatus::ok) return st;
  // The clear image says so in its header; the description may stay, readers ignore it.
  MaskHeader(image.data());
  PutLe32(image.data() + kKeyAt, 0);
  MaskHeader(image.data());
  out = std::move(image);
  return DecryptStatus::ok;
}

// What a password that no file can have been given meets: a damaged or clear file is still told
// apart from a refused password.
static DecryptStatus RefusePassword(const std::vector<uint8_t>& file) {
  AceHeader h;
  if (!ReadAceHeader(file, h)) return DecryptStatus::damaged;
  return h.databaseKey == 0 ? DecryptStatus::not_encrypted : DecryptStatus::wrong_password;
}

DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::string& passwordUtf8,
                         std::vector<uint8_t>& out) {
  auto pw = FromUtf8(passwordUtf8);
  return pw ? DecryptAce(file, *pw, out) : RefusePassword(file);
}

DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::wstring& password,
                         std::vector<uint8_t>& out) {
  std::u16string pw;
  for (wchar_t c : password)
    if (!kvplat::AppendUtf16(pw, static_cast<char32_t>(c))) return RefusePassword(file);
  return DecryptAce(file, pw, out);
}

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

void SetMaxSpinCount(uint32_t maxSpinCount) { g_maxSpinCount.store(maxSpinCount); }

}  // namespace kvplat::acecrypt
