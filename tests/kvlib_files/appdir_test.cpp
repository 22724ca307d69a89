// Program folder and the parent / directory-form helpers.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kvlib/file.h"

extern char** environ;

namespace {

std::string ExePath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(AppDir, IsTheExecutablesFolderInDirectoryForm) {
  std::string exe = ExePath();
  std::string want = exe.substr(0, exe.rfind('/') + 1);
  char buf[260];
  ASSERT_EQ(GetAppDir2Buf(buf, sizeof buf), static_cast<int>(want.size()));
  EXPECT_EQ(buf, want);

  // Exactly the needed size works; one byte short leaves an empty buffer instead of a cut folder.
  std::string exact(want.size() + 1, '#');
  EXPECT_EQ(GetAppDir2Buf(exact.data(), static_cast<int>(exact.size())), static_cast<int>(want.size()));
  EXPECT_STREQ(exact.c_str(), want.c_str());
  std::string shortBuf(want.size(), '#');
  EXPECT_EQ(GetAppDir2Buf(shortBuf.data(), static_cast<int>(shortBuf.size())), 0);
  EXPECT_EQ(shortBuf[0], '\0');
  EXPECT_EQ(GetAppDir2Buf(nullptr, 260), 0);
  EXPECT_EQ(GetAppDir2Buf(buf, 0), 0);
}

// A program in a folder with a Chinese name gets the folder in the ANSI code page (GBK): the test
// runs a hard link of itself from such a folder, which checks what it is told to expect.
TEST(AppDir, ChineseFolderComesBackInTheAnsiCodePage) {
  if (const char* want = std::getenv("KV_APPDIR_WANT")) {
    char buf[260];
    ASSERT_GT(GetAppDir2Buf(buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), want);
    return;
  }
  if (std::getenv("KVLIB_ACP")) GTEST_SKIP() << "another ANSI code page is set";
  std::string exe = ExePath();
  std::string parent = exe.substr(0, exe.rfind('/') + 1) + "appdir-" + std::to_string(getpid());
  std::string folder = parent + "-\xE4\xB8\xAD\xE6\x96\x87/";  // UTF-8 on disk
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::string child = folder + "t";
  std::filesystem::create_hard_link(exe, child);

  std::string want = "KV_APPDIR_WANT=" + parent + "-\xD6\xD0\xCE\xC4/";  // GBK
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(want.data());
  env.push_back(nullptr);
  std::string filter = "--gtest_filter=AppDir.ChineseFolderComesBackInTheAnsiCodePage";
  char* argv[] = {child.data(), filter.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, child.c_str(), nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run from the Chinese folder failed";
}

TEST(AppDir, ParentAndIniPath) {
  std::string exe = ExePath();
  std::string dir = exe.substr(0, exe.rfind('/'));
  std::string parent = dir.substr(0, dir.rfind('/') + 1);
  char buf[260];
  ASSERT_EQ(GetAppParentDir(buf, sizeof buf), 1);
  EXPECT_EQ(buf, parent);

  std::string base = exe.substr(exe.rfind('/') + 1);
  if (base.find('.') != std::string::npos) base.resize(base.rfind('.'));
  std::string ini = dir + "/" + base + ".ini";
  ASSERT_EQ(GetAppIniPath2Buf(buf, sizeof buf), static_cast<int>(ini.size()));
  EXPECT_EQ(buf, ini);
  EXPECT_EQ(GetAppIniPath2Buf(buf, static_cast<int>(ini.size())), 0);
}

TEST(PathParent, GivesTheFolderAboveAFolderOrAFilesFolder) {
  struct Case {
    const char* src;
    char sep;
    int size;
    const char* want;
  } const kCases[] = {
      // The documented examples: a folder with or without its separator, a file's folder's parent.
      {"C:\\a\\b\\", '\\', 260, "C:\\a\\"},
      {"C:\\a\\b", '\\', 260, "C:\\a\\"},
      {"C:\\a\\b.txt", '\\', 260, "C:\\"},
      {"/opt/app/", '/', 260, "/opt/"},
      {"/opt/app/viewer.ini", '/', 260, "/opt/"},
      {"/opt", '/', 260, "/"},
      {"/", '/', 260, "/"},
      {"C:\\", '\\', 260, "C:\\"},
      // A dot in a folder name before the last component does not make it a file.
      {"C:\\my.dir\\sub", '\\', 260, "C:\\my.dir\\"},
      // The other separator is an ordinary character for this call.
      {"C:/a/b", '\\', 260, "C:/a/b\\"},
      // No separator at all: the text is kept whole and the separator appended.
      {"abc", '\\', 260, "abc\\"},
      // Chinese names (GBK 中 D6 D0, 文 CE C4).
      {"/d/\xD6\xD0\xCE\xC4/x", '/', 260, "/d/\xD6\xD0\xCE\xC4/"},
      // A two-byte character whose second byte is 0x5C is not a separator.
      {"C:\\a\\\x81\x5C"
       "b",
       '\\', 260, "C:\\a\\"},
      {"C:\\a\x81\x5C"
       "b\\c",
       '\\', 260,
       "C:\\a\x81\x5C"
       "b\\"},
      {"C:\\a\x81\x5C"
       "b",
       '\\', 260, "C:\\"},
      // Small destinations: cut to size - 1, and the separator only when there is room.
      {"C:\\a\\b\\", '\\', 6, "C:\\a\\"},
      {"C:\\a\\b\\", '\\', 5, "C:\\a"},
      {"C:\\a\\b\\", '\\', 1, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    char dst[261];
    std::memset(dst, '#', sizeof dst);
    ASSERT_EQ(GetPathParent(c.src, dst, c.size, c.sep), 1);
    EXPECT_STREQ(dst, c.want);
    EXPECT_EQ(dst[c.size], '#') << "written beyond the given size";
    // In place gives the same.
    char inPlace[260];
    std::strcpy(inPlace, c.src);
    if (c.size == 260) {
      ASSERT_EQ(GetPathParent(inPlace, inPlace, 260, c.sep), 1);
      EXPECT_STREQ(inPlace, c.want);
    }
  }
}

TEST(PathParent, BadArgumentsFail) {
  char dst[16] = "keep";
  EXPECT_EQ(GetPathParent(nullptr, dst, 16, '\\'), 0);
  EXPECT_EQ(GetPathParent("", dst, 16, '\\'), 0);
  EXPECT_EQ(GetPathParent("C:\\a", nullptr, 16, '\\'), 0);
  EXPECT_EQ(GetPathParent("C:\\a", dst, 0, '\\'), 0);
  EXPECT_STREQ(dst, "keep");
}

TEST(PathParent, LongSourceIsCutToTheWorkingSize) {
  std::string src = "/" + std::string(300, 'a') + "/b";
  char dst[400];
  ASSERT_EQ(GetPathParent(src.c_str(), dst, sizeof dst, '/'), 1);
  // The working copy keeps 259 bytes, "/" and 258 'a', so the last separator is the first one.
  EXPECT_STREQ(dst, "/");
}

TEST(DirForm, AddAndTrim) {
  struct Case {
    const char* in;
    int size;
    const char* added;
    const char* trimmed;
  } const kCases[] = {
      {"C:\\a", 260, "C:\\a\\", "C:\\a"},
      {"C:\\a\\", 260, "C:\\a\\", "C:\\a"},
      {"", 260, "", ""},
      {"ab", 4, "ab\\", "ab"},
      {"abc", 4, "abc", "abc"},  // no room for the separator
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    char buf[260];
    std::strcpy(buf, c.in);
    EXPECT_EQ(FormatDirPathAdd(buf, c.size, '\\'), buf);
    EXPECT_STREQ(buf, c.added);
    std::strcpy(buf, c.in);
    EXPECT_EQ(FormatDirPathTrim(buf, '\\'), buf);
    EXPECT_STREQ(buf, c.trimmed);

    KvLib::KString s = c.in;
    if (c.size == 260) {
      EXPECT_STREQ(FormatDirPathAddKS(s, '\\'), c.added);
    }
    s = c.in;
    EXPECT_STREQ(FormatDirPathTrimKS(s, '\\'), c.trimmed);
  }
  EXPECT_EQ(FormatDirPathAdd(nullptr, 10, '/'), nullptr);
  EXPECT_EQ(FormatDirPathTrim(nullptr, '/'), nullptr);
}

}  // namespace
