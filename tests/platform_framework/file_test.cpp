// CFile: open modes, reading and writing, errors as exceptions.
#include <kvplat/afx.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <string>

#include "kvtest_support.h"

namespace {

// Each test gets its own temporary folder, and Path joins a file name onto it.
class CFileTest : public testing::Test {
 protected:
  // Members initialise in declaration order, so dir_ can read tmp_ only because it is declared
  // after it.
  kvtest::TempDir tmp_{"kvfile"};
  std::string dir_ = tmp_.path();
  std::string Path(const char* name) const { return tmp_ / name; }
};

TEST_F(CFileTest, WriteThenReadBack) {
  std::string p = Path("a.bin");
  {
    // The inner block closes the writer when it ends, before the file is opened again for reading.
    CFile f(p.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("hello", 5);
    EXPECT_EQ(5u, f.GetLength());
  }
  CFile f;
  ASSERT_TRUE(f.Open(p.c_str(), CFile::modeRead));
  char buf[8] = {};
  EXPECT_EQ(5u, f.Read(buf, sizeof buf));
  EXPECT_STREQ("hello", buf);
  // A second read at end of file returns 0 rather than failing.
  EXPECT_EQ(0u, f.Read(buf, sizeof buf));
  // Seek returns the new position from the start.
  EXPECT_EQ(1u, f.Seek(1, CFile::begin));
  // GetFileName gives only the last part of the path, not the folder.
  EXPECT_STREQ("a.bin", f.GetFileName().GetString());
  f.Close();
  EXPECT_FALSE(f.IsOpen());

  // modeCreate truncates unless modeNoTruncate is given.
  { CFile keep(p.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite); }
  {
    CFile g(p.c_str(), CFile::modeRead);
    EXPECT_EQ(5u, g.GetLength());
  }
  { CFile trunc(p.c_str(), CFile::modeCreate | CFile::modeWrite); }
  {
    CFile g(p.c_str(), CFile::modeRead);
    EXPECT_EQ(0u, g.GetLength());
  }
}

TEST_F(CFileTest, FailuresNameTheirCause) {
  CFile f;
  CFileException e;
  // With a CFileException pointer, Open returns false and fills m_cause instead of throwing. The
  // constructor, by contrast, throws.
  EXPECT_FALSE(f.Open(Path("missing").c_str(), CFile::modeRead, &e));
  EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
  EXPECT_FALSE(f.Open(dir_.c_str(), CFile::modeRead, &e));  // a folder is not a file
  EXPECT_EQ(CFileException::accessDenied, e.m_cause);
  // A missing parent folder is reported as fileNotFound, the same as a missing file.
  EXPECT_FALSE(f.Open(Path("no/such/dir").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
  EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
  try {
    CFile g(Path("missing").c_str(), CFile::modeRead);
    FAIL();
  } catch (const CFileException& x) {
    EXPECT_EQ(CFileException::fileNotFound, x.m_cause);
    EXPECT_EQ(Path("missing"), x.m_strFileName.str());
  }
  CFile closed;
  // Reading from a CFile that was never opened throws rather than returning 0.
  EXPECT_THROW(closed.Read(nullptr, 1), CFileException);
  { CFile ro(Path("ro").c_str(), CFile::modeCreate | CFile::modeWrite); }
  CFile ro(Path("ro").c_str(), CFile::modeRead);
  // A file opened with modeRead alone refuses writes with an exception.
  EXPECT_THROW(ro.Write("x", 1), CFileException);
}

TEST_F(CFileTest, NarrowNamesAreAnsiOnDisk) {
  std::string gbk = Path("\xD6\xD0.txt");
  { CFile f(gbk.c_str(), CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(0, access(Path("\xE4\xB8\xAD.txt").c_str(), F_OK));  // UTF-8 on disk
  CFile::Rename(gbk.c_str(), Path("b").c_str());
  CFile::Remove(Path("b").c_str());
  // Removing a file that is already gone throws.
  EXPECT_THROW(CFile::Remove(Path("b").c_str()), CFileException);
}

}  // namespace
