#include "md5_file_reader.h"

namespace KvLib::Encrypt::Md5 {

namespace {

// A read per kilobyte would spend more time in the kernel than in the digest; 64 KiB blocks
// still stay in the CPU's cache between the copy and the digest.
constexpr UINT kBlockSize = 64 * 1024;

}  // namespace

Md5FileReader::Md5FileReader(CFile& file) : file_(file), block_(kBlockSize) {
  const ULONGLONG length = file_.GetLength();
  const ULONGLONG position = file_.GetPosition();
  expected_ = length > position ? length - position : 0;
}

bool Md5FileReader::Step(uint64_t maxBytes) {
  if (finished_) return false;
  uint64_t slice = 0;
  do {
    const UINT n = file_.Read(block_.data(), kBlockSize);
    if (n == 0) {
      finished_ = true;
      return false;
    }
    md5_.Update(block_.data(), n);
    done_ += n;
    slice += n;
  } while (slice < maxBytes);
  return true;
}

CString Md5FileReader::Result() { return CMD5Checksum::ToText(md5_.Final()); }

}  // namespace KvLib::Encrypt::Md5
