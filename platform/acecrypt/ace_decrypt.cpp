/*
 * Decrypts a password-protected ACE image in memory. DecryptAce reads the header page and picks
 * the scheme from the description's version. It checks the password against the stored verifier
 * and decrypts every page after page 0 in a copy. It then clears the database key inside the
 * masked header, so the copy reads as unencrypted. The UTF-8 and wide overloads convert the
 * password to UTF-16, and if conversion fails they answer as a refused password would. The Agile
 * path parses just enough of the XML description to find keyData and the password key encryptor,
 * and an atomic global caps its spin count.
 */
#include "kvplat/ace_decrypt.h"

#include <kvplat/byteorder.h>

#include "ace_format.h"
#include "kvplat/utf.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace kvplat::acecrypt {
namespace {

using namespace kvplat::acecrypt_internal;

// This is the default bound on the Agile spin count. SetMaxSpinCount replaces it, and DecryptAgile
// reads it again on every call.
constexpr uint32_t kOfficeMaxSpinCount = 10000000;

std::atomic<uint32_t> g_maxSpinCount{kOfficeMaxSpinCount};

// ---- text helpers ------------------------------------------------------------------------------

std::optional<std::u16string> FromUtf8(std::string_view s) {
  std::u16string out;
  if (!kvplat::Utf8ToUtf16(s, out)) return std::nullopt;
  return out;
}

// Base64 of the XML attributes (standard alphabet, '=' padding); nullopt on anything else.
std::optional<Bytes> FromBase64(std::string_view s) {
  // Inputs longer than 4096 characters are rejected before decoding, which bounds the output at
  // 3072 bytes.
  if (s.size() % 4 != 0 || s.size() > 4096) return std::nullopt;
  Bytes out(s.size() / 4 * 3);
  if (s.empty()) return out;
  // EVP_DecodeBlock writes three bytes per four characters and counts padding as zero bytes, so
  // the trailing '=' are subtracted. For example, "QUJD" gives 3 bytes and "QUI=" gives 2.
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(s.data()),
                                static_cast<int>(s.size()));
  if (n < 0) return std::nullopt;
  size_t pad = 0;
  if (s.back() == '=') ++pad;
  if (s.size() >= 2 && s[s.size() - 2] == '=') ++pad;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

struct Rc4Info {
  size_t keyBytes = 16;
  uint8_t salt[16];
  uint8_t verifier[16];
  uint8_t verifierHash[20];
};

// The layout read here is flags at offset 4 and the header size at 8, then the header, then the
// verifier block. The verifier block holds the salt size, the 16-byte salt, the 16-byte encrypted
// verifier, the hash size and the 20-byte encrypted verifier hash.
DecryptStatus ParseRc4Info(const uint8_t* p, size_t n, Rc4Info& out) {
  if (n < 12) return DecryptStatus::damaged;
  const uint32_t flags = Le32(p + 4);
  if (!(flags & kFlagCryptoApi) || (flags & kFlagAes)) return DecryptStatus::unsupported;
  const uint32_t headerSize = Le32(p + 8);
  // n - 12 cannot underflow because n >= 12 was checked. kRc4HeaderFixed guarantees the algorithm,
  // hash and key-size fields read next lie inside the header.
  if (headerSize < kRc4HeaderFixed || headerSize > n - 12) return DecryptStatus::damaged;
  const uint8_t* hdr = p + 12;
  const uint32_t alg = Le32(hdr + 8), hashAlg = Le32(hdr + 12), keyBits = Le32(hdr + 16);
  if ((alg != 0 && alg != kAlgRc4) || (hashAlg != 0 && hashAlg != kAlgSha1))
    return DecryptStatus::unsupported;
  // Zero key bits mean 40. Only whole bytes from 40 to 128 bits are accepted, so for example 128
  // gives keyBytes 16 and 40 gives 5.
  const uint32_t bits = keyBits == 0 ? 40 : keyBits;
  if (bits < 40 || bits > 128 || bits % 8 != 0) return DecryptStatus::unsupported;
  out.keyBytes = bits / 8;
  const uint8_t* v = hdr + headerSize;
  const size_t left = n - 12 - headerSize;
  // The verifier block needs 4 + 16 + 16 + 4 + 20 = 60 bytes.
  if (left < 4 + 16 + 16 + 4 + 20) return DecryptStatus::damaged;
  if (Le32(v) != 16 || Le32(v + 36) != 20) return DecryptStatus::unsupported;
  std::memcpy(out.salt, v + 4, 16);
  std::memcpy(out.verifier, v + 20, 16);
  std::memcpy(out.verifierHash, v + 40, 20);
  return DecryptStatus::ok;
}

DecryptStatus DecryptRc4(const AceHeader& h, const Bytes& password, Bytes& image) {
  Rc4Info info;
  if (DecryptStatus st = ParseRc4Info(h.info, h.infoLen, info); st != DecryptStatus::ok) return st;
  Rc4Keys keys(info.salt, password, info.keyBytes);
  if (!keys.ok()) return DecryptStatus::unsupported;
  // The verifier and its hash are decrypted with the stream of block 0 in sequence, so the hash
  // continues the keystream after the 16 verifier bytes.
  static const uint8_t zero[4] = {};
  auto stream = keys.Stream(zero);
  if (!stream) return DecryptStatus::unsupported;
  uint8_t verifier[16], hash[20], expected[20];
  std::memcpy(verifier, info.verifier, 16);
  std::memcpy(hash, info.verifierHash, 20);
  stream->Apply(verifier, 16);
  stream->Apply(hash, 20);
  Hasher sha1(EVP_sha1());
  // The password is right only when the SHA-1 of the decrypted verifier equals the decrypted
  // verifier hash.
  if (!sha1.ok() || !sha1.Digest(verifier, 16, nullptr, 0, expected)) return DecryptStatus::unsupported;
  if (std::memcmp(hash, expected, 20) != 0) return DecryptStatus::wrong_password;
  // Page 0 is left as it is. Each later page gets a fresh stream keyed by its page key. A trailing
  // partial page would be skipped, but DecryptAce has already required whole pages.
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
  // Returns the first attribute with this key; later duplicates are ignored.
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
  // Each '<' opens a tag. Processing instructions, end tags and '!' constructs are skipped to
  // their next '>'. Text between tags is never examined.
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
    // Attributes are read until '>', and a '/' of a self-closing tag is stepped over.
    for (;;) {
      while (k < xml.size() && blank(xml[k])) ++k;
      if (k >= xml.size()) return false;
      if (xml[k] == '>') break;
      if (xml[k] == '/') {
        ++k;
        continue;
      }
      // The key is everything up to the next '=', trimmed at its end. The value runs between
      // matching quotes and is kept raw.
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

// Only 1 to 9 decimal digits are accepted, so the value stays below 10^9 and fits in uint32_t.
// Signs, blanks and other characters give nullopt.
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

// An unknown name gives nullptr, which ReadParams reports as unsupported.
const EVP_MD* HashByName(std::string_view name) {
  if (name == "SHA512") return EVP_sha512();
  if (name == "SHA384") return EVP_sha384();
  if (name == "SHA256") return EVP_sha256();
  if (name == "SHA1" || name == "SHA-1") return EVP_sha1();
  return nullptr;
}

DecryptStatus ReadParams(const XmlElement& e, AgileParams& p) {
  auto hashSize = Number(e, "hashSize"), keyBits = Number(e, "keyBits"), blockSize = Number(e, "blockSize"),
       saltSize = Number(e, "saltSize");
  auto cipher = e.Get("cipherAlgorithm"), chaining = e.Get("cipherChaining"), hash = e.Get("hashAlgorithm"),
       salt = e.Get("saltValue");
  // A missing attribute counts as damage. Among the values present, only AES-CBC with 16-byte
  // blocks and a 16, 24 or 32-byte key is supported.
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
  // The declared hash size must match the hash, for example 64 for SHA512.
  if (p.hashSize != static_cast<size_t>(EVP_MD_get_size(p.md))) return DecryptStatus::damaged;
  auto s = FromBase64(*salt);
  if (!s || s->size() != p.saltSize || p.saltSize < 1 || p.saltSize > 64) return DecryptStatus::damaged;
  p.salt = std::move(*s);
  return DecryptStatus::ok;
}

DecryptStatus DecryptAgile(const AceHeader& h, const Bytes& password, Bytes& image) {
  // The description must hold at least 8 bytes with 0x40 in its second four-byte word. The XML
  // follows those 8 bytes.
  if (h.infoLen < 8 || Le32(h.info + 4) != 0x40) return DecryptStatus::damaged;
  const std::string_view xml(reinterpret_cast<const char*>(h.info + 8), h.infoLen - 8);
  std::vector<XmlElement> tags;
  if (!ParseTags(xml, tags)) return DecryptStatus::damaged;
  const XmlElement* keyData = nullptr;
  const XmlElement* encryptedKey = nullptr;
  bool passwordEncryptor = false;
  // The first keyData is used. passwordEncryptor tracks the latest keyEncryptor, so only an
  // encryptedKey after a keyEncryptor whose uri ends in "password" is chosen.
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
  // A spin count above the current bound is refused before any hashing is done.
  if (*spin > g_maxSpinCount.load()) return DecryptStatus::unsupported;

  auto input = FromBase64(encryptedKey->Get("encryptedVerifierHashInput").value_or(""));
  auto value = FromBase64(encryptedKey->Get("encryptedVerifierHashValue").value_or(""));
  auto key = FromBase64(encryptedKey->Get("encryptedKeyValue").value_or(""));
  // Each decoded blob must be whole AES blocks and long enough for the bytes used from it. A
  // missing attribute fails here as well.
  if (!input || !value || !key || input->size() < pass.saltSize || value->size() < pass.hashSize ||
      key->size() < data.keyBytes || input->size() % 16 || value->size() % 16 || key->size() % 16)
    return DecryptStatus::damaged;

  // This is the costly step, with spin + 1 digests; for example, 100,000 spins give 100,001
  // hashes.
  const Bytes spun = SpinHash(pass, password, *spin);
  if (spun.empty()) return DecryptStatus::unsupported;
  // Three keys are derived from the spun hash with the three block constants. Each one decrypts
  // its blob in place, using the password salt as IV.
  if (!AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockVerifierInput), pass.salt, false, *input) ||
      !AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockVerifierHash), pass.salt, false, *value) ||
      !AesWithSaltIv(KeyEncryptionKey(pass, spun, kBlockKeyValue), pass.salt, false, *key))
    return DecryptStatus::unsupported;
  Hasher hasher(pass.md);
  Bytes expected(pass.hashSize);
  // The hash of the first saltSize bytes of the decrypted input must equal the first hashSize
  // bytes of the decrypted value; otherwise the password is wrong.
  if (!hasher.ok() || !hasher.Digest(input->data(), pass.saltSize, nullptr, 0, expected.data()))
    return DecryptStatus::unsupported;
  if (std::memcmp(expected.data(), value->data(), pass.hashSize) != 0) return DecryptStatus::wrong_password;

  // The decrypted key is cut to the data key size. PageIv derives each page's IV from the keyData
  // salt and the page key.
  key->resize(data.keyBytes);
  AesCbcCipher aes(*key, false);
  PageIv ivs(data);
  if (!aes.ok()) return DecryptStatus::unsupported;
  // A failure returns early, but only the copy has changed, so out stays untouched.
  for (size_t page = 1; page < image.size() / kPageSize; ++page) {
    uint8_t iv[16];
    if (!ivs.Make(h.databaseKey, page, iv) || !aes.Run(iv, image.data() + page * kPageSize, kPageSize))
      return DecryptStatus::unsupported;
  }
  return DecryptStatus::ok;
}

}  // namespace

bool IsEncryptedAce(const std::vector<uint8_t>& file) {
  AceHeader h;
  // A nonzero database key in the unmasked header marks the file as encrypted, whether or not the
  // description is readable.
  return ReadAceHeader(file, h) && h.databaseKey != 0;
}

DecryptStatus DecryptAce(const std::vector<uint8_t>& file, const std::u16string& password,
                         std::vector<uint8_t>& out) {
  AceHeader h;
  if (!ReadAceHeader(file, h)) return DecryptStatus::damaged;
  if (h.databaseKey == 0) return DecryptStatus::not_encrypted;
  // Pages are encrypted as whole units: a file cut inside a page has lost data.
  if (!h.info || file.size() % kPageSize != 0) return DecryptStatus::damaged;
  // Version 4.4 selects Agile, and minor 2 with major 2 to 4 selects RC4. For example, 3.2 is RC4
  // while 4.3 is unsupported.
  const uint16_t major = Le16(h.info), minor = Le16(h.info + 2);
  const Bytes pw = Utf16Le(password);
  // The work happens on a copy, so out is replaced only on success.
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
  // Each wchar_t is taken as one code point. A value that AppendUtf16 refuses ends the call as a
  // refused password.
  for (wchar_t c : password)
    if (!kvplat::AppendUtf16(pw, static_cast<char32_t>(c))) return RefusePassword(file);
  return DecryptAce(file, pw, out);
}

// Applies to later DecryptAgile calls from any thread. A bound of 0 lets only spinCount 0 through.
void SetMaxSpinCount(uint32_t maxSpinCount) { g_maxSpinCount.store(maxSpinCount); }

}  // namespace kvplat::acecrypt
