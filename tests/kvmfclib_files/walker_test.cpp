// CHwDir and CHwDirEx over small temporary trees (run with KVLIB_ACP=936).
#include <kvmfclib/file.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "kvtest_support.h"

using KvLib::File::CHwDir;
using KvLib::File::CHwDirEx;

namespace {

static_assert(!std::is_copy_constructible_v<CHwDir> && !std::is_copy_assignable_v<CHwDir>);
static_assert(!std::is_copy_constructible_v<CHwDirEx> && !std::is_copy_assignable_v<CHwDirEx>);

std::vector<std::string> Items(const CStringArray* a) {
  std::vector<std::string> v;
  for (int i = 0; i < a->GetSize(); ++i) v.push_back((*a)[i].str());
  return v;
}
std::vector<std::string> Sorted(const CStringArray* a) {
  std::vector<std::string> v = Items(a);
  std::sort(v.begin(), v.end());
  return v;
}

// Changes the current folder for the life of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir) : old_(get_current_dir_name()) {
    if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "chdir " << dir;
  }
  ~ScopedCwd() {
    if (chdir(old_) != 0) ADD_FAILURE() << "chdir back";
    free(old_);
  }

 private:
  char* old_;
};

// base/proj/{a.txt(3), c.log(7), .hidden, .dots/d.txt, sub/b.txt(5)} and base/top.txt.
class WalkerTree : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Write("proj/a.txt", "aaa");
    t.Write("proj/c.log", "ccccccc");
    t.Write("proj/.hidden", "h");
    t.Write("proj/.dots/d.txt", "d");
    t.Write("proj/sub/b.txt", "bbbbb");
    t.Write("top.txt", "t");
  }
  std::string P(const std::string& rel) const { return t / rel; }
  kvtest::TempDir t{"kvwalk"};
};

TEST_F(WalkerTree, ListsNamesFoldersAndBytesByTheStartPath) {
  struct Case {
    std::string path;
    int recursive, fullPath;
    std::vector<std::string> files, dirs;
    uint64_t bytes;
  };
  const std::string sub = P("proj/sub/");
  const Case cases[] = {
      {P("proj"), 1, 0, {"proj/a.txt", "proj/c.log", "proj/sub/b.txt"}, {sub}, 15},
      {P("proj/"), 1, 0, {"proj/a.txt", "proj/c.log", "proj/sub/b.txt"}, {sub}, 15},
      {P("proj"), 1, 1, {P("proj/a.txt"), P("proj/c.log"), P("proj/sub/b.txt")}, {sub}, 15},
      {P("proj"), 0, 0, {"proj/a.txt", "proj/c.log"}, {}, 10},
      // A pattern: files must match it, sub-folders are still found through every name.
      {P("proj/*.txt"), 1, 0, {"proj/a.txt", "proj/sub/b.txt"}, {sub}, 8},
      {P("proj/*.txt"), 0, 1, {P("proj/a.txt")}, {}, 3},
      {P("proj/?.log"), 1, 0, {"proj/c.log"}, {sub}, 7},
      {P("proj/*.TXT"), 1, 0, {}, {sub}, 0},  // names on disk keep their case
      {P("proj/sub"), 1, 0, {"sub/b.txt"}, {}, 5},
      // A name that is no folder is a pattern: T/missing finds no file, but the folders below T.
      {P("missing"), 1, 0, {}, {P("proj/"), sub}, 0},
      {P("missing/a.txt"), 1, 0, {}, {}, 0},
      {P("missing/*.*"), 1, 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " recursive " + std::to_string(c.recursive) + " full " +
                 std::to_string(c.fullPath));
    CHwDir* self = nullptr;
    CHwDir w(c.path.c_str(), c.recursive, c.fullPath, &self);
    EXPECT_EQ(self, &w);
    EXPECT_EQ(Sorted(w.m_pFileArray), c.files);
    EXPECT_EQ(Items(w.m_pDirArray), c.dirs);
    EXPECT_EQ(w.GetAmountBytes(), c.bytes);
  }
}

TEST_F(WalkerTree, RelativeStartAndEmptyFolderMeanTheCurrentFolder) {
  ScopedCwd cwd(t.path());
  CHwDir rel("proj", 1, 0);
  EXPECT_EQ(Sorted(rel.m_pFileArray),
            (std::vector<std::string>{"proj/a.txt", "proj/c.log", "proj/sub/b.txt"}));
  EXPECT_EQ(Items(rel.m_pDirArray), std::vector<std::string>{"proj/sub/"});
  CHwDir here("*.txt", 0, 0);
  EXPECT_EQ(Items(here.m_pFileArray), std::vector<std::string>{"top.txt"});
}

TEST(Walker, GoesDepthFirstIntoTheLastFoundFolder) {
  kvtest::TempDir t("kvwalk");
  for (const char* d : {"d1", "d2", "d3"}) t.Write(std::string(d) + "/f", "x");
  CHwDir w((t.path() + "/").c_str(), 1, 0);
  std::vector<std::string> dirs = Items(w.m_pDirArray), files = Items(w.m_pFileArray);
  ASSERT_EQ(dirs.size(), 3u);
  ASSERT_EQ(files.size(), 3u);
  // The pending folders are a stack: the files of the last folder found come first.
  std::string base = t.path().substr(t.path().rfind('/') + 1);
  for (size_t i = 0; i < 3; ++i) {
    std::string dir = dirs[2 - i].substr(t.path().size() + 1);
    EXPECT_EQ(files[i], base + "/" + dir + "f");
  }
}

TEST(Walker, RootWalkReportsNamesFromTheRoot) {
  // Debian keeps links such as /bin -> usr/bin in the root; links are listed as files.
  struct stat st;
  if (lstat("/bin", &st) != 0 || !S_ISLNK(st.st_mode)) GTEST_SKIP() << "no link /bin";
  CHwDir rel("/", 0, 0);
  std::vector<std::string> names = Items(rel.m_pFileArray);
  EXPECT_NE(std::find(names.begin(), names.end(), "bin"), names.end());
  CHwDir full("/b*", 0, 1);
  names = Items(full.m_pFileArray);
  EXPECT_NE(std::find(names.begin(), names.end(), "/bin"), names.end());
}

TEST(Walker, LinksAreListedNotFollowedAndUnreadableFoldersSkipped) {
  kvtest::TempDir t("kvwalk");
  kvtest::TempDir outside("kvwalk-out");
  outside.Write("secret.txt", "s");
  t.Write("tree/real.txt", "12345");
  t.Write("tree/inner/x.txt", "x");
  ASSERT_EQ(symlink("..", (t / "tree/inner/up").c_str()), 0);  // a cycle
  ASSERT_EQ(symlink(outside.path().c_str(), (t / "tree/out").c_str()), 0);
  ASSERT_EQ(symlink("real.txt", (t / "tree/alias").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (t / "tree/dangling").c_str()), 0);

  CHwDir w((t / "tree").c_str(), 1, 0);
  EXPECT_EQ(Sorted(w.m_pFileArray),
            (std::vector<std::string>{"tree/alias", "tree/dangling", "tree/inner/up", "tree/inner/x.txt",
                                      "tree/out", "tree/real.txt"}));
  EXPECT_EQ(Items(w.m_pDirArray), std::vector<std::string>{t / "tree/inner/"});
  // Links count with their own size (the length of the text they hold).
  EXPECT_EQ(w.GetAmountBytes(), 5u + 1u + 8u + 7u + 2u + outside.path().size());

  if (geteuid() != 0) {  // root reads every folder
    ASSERT_EQ(chmod((t / "tree/inner").c_str(), 0), 0);
    CHwDir denied((t / "tree").c_str(), 1, 0);
    EXPECT_EQ(denied.m_pFileArray->GetSize(), 4);
    chmod((t / "tree/inner").c_str(), 0755);
  }
}

TEST(Walker, NamesInAnyEncoding) {
  kvtest::TempDir t("kvwalk");
  t.Write("数据.txt", "12");          // UTF-8 on disk, GBK in the list
  t.Write("raw\xff\xfe.txt", "123");  // bytes that are no UTF-8 stay as they are
  t.Write("数据/内.txt", "1");
  CHwDir w(t.path().c_str(), 1, 1);
  EXPECT_EQ(Sorted(w.m_pFileArray),
            (std::vector<std::string>{t / "raw\xff\xfe.txt", t / "\xCA\xFD\xBE\xDD.txt",
                                      t / "\xCA\xFD\xBE\xDD/\xC4\xDA.txt"}));
  EXPECT_EQ(Items(w.m_pDirArray), std::vector<std::string>{t / "\xCA\xFD\xBE\xDD/"});
  // A GBK pattern matches the UTF-8 name; '?' takes one whole character.
  CHwDir p((t.path() + "/\xCA\xFD?.txt").c_str(), 0, 0);
  EXPECT_EQ(p.m_pFileArray->GetSize(), 1);
  EXPECT_EQ(p.GetAmountBytes(), 2u);
}

int OpenDescriptors() {
  CHwDir fds("/proc/self/fd", 0, 1);
  return fds.m_pFileArray->GetSize();
}

TEST(Walker, DeepTreesAreWalkedWholeWithoutLeakingDescriptors) {
  // Each level holds a file, five empty folders and "x", the way down: unless "x" comes last in a
  // level, a sibling still pending keeps that level open, and 100 levels are more than the walker
  // keeps open, so the deepest pending folders are opened by their paths.
  kvtest::TempDir t("kvwalk");
  std::string level;
  for (int i = 0; i < 100; ++i) {
    t.Write(level + "f", "12");
    for (int e = 0; e < 5; ++e) mkdir((t / (level + "e" + std::to_string(e))).c_str(), 0755);
    if (i < 99) level += "x/";
  }
  const int before = OpenDescriptors();
  {
    CHwDir w(t.path().c_str(), 1, 0);
    EXPECT_EQ(w.m_pFileArray->GetSize(), 100);
    EXPECT_EQ(w.GetAmountBytes(), 200u);
    EXPECT_EQ(w.m_pDirArray->GetSize(), 599);
  }
  {
    // A cancelled walk lets go of the folders still pending too.
    CHwDir* self = nullptr;
    std::thread canceller([&] {
      CHwDir* w;
      while (!(w = __atomic_load_n(&self, __ATOMIC_ACQUIRE))) std::this_thread::yield();
      w->Cancel();
    });
    CHwDir w(t.path().c_str(), 1, 0, &self);
    canceller.join();
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(Walker, StartPathThatWouldBeCutIsNotWalked) {
  kvtest::TempDir t("kvwalk");
  t.Write("a.txt");
  std::string longPath = t.path() + "/" + std::string(300, 'x') + "/../";
  CHwDir w(longPath.c_str(), 1, 1);
  EXPECT_EQ(w.m_pFileArray->GetSize(), 0);
  CHwDir nul(nullptr, 1, 1);
  EXPECT_EQ(nul.GetAmountBytes(), 0u);
}

TEST_F(WalkerTree, ExWalksRootsAndPatternsMinusExclusions) {
  t.Write("proj/b.log", "bbbbbbbbbb");  // 10 bytes, excluded without ever being listed
  t.Write("proj/large.txt", std::string(100, 'g'));
  std::string root = P("proj");
  CHwDirEx* self = nullptr;
  CHwDirEx ex(root.c_str(), "*.txt", "b*", 1, 0, &self);
  EXPECT_EQ(self, &ex);
  EXPECT_EQ(Sorted(ex.m_pFileArray), (std::vector<std::string>{"proj/a.txt", "proj/large.txt"}));
  // 3 + 100 + 5 listed; the exclusion walk found b.txt (5) and b.log (10), never listed.
  EXPECT_EQ(ex.GetAmountBytes(), 108u - 15u);
  // More excluded than listed: the total stops at zero instead of wrapping round.
  CHwDirEx over(root.c_str(), "a.txt", "*.log", 1, 0);
  EXPECT_EQ(Sorted(over.m_pFileArray), std::vector<std::string>{"proj/a.txt"});
  EXPECT_EQ(over.GetAmountBytes(), 0u);
  CHwDirEx ex2(root.c_str(), "*.txt;*.log", "b.log;large*", 1, 0);
  EXPECT_EQ(Sorted(ex2.m_pFileArray),
            (std::vector<std::string>{"proj/a.txt", "proj/c.log", "proj/sub/b.txt"}));
  EXPECT_EQ(ex2.GetAmountBytes(), 3u + 5 + 7);
  // Each pattern's walk reports the folders again.
  EXPECT_EQ(Items(ex2.m_pDirArray), (std::vector<std::string>{P("proj/sub/"), P("proj/sub/")}));

  CHwDirEx none(root.c_str(), ";;", nullptr, 1, 0);
  EXPECT_EQ(none.m_pFileArray->GetSize(), 0);
}

TEST_F(WalkerTree, ExEmptyRootBetweenSeparatorsIsTheCurrentFolder) {
  t.Write("A/x.txt", "1");
  t.Write("B/y.txt", "22");
  t.Write("C/z.txt", "333");
  ScopedCwd cwd(t / "C");
  std::string roots = P("A") + ";\t;" + P("B") + "\r\n;";
  CHwDirEx ex(roots.c_str(), "*.txt", "", 0, 0);
  EXPECT_EQ(Items(ex.m_pFileArray), (std::vector<std::string>{"A/x.txt", "z.txt", "B/y.txt"}));
  EXPECT_EQ(ex.GetAmountBytes(), 6u);
}

// A cancelled walk of a large system tree against a whole walk of it: the cancel comes from a second
// thread as soon as the walker's address is out, long before a walk of thousands of entries ends.
TEST(WalkerCancel, AnotherThreadStopsAWalkInProgress) {
  const char* tree = "/usr/include";
  CHwDir whole(tree, 1, 1);
  const int total = whole.m_pFileArray->GetSize();
  if (total < 2000) GTEST_SKIP() << "too small a tree to cancel in: " << tree;

  // The constructor hands out its address (atomically) before it starts walking.
  CHwDir* address = nullptr;
  std::thread canceller([&] {
    CHwDir* w;
    while (!(w = __atomic_load_n(&address, __ATOMIC_ACQUIRE))) std::this_thread::yield();
    w->Cancel();
  });
  CHwDir w(tree, 1, 1, &address);
  canceller.join();
  const int count = w.m_pFileArray->GetSize();
  EXPECT_LT(count, total);
  // What was gathered is kept: the first files are those of the whole walk, and the bytes add up.
  uint64_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ((*w.m_pFileArray)[i], (*whole.m_pFileArray)[i]);
    struct stat st;
    if (lstat((*w.m_pFileArray)[i], &st) == 0) bytes += static_cast<uint64_t>(st.st_size);
  }
  EXPECT_EQ(w.GetAmountBytes(), bytes);

  // CHwDirEx: the running walk stops, and so do the roots after it.
  kvtest::TempDir later("kvwalk-later");
  later.Write("never.txt");
  std::string roots = std::string(tree) + ";" + later.path();
  CHwDirEx* exAddress = nullptr;
  std::thread exCanceller([&] {
    CHwDirEx* ex;
    while (!(ex = __atomic_load_n(&exAddress, __ATOMIC_ACQUIRE))) std::this_thread::yield();
    ex->Cancel();
  });
  CHwDirEx ex(roots.c_str(), "*.*", "*.h", 1, 1, &exAddress);
  exCanceller.join();
  std::vector<std::string> files = Items(ex.m_pFileArray);
  EXPECT_LT(files.size(), static_cast<size_t>(total));
  EXPECT_EQ(std::find(files.begin(), files.end(), later / "never.txt"), files.end());
}

}  // namespace
