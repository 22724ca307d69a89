// Folder trees, copy and move, block reads and writes, on a scratch folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "kvlib/file.h"
#include "paths_fixture.h"

namespace fs = std::filesystem;

namespace {

using FileOps = PathsTempDir;

// MakeSureDirectory creates every folder named before the last separator, leaves the last
// component alone, and returns a pointer into the caller's own string at that component, so the
// caller can see which part was treated as a file name.
TEST_F(FileOps, MakeSureDirectoryCreatesEveryFolderBeforeTheLastComponent) {
  std::string p = dir_ + "new/sub/file.txt";
  char* rest = MakeSureDirectory(p.c_str());
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest, "file.txt");
  // "file.txt" is eight bytes, so the result must be the caller's buffer at size - 8 and not a
  // copy.
  EXPECT_EQ(rest, p.c_str() + p.size() - 8);
  EXPECT_TRUE(fs::is_directory(dir_ + "new/sub"));
  EXPECT_FALSE(fs::exists(p));

  // With a trailing separator there is no file part, so the last, non-ASCII component is created
  // as a folder too.
  std::string whole = dir_ + "\xD6\xD0/";  // directory form: created whole
  ASSERT_NE(MakeSureDirectory(whole.c_str()), nullptr);
  EXPECT_EQ(DirExist(whole.c_str()), 1);

  // A file in the way cannot become a folder.
  Touch("plain");
  EXPECT_EQ(MakeSureDirectory((dir_ + "plain/x/y").c_str()), nullptr);
  EXPECT_EQ(MakeSureDirectory(nullptr), nullptr);
  EXPECT_EQ(MakeSureDirectory(""), nullptr);
  // A 300-byte component is longer than the working path, so the call returns null instead of
  // creating a cut path.
  std::string tooLong = dir_ + std::string(300, 'd') + "/x";
  EXPECT_EQ(MakeSureDirectory(tooLong.c_str()), nullptr);
  // With no separator there is nothing to create, and the whole string comes back as the name.
  const char* noSep = "name";
  EXPECT_EQ(MakeSureDirectory(noSep), noSep);
}

// The tree holds a read-only file in a read-only folder and a folder symlink that points outside;
// the link itself goes with the tree, but the folder it points at stays.
TEST_F(FileOps, DeleteDirectoryRemovesTheTreeButNotWhatLinksPointAt) {
  Touch("tree/a.txt");
  std::string ro = Touch("tree/sub/deep/ro.txt");
  chmod(ro.c_str(), 0444);
  // Mode 0555 leaves the deep folder unwritable, yet the delete below must still return 1 and
  // remove everything.
  chmod((dir_ + "tree/sub/deep").c_str(), 0555);
  std::string outside = Touch("outside/keep.txt");
  fs::create_directory_symlink(dir_ + "outside", dir_ + "tree/link");

  EXPECT_EQ(DeleteDirectory((dir_ + "tree").c_str()), 1);
  EXPECT_FALSE(fs::exists(dir_ + "tree"));
  EXPECT_TRUE(fs::exists(outside));
  // An absent folder, an empty path and null all count as success; only an existing non-folder
  // gives 0.
  EXPECT_EQ(DeleteDirectory((dir_ + "tree/").c_str()), 1);  // already gone
  EXPECT_EQ(DeleteDirectory(""), 1);
  EXPECT_EQ(DeleteDirectory(nullptr), 1);
  EXPECT_EQ(DeleteDirectory(outside.c_str()), 0);  // a file is no folder to delete
  EXPECT_TRUE(fs::exists(outside));
}

// The copy creates x/y first, carries all three bytes including the NUL, and gives the destination
// the source's permission bits.
TEST_F(FileOps, CopyCreatesTheFolderAndHonoursFailIfExists) {
  std::string src = Touch("src.bin", std::string("a\0b", 3));
  chmod(src.c_str(), 0640);
  std::string dst = dir_ + "x/y/dst.bin";
  ASSERT_EQ(KCopyFile(src.c_str(), dst.c_str(), 1), 1);
  EXPECT_EQ(Slurp(dst), std::string("a\0b", 3));
  EXPECT_EQ(fs::status(dst).permissions(), fs::status(src).permissions());

  Touch("src.bin", "new");
  // With fail-if-exists set, an existing destination gives 0 and keeps its old contents; passing 0
  // overwrites it.
  EXPECT_EQ(KCopyFile(src.c_str(), dst.c_str(), 1), 0);
  EXPECT_EQ(Slurp(dst), std::string("a\0b", 3));
  EXPECT_EQ(KCopyFile(src.c_str(), dst.c_str(), 0), 1);
  EXPECT_EQ(Slurp(dst), "new");

  // The same file under two names is left alone.
  fs::create_hard_link(src, dir_ + "alias.bin");
  // Both names are one inode through the hard link; the call returns 1 and does not truncate the
  // file.
  EXPECT_EQ(KCopyFile(src.c_str(), (dir_ + "alias.bin").c_str(), 1), 1);
  EXPECT_EQ(KCopyFile((dir_ + "missing").c_str(), dst.c_str(), 0), 0);
  EXPECT_EQ(KCopyFile(dir_.c_str(), (dir_ + "dircopy").c_str(), 0), 0);  // folders are not copied
  EXPECT_EQ(KCopyFile(nullptr, dst.c_str(), 0), 0);
  // No temporary is left beside the destination.
  EXPECT_EQ(kvtest::ListDir(dir_ + "x/y").size(), 1u);
}

// A read-only target blocks the move only when fail-if-exists is set; otherwise it is replaced and
// the source name disappears.
TEST_F(FileOps, MoveReplacesAReadOnlyTargetUnlessFailIfExists) {
  std::string src = Touch("src.txt", "fresh");
  std::string dst = Touch("dst.txt", "old");
  chmod(dst.c_str(), 0444);
  EXPECT_EQ(KMoveFile(src.c_str(), dst.c_str(), 1), 0);
  EXPECT_EQ(Slurp(dst), "old");
  EXPECT_EQ(KMoveFile(src.c_str(), dst.c_str(), 0), 1);
  EXPECT_EQ(Slurp(dst), "fresh");
  EXPECT_FALSE(fs::exists(src));

  std::string deep = dir_ + "a/b/moved.txt";
  EXPECT_EQ(KMoveFile(dst.c_str(), deep.c_str(), 0), 1);
  EXPECT_EQ(Slurp(deep), "fresh");
  // Moving a file onto its own name succeeds even with fail-if-exists set.
  EXPECT_EQ(KMoveFile(deep.c_str(), deep.c_str(), 1), 1);
  EXPECT_EQ(KMoveFile(src.c_str(), deep.c_str(), 0), 0);  // source gone
  EXPECT_EQ(Slurp(deep), "fresh");
  fs::create_directory(dir_ + "folder");
  // A folder as the target is refused, and the source stays where it was.
  EXPECT_EQ(KMoveFile(deep.c_str(), (dir_ + "folder").c_str(), 0), 0);
  EXPECT_EQ(Slurp(deep), "fresh");
}

TEST_F(FileOps, LengthOfFilesAndHandles) {
  std::string f = Touch("len.bin", std::string(12345, 'z'));
  EXPECT_EQ(GetFileLength(f.c_str()), 12345);
  EXPECT_EQ(GetFileLength((dir_ + "missing").c_str()), -1);
  EXPECT_EQ(GetFileLength(dir_.c_str()), -1);
  EXPECT_EQ(GetFileLength(nullptr), -1);
  // A size whose low 32 bits are all ones is a size, not a failure.
  std::string sparse = dir_ + "sparse.bin";
  int fd = open(sparse.c_str(), O_CREAT | O_RDWR, 0644);
  ASSERT_GE(fd, 0);
  // 0x1FFFFFFFF has its low 32 bits all ones; the full 64-bit length must come back. ftruncate
  // makes the file sparse, so no disk space is used.
  ASSERT_EQ(ftruncate(fd, 0x1FFFFFFFFLL), 0);
  // The descriptor number is passed cast to HANDLE.
  EXPECT_EQ(GetFileLengthByHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd))), 0x1FFFFFFFFLL);
  close(fd);
  EXPECT_EQ(GetFileLengthByHandle(INVALID_HANDLE_VALUE), -1);
  EXPECT_EQ(GetFileLengthByHandle(nullptr), -1);

  // The error of the failed open survives the close.
  errno = 0;
  EXPECT_EQ(GetFileLength((dir_ + "missing").c_str()), -1);
  // errno from the failed open must still be ENOENT once the call returns.
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileOps, WriteAndReadBlocks) {
  std::string f = dir_ + "data.bin";
  EXPECT_EQ(WriteDataToFile(f.c_str(), "0123456789", 10, "wb", -1), 10);
  EXPECT_EQ(WriteDataToFile(f.c_str(), "abc", 3, "wb", -1), 3);  // a truncating mode replaces
  EXPECT_EQ(Slurp(f), "abc");
  // Offset 0 with "r+b" seeks to the start and overwrites two bytes without truncating, so "abc"
  // becomes "XYc".
  EXPECT_EQ(WriteDataToFile(f.c_str(), "XY", 2, "r+b", 0), 2);  // update mode overwrites in place
  EXPECT_EQ(Slurp(f), "XYc");
  EXPECT_EQ(WriteDataToFile(f.c_str(), "!", 1, "ab", -1), 1);
  EXPECT_EQ(Slurp(f), "XYc!");

  char buf[8] = {};
  // The buffer asks for 8 bytes but the file holds 4, so the count actually read is returned.
  EXPECT_EQ(ReadDataFromFile(f.c_str(), buf, 8, -1), 4);
  EXPECT_EQ(std::string(buf, 4), "XYc!");
  EXPECT_EQ(ReadDataFromFile(f.c_str(), buf, 2, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "c!");
  // An offset past the end reads nothing and returns 0; -1 is kept for a failed open or bad
  // arguments.
  EXPECT_EQ(ReadDataFromFile(f.c_str(), buf, 2, 100), 0);

  EXPECT_EQ(ReadDataFromFile((dir_ + "missing").c_str(), buf, 2, 0), -1);
  EXPECT_EQ(WriteDataToFile((dir_ + "no/such/dir/f").c_str(), "a", 1, "wb", -1), -1);
  // "rb" opens the file but cannot write, which is reported as -1; the unchanged contents are
  // checked below.
  EXPECT_EQ(WriteDataToFile(f.c_str(), "a", 1, "rb", -1), -1);  // a read-only stream writes nothing
  EXPECT_EQ(WriteDataToFile(f.c_str(), nullptr, 1, "wb", -1), -1);
  EXPECT_EQ(WriteDataToFile(f.c_str(), "a", 1, nullptr, -1), -1);
  EXPECT_EQ(ReadDataFromFile(f.c_str(), nullptr, 1, 0), -1);
  EXPECT_EQ(Slurp(f), "XYc!");
}

TEST(ShellFolder, AbsentLibraryGivesNull) {
  // Only meaningful where no shell-folder library loads; then the wide lookup is null too and
  // FreeSHFolder returns 0.
  if (GetFuncPtr_SHGetFolderPathA() != nullptr) GTEST_SKIP() << "a shell-folder library is installed";
  EXPECT_EQ(GetFuncPtr_SHGetFolderPathW(), nullptr);
  EXPECT_EQ(FreeSHFolder(), 0);
}

}  // namespace
