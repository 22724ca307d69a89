// Byte arrays: files, caller buffers and text.
#include <kvmfclib/convert.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kvtest_support.h"

namespace {

using KvLib::Convert::FileToBinary;

// Builds a zero-based VT_UI1 array holding the string's bytes; the copy is skipped for an empty
// string, where there are no bytes to write.
_variant_t Bytes(const std::string& s) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(s.size()));
  if (!s.empty()) std::memcpy(psa->pvData, s.data(), s.size());
  return _variant_t(psa, VT_UI1, false);
}

// Checks that the variant is a zero-based byte array and returns its bytes; with lower bound 0,
// the count is the upper bound plus one.
std::string BytesOf(const VARIANT& v) {
  EXPECT_EQ(VT_ARRAY | VT_UI1, v.vt);
  LONG lb = -1, ub = -2;
  SafeArrayGetLBound(v.parray, 1, &lb);
  SafeArrayGetUBound(v.parray, 1, &ub);
  EXPECT_EQ(0, lb);
  return std::string(static_cast<const char*>(v.parray->pvData), static_cast<size_t>(ub + 1));
}

// Each test gets a fresh temporary folder, which Path joins with a file name.
class BinaryTest : public testing::Test {
 protected:
  kvtest::TempDir tmp_{"kvbin"};
  std::string dir_ = tmp_.path();
  std::string Path(const char* name) const { return tmp_ / name; }
  static void Put(const std::string& path, const std::string& content) { kvtest::WriteFile(path, content); }
  static std::string Get(const std::string& path) { return kvtest::ReadFile(path); }
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
};

// An empty file gives an empty byte array, while a missing file, a null path and a folder give
// VT_EMPTY.
TEST_F(BinaryTest, FileToBinaryReadsTheWholeFile) {
  std::string content("a\0b\xFF", 4);
  Put(Path("f"), content);
  EXPECT_EQ(content, BytesOf(FileToBinary(Path("f").c_str())));
  Put(Path("empty"), "");
  EXPECT_EQ("", BytesOf(FileToBinary(Path("empty").c_str())));
  EXPECT_EQ(VT_EMPTY, FileToBinary(Path("missing").c_str()).vt);
  EXPECT_EQ(VT_EMPTY, FileToBinary(nullptr).vt);
  EXPECT_EQ(VT_EMPTY, FileToBinary(dir_.c_str()).vt);  // a folder
}

// Only the counted bytes are written, and the longer old content is replaced: 3 of "hello" leaves
// "hel".
TEST_F(BinaryTest, BinaryToFileWritesTheCountedBytes) {
  std::string p = Path("out");
  Put(p, "old content that is longer");
  EXPECT_EQ(1, BinaryToFile(Bytes("hello"), 3, p.c_str()));
  EXPECT_EQ("hel", Get(p));
  // Round trip through both functions.
  EXPECT_EQ(1, BinaryToFile(FileToBinary(p.c_str()), 3, Path("copy").c_str()));
  EXPECT_EQ("hel", Get(Path("copy")));
}

// A count of 0, a negative count or a count past the array (6 of 5 bytes) returns 0 before the
// file is opened, so "keep" stays; a missing folder, a folder as the path and a read-only file
// also return 0.
TEST_F(BinaryTest, BinaryToFileFailuresTouchNothing) {
  std::string p = Path("keep");
  Put(p, "keep");
  EXPECT_EQ(0, BinaryToFile(Bytes("hello"), 0, p.c_str()));
  EXPECT_EQ(0, BinaryToFile(Bytes("hello"), -1, p.c_str()));
  EXPECT_EQ(0, BinaryToFile(Bytes("hello"), 6, p.c_str()));  // beyond the array
  EXPECT_EQ("keep", Get(p));
  EXPECT_EQ(0, BinaryToFile(Bytes("x"), 1, Path("no/such/dir").c_str()));
  EXPECT_EQ(0, BinaryToFile(Bytes("x"), 1, dir_.c_str()));
  chmod(p.c_str(), 0444);
  if (geteuid() != 0) {  // root may write anything
    EXPECT_EQ(0, BinaryToFile(Bytes("x"), 1, p.c_str()));
    EXPECT_EQ("keep", Get(p));
  }
}

// A variant that is not an array still truncates the target and returns 1.
TEST_F(BinaryTest, BinaryToFileOfANonArrayLeavesAnEmptyFile) {
  std::string p = Path("e");
  Put(p, "something");
  EXPECT_EQ(1, BinaryToFile(_variant_t(5), 5, p.c_str()));
  EXPECT_TRUE(Exists(p));
  EXPECT_EQ("", Get(p));
}

// Writing through a symlink changes the target's content but keeps both the link and the target's
// mode 0640; a new file created under umask 027 comes out as 0640.
TEST_F(BinaryTest, BinaryToFileKeepsPermissionsAndFollowsLinks) {
  std::string p = Path("mode");
  Put(p, "x");
  chmod(p.c_str(), 0640);
  ASSERT_EQ(0, symlink(p.c_str(), Path("link").c_str()));
  EXPECT_EQ(1, BinaryToFile(Bytes("new"), 3, Path("link").c_str()));
  EXPECT_EQ("new", Get(p));
  struct stat st;
  ASSERT_EQ(0, lstat(Path("link").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(0, stat(p.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  // A new file gets what the umask leaves.
  mode_t old = umask(027);
  EXPECT_EQ(1, BinaryToFile(Bytes("new"), 3, Path("fresh").c_str()));
  umask(old);
  ASSERT_EQ(0, stat(Path("fresh").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
}

// An empty or null path writes to a new file in TMPDIR whose name starts with "~kv"; the two calls
// must make two separate files.
TEST_F(BinaryTest, BinaryToFileWithoutPathMakesATemporaryFile) {
  {
    kvtest::ScopedEnv tmpdir("TMPDIR", dir_);
    EXPECT_EQ(1, BinaryToFile(Bytes("tmp"), 3, ""));
    EXPECT_EQ(1, BinaryToFile(Bytes("tmp"), 2, nullptr));
  }
  int found = 0;
  for (const std::string& name : kvtest::ListDir(dir_)) found += name.rfind("~kv", 0) == 0;
  EXPECT_EQ(2, found);
}

// Bytes are written only when the count fits both the array and the buffer; a terminator follows
// only when the buffer has a byte to spare. Count 0 with room writes just the terminator.
TEST(BinaryToChar, WritesOnlyWhenTheBufferHoldsTheCount) {
  struct Case {
    LONG count;
    ULONG size;
    int result;
    const char* buf;  // the 6 bytes after the call
  };
  const Case cases[] = {
      {4, 4, 1, "abcd##"},                        // exactly full: no terminator
      {4, 5, 1, "abcd\0#"},                       // room for the terminator
      {4, 3, 0, "######"},                        // too small: nothing written
      {0, 6, 1, "\0#####"}, {6, 6, 0, "######"},  // beyond the array's 5 bytes
      {-1, 6, 0, "######"},                       // unsigned comparison: a huge count
  };
  for (const Case& c : cases) {
    // Packs count and size into one traced number, for example count 4 and size 5 show as 405.
    SCOPED_TRACE(c.count * 100 + static_cast<int>(c.size));
    char buf[6];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(c.result, BinaryToChar(Bytes("abcde"), c.count, buf, c.size));
    EXPECT_EQ(std::string(c.buf, 6), std::string(buf, 6));
  }
  char buf[4] = {'#', '#', '#', '#'};
  // A variant that is not an array returns 1 and leaves the buffer as it was; a null buffer
  // returns 0.
  EXPECT_EQ(1, BinaryToChar(_variant_t(L"text"), 2, buf, 4));  // not an array: untouched
  EXPECT_EQ(std::string(4, '#'), std::string(buf, 4));
  EXPECT_EQ(0, BinaryToChar(Bytes("ab"), 2, nullptr, 4));
}

// Wide text becomes code-page bytes with no terminator; empty and null text both give an empty
// array, and a null output pointer is accepted.
TEST(CharToBinary, AnsiBytesWithoutTerminator) {
  VARIANT out;
  CharToBinary(L"\u4E2Dx", &out);
  EXPECT_EQ("\xD6\xD0x", BytesOf(out));
  VariantClear(&out);
  CharToBinary(L"", &out);
  EXPECT_EQ("", BytesOf(out));
  VariantClear(&out);
  CharToBinary(nullptr, &out);
  EXPECT_EQ("", BytesOf(out));
  VariantClear(&out);
  CharToBinary(L"x", nullptr);
  // Back to text through the byte-array functions.
  CharToBinary(L"\u6587\u5B57", &out);
  char buf[8];
  // 4 bytes into an 8-byte buffer leave room for the terminator, so the buffer can be compared as
  // a C string.
  EXPECT_EQ(1, BinaryToChar(_variant_t(out, false), 4, buf, sizeof buf));
  EXPECT_STREQ("\xCE\xC4\xD7\xD6", buf);
}

}  // namespace
