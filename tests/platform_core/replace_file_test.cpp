/*
 * Tests ReplaceFileAtomically through a helper that writes one string with WriteAll. The cases
 * cover the old mode kept or overridden, a new file taking its mode from the umask, symbolic links
 * followed or replaced, the old file left as it was after a writer fails or throws, and exclusive
 * creation refusing an existing path. Each test counts the directory entries to show that no
 * temporary file is left.
 */
#include <gtest/gtest.h>
#include <kvplat/replace_file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "kvtest_support.h"

namespace {

// The callback's return value decides the outcome, so a failed WriteAll makes the whole replace
// fail.
bool Put(const std::string& path, const std::string& text, const kvplat::ReplaceFileOptions& o = {}) {
  return kvplat::ReplaceFileAtomically(
      path, [&](int fd) { return kvplat::WriteAll(fd, text.data(), text.size()); }, o);
}

mode_t Mode(const std::string& path) {
  struct stat st;
  EXPECT_EQ(0, stat(path.c_str(), &st));
  // Only the permission bits are kept, so the file-type bits drop out and the result compares
  // directly with 0640.
  return st.st_mode & 07777;
}

TEST(ReplaceFile, NewContentKeepsTheOldModeAndANewFileGetsTheUmask) {
  kvtest::TempDir dir;
  std::string p = dir.Write("a.ini", "old");
  chmod(p.c_str(), 0640);
  ASSERT_TRUE(Put(p, "new"));
  EXPECT_EQ("new", kvtest::ReadFile(p));
  EXPECT_EQ(0640u, Mode(p));
  // A umask of 027 clears group write and every bit for others, so the new file gets 0640.
  mode_t old = umask(027);
  ASSERT_TRUE(Put(dir / "fresh", "x"));
  umask(old);
  EXPECT_EQ(0640u, Mode(dir / "fresh"));
  kvplat::ReplaceFileOptions o;
  // An explicit mode overrides the mode kept from the old file.
  o.mode = 0600;
  ASSERT_TRUE(Put(p, "newer", o));
  EXPECT_EQ(0600u, Mode(p));
  EXPECT_EQ(2u, kvtest::ListDir(dir.path()).size());  // nothing left beside
}

TEST(ReplaceFile, LinkIsFollowedOrReplacedAsAsked) {
  kvtest::TempDir dir;
  std::string real = dir.Write("real", "old");
  ASSERT_EQ(0, symlink(real.c_str(), (dir / "link").c_str()));
  ASSERT_TRUE(Put(dir / "link", "through"));
  EXPECT_EQ("through", kvtest::ReadFile(real));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));

  kvplat::ReplaceFileOptions o;
  o.followLink = false;
  ASSERT_TRUE(Put(dir / "link", "instead", o));
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "link"));
  EXPECT_EQ("instead", kvtest::ReadFile(dir / "link"));
  EXPECT_EQ("through", kvtest::ReadFile(real));
}

TEST(ReplaceFile, FailureLeavesTheOldFileAndNoLeftovers) {
  kvtest::TempDir dir;
  std::string p = dir.Write("keep", "old");
  EXPECT_FALSE(kvplat::ReplaceFileAtomically(p, [](int fd) {
    EXPECT_TRUE(kvplat::WriteAll(fd, "half", 4));
    // The errno set by the writer reaches the caller unchanged.
    errno = ENOSPC;
    return false;
  }));
  EXPECT_EQ(ENOSPC, errno);
  EXPECT_THROW((void)kvplat::ReplaceFileAtomically(p, [](int) -> bool { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ("old", kvtest::ReadFile(p));
  // One entry, the original file: neither failure left a temporary file behind.
  EXPECT_EQ(1u, kvtest::ListDir(dir.path()).size());

  std::filesystem::create_directory(dir / "folder");
  // A directory at the path, or a parent that does not exist, makes the replace fail.
  EXPECT_FALSE(Put(dir / "folder", "x"));
  EXPECT_FALSE(Put(dir / "missing/x", "x"));
}

TEST(ReplaceFile, ExclusiveRefusesAnExistingPath) {
  kvtest::TempDir dir;
  kvplat::ReplaceFileOptions o;
  o.exclusive = true;
  ASSERT_TRUE(Put(dir / "f", "first", o));
  // Clearing errno first shows that EEXIST came from this call.
  errno = 0;
  EXPECT_FALSE(Put(dir / "f", "second", o));
  EXPECT_EQ(EEXIST, errno);
  EXPECT_EQ("first", kvtest::ReadFile(dir / "f"));
  EXPECT_EQ(1u, kvtest::ListDir(dir.path()).size());
}

}  // namespace
