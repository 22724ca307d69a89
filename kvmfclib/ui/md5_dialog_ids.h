// Control identifiers of the MD5 tool window (dialog resource 130); tests find the controls by them.
#pragma once

namespace KvLib::Encrypt::Md5 {

enum Md5DialogControl {
  kIdCompute = 1000,  // "计算 MD5", the default button
  kIdPath = 1001,     // the file's path
  kIdBrowse = 1002,   // "..."
  kIdDigest = 1003,   // the computed digest, read-only
  kIdCompare = 1004,  // the digest to compare with
  kIdCompareButton = 1005
};

}  // namespace KvLib::Encrypt::Md5
