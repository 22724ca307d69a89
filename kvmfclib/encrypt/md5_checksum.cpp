// CMD5Checksum over libcrypto's MD5 through the EVP interface (the low-level MD5_* calls are
// deprecated in OpenSSL 3; EVP runs the same assembly).
#include "md5_checksum.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

namespace KvLib::Encrypt::Md5 {

namespace {

// Fetched once: an implicit fetch per context would look the algorithm up every time.
const EVP_MD* Md5Algorithm() {
  static const EVP_MD* md = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return fetched != nullptr ? fetched : EVP_md5();
  }();
  return md;
}

}  // namespace

struct CMD5Checksum::Context {
  EVP_MD_CTX* evp = nullptr;
};

CMD5Checksum::CMD5Checksum() : ctx_(new Context) {
  ctx_->evp = EVP_MD_CTX_new();
  if (ctx_->evp == nullptr || EVP_DigestInit_ex(ctx_->evp, Md5Algorithm(), nullptr) != 1) {
    EVP_MD_CTX_free(ctx_->evp);
    delete ctx_;
    throw std::bad_alloc();
  }
}

CMD5Checksum::~CMD5Checksum() {
  EVP_MD_CTX_free(ctx_->evp);
  delete ctx_;
}

void CMD5Checksum::Update(const void* data, size_t length) {
  if (length == 0) return;
  if (EVP_DigestUpdate(ctx_->evp, data, length) != 1) throw std::runtime_error("MD5 update failed");
}

Md5Digest CMD5Checksum::Final() {
  Md5Digest out{};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx_->evp, out.data(), &size) != 1 || size != out.size())
    throw std::runtime_error("MD5 final failed");
  return out;
}

CString CMD5Checksum::ToText(const Md5Digest& digest) {
  static const char kHex[] = "0123456789abcdef";
  char text[33];
  for (size_t i = 0; i < digest.size(); ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0x0F];
  }
  return CString(text, 32);
}

}  // namespace KvLib::Encrypt::Md5
