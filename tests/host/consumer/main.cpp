// A program of someone else's, built against an installed tree: splits a text with KvLib100 and
// digests it with KvMfcLib100.
#include <kvlib/string.h>
#include <kvmfclib/md5.h>

#include <cstdio>

int main() {
  KvLib::KStringList parts;
  const unsigned count = KvLib::String::KSplit(KvLib::KString("40,4,2.422"), KvLib::KString(","), parts);
  unsigned char text[] = "abc";
  const CString digest = KvLib::Encrypt::Md5::EncryptMd5Byte(text, 3);
  std::printf("%u %s %s\n", count, parts.empty() ? "" : parts.back().c_str(), digest.GetString());
  return count == 3 ? 0 : 1;
}
