// The MD5 context (RFC 1321) behind the library's digests; the only file that sees libcrypto is
// md5_checksum.cpp.
#pragma once

#include <kvplat/afx.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace KvLib::Encrypt::Md5 {

using Md5Digest = std::array<uint8_t, 16>;

// One digest in progress: Update() any number of times, then Final() once. Made on the stack for
// each digest; not copyable.
class CMD5Checksum {
 public:
  CMD5Checksum();
  virtual ~CMD5Checksum();
  CMD5Checksum(const CMD5Checksum&) = delete;
  CMD5Checksum& operator=(const CMD5Checksum&) = delete;

  void Update(const void* data, size_t length);
  Md5Digest Final();

  // 32 lower-case hexadecimal digits, two per digest byte in digest order.
  static CString ToText(const Md5Digest& digest);

 private:
  struct Context;
  Context* ctx_;
};

}  // namespace KvLib::Encrypt::Md5
