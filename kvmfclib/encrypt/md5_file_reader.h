// Digests an open file object from its current position to its end, one slice at a time, so that
// a caller with a user interface can show progress and stay responsive between slices.
#pragma once

#include <kvplat/afx.h>

#include <cstdint>
#include <vector>

#include "md5_checksum.h"

namespace KvLib::Encrypt::Md5 {

class Md5FileReader {
 public:
  // The file stays the caller's and must outlive the reader.
  explicit Md5FileReader(CFile& file);

  // Reads and digests about maxBytes more (at least one block). False once a read returned 0,
  // that is at the end of the file. The file's exceptions pass through unchanged.
  bool Step(uint64_t maxBytes);
  // Step() until the end.
  void ReadToEnd() {
    while (Step(UINT64_MAX)) {}
  }

  uint64_t done() const { return done_; }
  // The bytes from the start position to the end as the length said when the reader was made.
  uint64_t expected() const { return expected_; }
  bool finished() const { return finished_; }

  // Finishes the digest and gives its text; once only, after the end was reached.
  CString Result();

 private:
  CFile& file_;
  CMD5Checksum md5_;
  std::vector<uint8_t> block_;
  uint64_t done_ = 0;
  uint64_t expected_ = 0;
  bool finished_ = false;
};

}  // namespace KvLib::Encrypt::Md5
