// KDeleteFolder, CopyFileAppend and CreateNullFile on temporary files.
#include <kvmfclib/file.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kvtest_support.h"

namespace {

// lstat examines the entry itself, so a link counts as existing even when its target is missing.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The tree holds a link to a folder outside it, a link to a file outside it, and a 0555 folder
// whose files still have to go. The tree must vanish and report 1, while both files under outside
// survive, which shows links were removed rather than followed.
TEST(KDeleteFolder, RemovesTheTreeButNeverFollowsALinkOut) {
  kvtest::TempDir t("kvdel");
  kvtest::TempDir outside("kvdel-out");
  std::string keep = outside.Write("keep.txt", "k");
  outside.Write("sub/keep2.txt", "k");
  t.Write("tree/a.txt");
  t.Write("tree/deep/er/b.txt");
  ASSERT_EQ(symlink(outside.path().c_str(), (t / "tree/deep/out").c_str()), 0);
  ASSERT_EQ(symlink((outside / "keep.txt").c_str(), (t / "tree/file-link").c_str()), 0);
  ASSERT_EQ(chmod((t / "tree/deep/er").c_str(), 0555), 0);  // read-only folder

  EXPECT_EQ(KDeleteFolder((t / "tree").c_str()), 1);
  EXPECT_FALSE(Exists(t / "tree"));
  EXPECT_TRUE(Exists(keep));
  EXPECT_TRUE(Exists(outside / "sub/keep2.txt"));
}

// The dot file is left in place, so sub and tree cannot be removed and the call reports 0, even
// though a.txt is gone. The trailing '/' on the path is accepted.
TEST(KDeleteFolder, DotEntriesStayAndKeepTheirFolder) {
  kvtest::TempDir t("kvdel");
  t.Write("tree/a.txt");
  t.Write("tree/sub/.keep");
  EXPECT_EQ(KDeleteFolder((t / "tree/").c_str()), 0);
  EXPECT_FALSE(Exists(t / "tree/a.txt"));
  EXPECT_TRUE(Exists(t / "tree/sub/.keep"));
}

TEST(KDeleteFolder, RefusesWhatIsNotAFolder) {
  kvtest::TempDir t("kvdel");
  kvtest::TempDir target("kvdel-target");
  std::string file = t.Write("dir/same.txt");
  std::string nested = t.Write("dir/inner/same.txt");
  std::string inTarget = target.Write("x.txt");
  ASSERT_EQ(symlink(target.path().c_str(), (t / "link").c_str()), 0);

  // A file name is not taken as a pattern, and a link to a folder is not emptied.
  EXPECT_EQ(KDeleteFolder(file.c_str()), 0);
  // The '*' is not expanded: neither txt file in dir is removed.
  EXPECT_EQ(KDeleteFolder((t / "dir/*.txt").c_str()), 0);
  // A link to a folder is refused both with and without a trailing separator, so the target's
  // x.txt survives.
  EXPECT_EQ(KDeleteFolder((t / "link").c_str()), 0);
  EXPECT_EQ(KDeleteFolder((t / "link/").c_str()), 0);
  EXPECT_EQ(KDeleteFolder(nullptr), 0);
  // A 300-byte name component is refused with 0 before anything is touched.
  EXPECT_EQ(KDeleteFolder((t.path() + "/" + std::string(300, 'x')).c_str()), 0);
  EXPECT_TRUE(Exists(file));
  EXPECT_TRUE(Exists(nested));
  EXPECT_TRUE(Exists(inTarget));
}

// The offset is where the source overwrites the target in place, and -1 means append. For example,
// "XY" at 3 over "abcdef" gives "abcXYf", and at 5 it runs past the end, giving "abcdeXY". A
// missing target is created. An empty target with offset 0 simply becomes "XY".
TEST(CopyFileAppend, OffsetRules) {
  kvtest::TempDir t("kvapp");
  std::string src = t.Write("src", "XY");
  const struct {
    long offset;
    const char* before;  // null: no target yet
    const char* after;
  } cases[] = {
      {-1, "abcdef", "abcdefXY"}, {0, "abcdef", "XYcdef"}, {3, "abcdef", "abcXYf"},
      {5, "abcdef", "abcdeXY"},   {-1, nullptr, "XY"},     {0, "", "XY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " " + (c.before ? c.before : "(none)"));
    std::string dst = t / "dst";
    // Each case must start from its own before text, or from no file at all when before is null.
    unlink(dst.c_str());
    if (c.before) kvtest::WriteFile(dst, c.before);
    EXPECT_EQ(CopyFileAppend(src.c_str(), dst.c_str(), c.offset), 1);
    EXPECT_EQ(kvtest::ReadFile(dst), c.after);
  }
}

TEST(CopyFileAppend, KeepsTheTargetWhenNothingOrNotAllCanBeCopied) {
  kvtest::TempDir t("kvapp");
  std::string dst = t.Write("dst", "target");
  ASSERT_EQ(chmod(dst.c_str(), 0640), 0);
  std::string empty = t.Write("empty", "");
  mkdir((t / "folder").c_str(), 0755);

  // With an empty source there is nothing to copy, and with a missing source there is no status to
  // read; both count as success (1) and leave the target alone. A folder as source fails at
  // reading and returns 0.
  EXPECT_EQ(CopyFileAppend(empty.c_str(), dst.c_str(), -1), 1);            // nothing to copy
  EXPECT_EQ(CopyFileAppend((t / "missing").c_str(), dst.c_str(), -1), 1);  // no source status
  EXPECT_EQ(CopyFileAppend((t / "folder").c_str(), dst.c_str(), -1), 0);   // reading fails
  EXPECT_EQ(CopyFileAppend(nullptr, dst.c_str(), -1), 0);
  EXPECT_EQ(CopyFileAppend(dst.c_str(), nullptr, -1), 0);
  EXPECT_EQ(CopyFileAppend(dst.c_str(), (t / "folder").c_str(), -1), 0);  // target is a folder
  // None of the failed or empty calls above may change the target's bytes.
  EXPECT_EQ(kvtest::ReadFile(dst), "target");

  // Once the target is read-only, an empty source still succeeds because nothing has to be
  // written. Appending the file to itself and recreating it both fail with 0 and leave the text in
  // place.
  if (geteuid() != 0) {  // root writes to read-only files
    ASSERT_EQ(chmod(dst.c_str(), 0440), 0);
    EXPECT_EQ(CopyFileAppend(empty.c_str(), dst.c_str(), -1), 1);
    EXPECT_EQ(CopyFileAppend(dst.c_str(), dst.c_str(), -1), 0);
    EXPECT_EQ(CreateNullFile(dst.c_str(), 5), 0);
    EXPECT_EQ(kvtest::ReadFile(dst), "target");
    ASSERT_EQ(chmod(dst.c_str(), 0640), 0);
  }

  // A file appended to itself is doubled once, not copied without end.
  EXPECT_EQ(CopyFileAppend(dst.c_str(), dst.c_str(), -1), 1);
  EXPECT_EQ(kvtest::ReadFile(dst), "targettarget");
  struct stat st;
  ASSERT_EQ(stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the rebuilt target keeps its permissions
}

// The link holds the relative text "real", which resolves inside the link's own folder. After the
// append the link is still a link, so the target was written through it and not replaced by a new
// regular file.
TEST(CopyFileAppend, ThroughALinkTheLinkedFileChanges) {
  kvtest::TempDir t("kvapp");
  std::string src = t.Write("src", "+");
  std::string real = t.Write("real", "r");
  ASSERT_EQ(symlink("real", (t / "link").c_str()), 0);
  EXPECT_EQ(CopyFileAppend(src.c_str(), (t / "link").c_str(), -1), 1);
  EXPECT_EQ(kvtest::ReadFile(real), "r+");
  struct stat st;
  ASSERT_EQ(lstat((t / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The file is 64 MiB of zeros replacing "old content". The first 16 bytes read back as zero even
// though the blocks on disk stay below the size.
TEST(CreateNullFile, MakesASparseFileOfTheSize) {
  kvtest::TempDir t("kvnull");
  std::string path = t.Write("f", "old content");
  const uint64_t size = 64ull << 20;
  EXPECT_EQ(CreateNullFile(path.c_str(), size), 1);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(static_cast<uint64_t>(st.st_size), size);
  EXPECT_LT(static_cast<uint64_t>(st.st_blocks) * 512, size);  // no blocks written
  std::vector<uint8_t> head(16);
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fread(head.data(), 1, head.size(), f), head.size());
  fclose(f);
  EXPECT_EQ(head, std::vector<uint8_t>(16, 0));

  // A size of 0 truncates the existing file to empty, and this counts as success.
  EXPECT_EQ(CreateNullFile(path.c_str(), 0), 1);
  EXPECT_EQ(kvtest::ReadFile(path), "");
}

TEST(CreateNullFile, FailuresReplaceNothing) {
  kvtest::TempDir t("kvnull");
  mkdir((t / "folder").c_str(), 0755);
  EXPECT_EQ(CreateNullFile(nullptr, 1), 0);
  EXPECT_EQ(CreateNullFile((t / "no/such/folder/f").c_str(), 1), 0);
  EXPECT_EQ(CreateNullFile((t / "folder").c_str(), 1), 0);
  EXPECT_EQ(CreateNullFile((t.path() + "/" + std::string(300, 'x')).c_str(), 1), 0);
  // A size of all ones fails, and no partial file named huge is left behind.
  EXPECT_EQ(CreateNullFile((t / "huge").c_str(), ~0ull), 0);
  EXPECT_FALSE(Exists(t / "huge"));
  struct stat st;
  ASSERT_EQ(stat((t / "folder").c_str(), &st), 0);
  // The failed attempt on folder leaves it as a directory.
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
