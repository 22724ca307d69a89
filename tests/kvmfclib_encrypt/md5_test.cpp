// MD5 digests of blocks and files against RFC 1321's test suite and md5sum.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <kvmfclib/md5.h>

#include <cstdio>
#include <string>

#include "kvtest_support.h"

namespace {

using KvLib::Encrypt::Md5::EncryptMd5Byte;
using KvLib::Encrypt::Md5::EncryptMd5File;
using KvLib::Encrypt::Md5::EncryptMd5String;

CString Md5OfText(const std::string& text) {
  std::string copy = text;
  return EncryptMd5Byte(reinterpret_cast<unsigned char*>(copy.data()), static_cast<unsigned>(copy.size()));
}

// md5sum's digest of a file: the oracle for the file digests.
std::string Md5sum(const std::string& path) {
  const std::string command = "md5sum '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char digest[33] = {};
  const bool ok = std::fscanf(pipe, "%32s", digest) == 1;
  pclose(pipe);
  return ok ? digest : "";
}

TEST(Md5Byte, Rfc1321TestSuite) {
  const struct {
    const char* text;
    const char* digest;
  } kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.digest, Md5OfText(c.text));
  }
}

TEST(Md5Byte, TextHasLeadingZerosAndNullDataDigestsNothing) {
  // A digest byte below 16 keeps its leading zero ("0c").
  EXPECT_EQ("0cc175b9c0f1b6a831c399e269772661", Md5OfText("a"));
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", EncryptMd5Byte(nullptr, 0));
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", EncryptMd5Byte(nullptr, 10));
}

TEST(Md5File, AgreesWithMd5sumAroundBlockBoundaries) {
  kvtest::TempDir dir;
  // MD5 blocks are 64 bytes; the reader's blocks are 256 KiB.
  for (size_t size : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 262143u, 262144u, 262145u, 1048576u + 17u}) {
    SCOPED_TRACE(size);
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    const std::string path = dir.Write("f" + std::to_string(size), content);
    EXPECT_EQ(Md5sum(path), EncryptMd5String(path.c_str()).str());
  }
}

TEST(Md5File, DigestsFromTheCurrentPosition) {
  kvtest::TempDir dir;
  const std::string path = dir.Write("abc.txt", "xyzabc");
  CFile file(path.c_str(), CFile::modeRead);
  file.Seek(3, CFile::begin);
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", EncryptMd5File(file));
  // At the end: nothing left, the empty digest.
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", EncryptMd5File(file));
}

TEST(Md5File, NarrowPathInTheAnsiCodePage) {
  kvtest::TempDir dir;
  dir.Write("\xE6\xB5\x8B\xE8\xAF\x95.bin", "abc");              // 测试.bin on disk (UTF-8)
  const std::string gbk = dir.path() + "/\xB2\xE2\xCA\xD4.bin";  // the same name in GBK
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", EncryptMd5String(gbk.c_str()));
}

TEST(Md5File, FilesThatCannotBeOpenedRaiseTheFileException) {
  kvtest::TempDir dir;
  const struct {
    std::string path;
    int cause;
  } kCases[] = {
      {dir / "missing.bin", CFileException::fileNotFound},
      {dir.path(), CFileException::accessDenied},  // a folder
      {"", CFileException::fileNotFound},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    try {
      EncryptMd5String(c.path.c_str());
      ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
      EXPECT_EQ(c.cause, e.m_cause);
    }
  }
}

// A file whose reads fail after the first block, as a failing disk would.
class FailingFile : public CFile {
 public:
  using CFile::CFile;
  UINT Read(void* buffer, UINT count) override {
    if (reads_++ > 0) AfxThrowFileException(CFileException::hardIO, 5, "failing.bin");
    return CFile::Read(buffer, count);
  }

 private:
  int reads_ = 0;
};

TEST(Md5File, ReadErrorsPassThroughUnchanged) {
  kvtest::TempDir dir;
  const std::string path = dir.Write("big.bin", std::string(1 << 20, 'x'));
  FailingFile file(path.c_str(), CFile::modeRead);
  try {
    EncryptMd5File(file);
    ADD_FAILURE() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(CFileException::hardIO, e.m_cause);
    EXPECT_EQ(5, e.m_lOsError);
  }
}

TEST(Md5File, SparseFileOver4GiBAgreesWithMd5sum) {
  kvtest::TempDir dir;
  const std::string path = dir / "sparse.bin";
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // Data on both sides of the 4 GiB mark: a length kept in 32 bits would lose it.
  const off_t fourGiB = off_t(1) << 32;
  ASSERT_EQ(3, ::pwrite(fd, "abc", 3, fourGiB - 1));
  ASSERT_EQ(0, ::ftruncate(fd, fourGiB + 1000));
  ::close(fd);
  EXPECT_EQ(Md5sum(path), EncryptMd5String(path.c_str()).str());
}

}  // namespace
