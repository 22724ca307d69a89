// Path splitting and shaping: tables of cases on text, a few on real folders.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "kvlib/file.h"
#include "paths_fixture.h"

namespace {

TEST(PartFileAndPath, SplitsTextAtTheLastSeparator) {
  struct Case {
    const char* in;
    const char* name;
    const char* folder;
  } const kCases[] = {
      {"C:\\a\\b.txt", "b.txt", "C:\\a\\"},
      {"C:/a/b\\c.txt", "b\\c.txt", "C:/a/"},  // '/' present: '/' is this call's separator
      {"b.txt", "b.txt", ""},
      {"C:\\a\\", "", "C:\\a\\"},
      {"http://host/dir/page.html", "page.html", "http://host/dir/"},
      {"/no/such/folder/x", "x", "/no/such/folder/"},
      {"C:\\\xD6\xD0\\\xCE\xC4.txt", "\xCE\xC4.txt", "C:\\\xD6\xD0\\"},
      {"C:\\\x81\x5C"
       "b",
       "\x81\x5C"
       "b",
       "C:\\"},  // a trail byte 0x5C is not a separator
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    char name[260], folder[260];
    // The '#' fill shows whether the function zeroes the whole buffer and not just the string's
    // bytes.
    std::memset(name, '#', sizeof name);
    // A return of 1 means success, and 0 means failure.
    ASSERT_EQ(PartFileAndPathByFullPath(c.in, name, sizeof name, folder, sizeof folder), 1);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(folder, c.folder);
    EXPECT_EQ(name[259], '\0') << "the whole buffer is cleared";
    KvLib::KString n, f;
    // The KString form must give the same split with no size limits.
    ASSERT_EQ(PartFileAndPathByFullPathKS(c.in, &n, &f), 1);
    EXPECT_EQ(n, c.name);
    EXPECT_EQ(f, c.folder);
  }
}

TEST(PartFileAndPath, FolderBufferTooSmallFails) {
  char folder[6], name[16];
  // "C:\ab\" needs 7 bytes with its NUL, which is more than 6, so the call fails. "C:\a\" needs
  // exactly 6, so it fits.
  EXPECT_EQ(PartFileAndPathByFullPath("C:\\ab\\c", name, sizeof name, folder, sizeof folder), 0);
  EXPECT_EQ(PartFileAndPathByFullPath("C:\\a\\c", name, sizeof name, folder, sizeof folder), 1);
  EXPECT_STREQ(folder, "C:\\a\\");
  // Null outputs with size 0 are allowed; only the return value is produced.
  EXPECT_EQ(PartFileAndPathByFullPath("C:\\a\\c", nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(PartFileAndPathByFullPath(nullptr, name, sizeof name, folder, sizeof folder), 0);
  // Null or empty input returns 0.
  EXPECT_EQ(PartFileAndPathByFullPath("", name, sizeof name, folder, sizeof folder), 0);
}

using PartFileAndPathOnDisk = PathsTempDir;

TEST_F(PartFileAndPathOnDisk, AnExistingFolderIsAllFolder) {
  // The result depends on what exists on disk, so it runs in a fresh temporary folder.
  std::filesystem::create_directory(dir_ + "sub");
  std::string in = dir_ + "sub";
  char name[260], folder[260];
  ASSERT_EQ(PartFileAndPathByFullPath(in.c_str(), name, sizeof name, folder, sizeof folder), 1);
  EXPECT_STREQ(name, "");
  // The existing folder goes entirely to the folder part, and a '/' is appended.
  EXPECT_EQ(folder, in + "/");
}

TEST(PartFileAndExtension, SplitsAtTheLastDotOfTheFileName) {
  struct Case {
    const char* in;
    const char* base;
    const char* ext;
  } const kCases[] = {
      {"C:\\my.dir\\file", "C:\\my.dir\\file", ""},
      {"name.", "name.", ""},
      {"a.tar.gz", "a.tar", "gz"},
      {"/x/y.ini", "/x/y", "ini"},
      {"noext", "noext", ""},
      {"", "", ""},
      {".profile", "", "profile"},
      {"\xD6\xD0.\xCE\xC4", "\xD6\xD0", "\xCE\xC4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    char base[260], ext[260];
    // The table shows that a dot in a folder name is ignored, a trailing dot stays in the base,
    // and ".profile" has an empty base.
    ASSERT_EQ(PartFileAndExtensionName(c.in, base, sizeof base, ext, sizeof ext), 1);
    EXPECT_STREQ(base, c.base);
    EXPECT_STREQ(ext, c.ext);
    KvLib::KString b, e;
    ASSERT_EQ(PartFileAndExtensionNameKS(c.in, &b, &e), 1);
    EXPECT_EQ(b, c.base);
    EXPECT_EQ(e, c.ext);
  }
  char base[4], ext[2];
  EXPECT_EQ(PartFileAndExtensionName("abc.txt", base, sizeof base, ext, sizeof ext), 1);
  // The extension buffer of 2 bytes holds one character plus NUL, so "txt" is cut to "t". "abc"
  // fills the 4-byte base exactly.
  EXPECT_STREQ(ext, "t");  // an extension is cut to fit
  // The base is not cut: "abcd" needs 5 bytes, which is more than 4, so the call fails instead.
  EXPECT_EQ(PartFileAndExtensionName("abcd.txt", base, sizeof base, nullptr, 0), 0);
  EXPECT_EQ(PartFileAndExtensionName("abcd", base, sizeof base, nullptr, 0), 0);
  EXPECT_EQ(PartFileAndExtensionName(nullptr, base, sizeof base, ext, sizeof ext), 0);
}

TEST(PartPathFileAndExtension, SplitsAllThree) {
  char folder[260], base[260], ext[260];
  ASSERT_EQ(PartPathAndFileAndExtensionName("C:\\a\\b.txt", folder, 260, base, 260, ext, 260), 1);
  EXPECT_STREQ(folder, "C:\\a\\");
  EXPECT_STREQ(base, "b");
  EXPECT_STREQ(ext, "txt");
  KvLib::KString f, b, e;
  // The KString form accepts a null extension output.
  ASSERT_EQ(PartPathAndFileAndExtensionNameKS("/srv/data/Steelfolio.mdb", &f, &b, nullptr), 1);
  EXPECT_EQ(f, "/srv/data/");
  EXPECT_EQ(b, "Steelfolio");
  // The folder "C:\abc\" needs 8 bytes, which is more than 5, so the call fails.
  EXPECT_EQ(PartPathAndFileAndExtensionName("C:\\abc\\b.txt", folder, 5, base, 260, ext, 260), 0);
  // The base "bcd" needs 4 bytes, which is more than 3, so the call fails.
  EXPECT_EQ(PartPathAndFileAndExtensionName("C:\\a\\bcd.txt", folder, 260, base, 3, ext, 260), 0);
}

TEST(FormatAbsolute, RemovesDotComponentsWithoutClimbingAboveTheRoot) {
  struct Case {
    const char* in;
    // This is the separator written to the output; in absolute mode, both '\\' and '/' are read as
    // separators.
    char sep;
    // 1 selects absolute mode and 0 selects relative mode.
    int mode;
    const char* want;
  } const kCases[] = {
      // Absolute mode, the documented examples.
      {"C:\\a\\.\\b\\..\\c\\", '\\', 1, "C:\\a\\c\\"},
      {"C:/a//b", '\\', 1, "C:\\a\\b"},
      {"\\\\srv\\share\\x\\..\\y", '\\', 1, "\\\\srv\\share\\y"},
      {"C:\\a\\b\\..\\c", '\\', 1, "C:\\a\\c"},
      {"C:\\a\\b\\..\\c\\", '\\', 1, "C:\\a\\c\\"},
      {"a\\b\\..\\..\\..\\c", '\\', 1, "c"},
      // A rooted path keeps its root; ".." never climbs above it.
      {"/usr/./lib/../share", '/', 1, "/usr/share"},
      {"/a/../../b", '/', 1, "/b"},
      {"/..", '/', 1, "/"},
      {"/", '/', 1, "/"},
      {"C:\\a\\..", '/', 1, "C:"},
      {"./a/.", '/', 1, "a"},
      {".", '/', 1, ""},
      // Relative mode: leading "..", "." and separators are treated first, the other separator stays.
      {"../../a", '/', 0, "../a"},
      {"../a/../b", '/', 0, "../b"},
      {"./a/b/../c", '/', 0, "a/c"},
      {"//srv/x/../y", '/', 0, "//srv/y"},
      {"a\\b/../c", '/', 0, "c"},
      // Double-byte text: a trail byte 0x5C is not a separator.
      {"C:\\\x81\x5C\\..\\x", '\\', 1, "C:\\x"},
      {"C:\\\xD6\xD0\\.\\\xCE\xC4", '\\', 1, "C:\\\xD6\xD0\\\xCE\xC4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    char buf[260];
    std::strcpy(buf, c.in);
    // The path is rewritten in place, and the same pointer is returned.
    EXPECT_EQ(FormatAbsolute(buf, c.sep, c.mode), buf);
    EXPECT_STREQ(buf, c.want);
  }
  // Null comes back as null, and empty text stays empty.
  EXPECT_EQ(FormatAbsolute(nullptr, '/', 1), nullptr);
  char empty[1] = "";
  EXPECT_STREQ(FormatAbsolute(empty, '/', 1), "");
  // A network path keeps exactly two leading separators.
  char net[] = "\\\\\\a";
  // Three leading separators are reduced to the two of a network path.
  EXPECT_STREQ(FormatAbsolute(net, '\\', 1), "\\\\a");
}

TEST(DirIsAbsolute, DriveShareOrSlashRootIsAbsolute) {
  struct Case {
    const char* in;
    bool absolute;
  } const kCases[] = {
      {"C:\\a", true}, {"\\\\srv\\x", true}, {"//srv/x", true}, {"/usr", true},
      {"a\\b", false}, {"\\a", false},       {"", false},       {"..", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DirIsAbsolute(c.in), c.absolute);
    // DirIsRelative is always the exact negation, so a null path counts as relative.
    EXPECT_EQ(DirIsRelative(c.in), !c.absolute);
  }
  EXPECT_FALSE(DirIsAbsolute(nullptr));
  EXPECT_TRUE(DirIsRelative(nullptr));
}

TEST(DirToAbsolute, JoinsToTheBaseAndNormalises) {
  struct Case {
    const char* path;
    const char* base;
    const char* want;
  } const kCases[] = {
      {"b\\..\\c", "C:\\a", "C:\\a\\c"},
      {"b\\c\\", "C:\\a\\", "C:\\a\\b\\c\\"},
      {"x", "/srv/data", "/srv/data/x"},  // the base's '/' wins over a path without separators
      {"../x", "/srv/data/", "/srv/x"},
      {"C:\\y\\.\\z", "C:\\a", "C:\\y\\z"},  // already absolute: only normalised
      {"/etc/./x", "C:\\a", "/etc/x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    KvLib::KString s = c.path;
    // The path is rewritten in place; an absolute path is only normalised and the base is ignored.
    EXPECT_EQ(DirToAbsoluteKS(s, c.base), 1);
    EXPECT_EQ(s, c.want);
  }
  // Long paths are not cut.
  KvLib::KString longPath = std::string(300, 'a') + "/b";
  // The result is far longer than the 260-byte working size used elsewhere, and no byte is lost.
  ASSERT_EQ(DirToAbsoluteKS(longPath, "/base"), 1);
  EXPECT_EQ(longPath, "/base/" + std::string(300, 'a') + "/b");

  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  KvLib::KString rel = "x/y";
  // A null base means the current working directory, joined with '/'.
  ASSERT_EQ(DirToAbsoluteKS(rel, nullptr), 1);
  EXPECT_EQ(rel, std::string(cwd) + "/x/y");
}

TEST(DirToRelative, ClimbsFromTheBaseByWholeComponentsIgnoringCase) {
  struct Case {
    const char* path;
    const char* base;
    const char* want;
  } const kCases[] = {
      {"C:\\a\\b\\c", "C:\\a\\x\\", "..\\b\\c"},  // the documented example
      {"C:\\a\\b\\c", "C:\\a\\x", "..\\b\\c"},    // a base without its separator is still a folder
      {"C:\\A\\b", "c:\\a\\", "b"},               // compared ignoring case
      {"C:\\a\\bc", "C:\\a\\b\\", "..\\bc"},      // a common prefix inside a name does not count
      {"C:\\a\\b", "C:\\a\\bc\\", "..\\b"},
      {"C:\\a\\x", "C:\\a\\x\\", ""},
      {"/srv/data/x/y", "/srv/data", "x/y"},
      {"/srv/a/../data/x", "/srv/data/", "x"},
      {"a\\.\\b", "C:\\z", "a\\b"},  // relative: only normalised
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    KvLib::KString s = c.path;
    // The return value is not checked; only the rewritten path is. For example, "C:\a\b\c" against
    // "C:\a\x\" shares "C:\a\", climbs one ".." for "x", then appends "b\c".
    DirToRelativeKS(s, c.base);
    EXPECT_EQ(s, c.want);
  }
}

TEST(Standardization, ReplacesCharactersNotAllowedInNames) {
  struct Case {
    const char* in;
    int whole;
    const char* want;
  } const kCases[] = {
      {"C:\\a:b\\c*?.txt", 0, "C:\\a_b\\c__.txt"},
      {"C:\\a\\", 0, "C:\\a\\"},
      {"/x/<y>|\"z\"/", 0, "/x/_y___z_/"},
      {"C:x:y", 0, "C:x_y"},
      {"1:a", 0, "1_a"},  // not a drive
      {"a/b\\c:d", 1, "a_b_c_d"},
      {"\xD6\xD0:\xCE\xC4", 0, "\xD6\xD0_\xCE\xC4"},
      {"\x81\x5C"
       "a",
       1,
       "\x81\x5C"
       "a"},  // a trail byte 0x5C stays
      {"", 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    char buf[260];
    std::strcpy(buf, c.in);
    // With whole 0, separators and a drive colon are kept. With whole 1, separators are replaced
    // too.
    EXPECT_EQ(StandardizationFileForPathName(buf, sizeof buf, c.whole, '_'), buf);
    EXPECT_STREQ(buf, c.want);
  }
  char small[8];
  std::memset(small, '#', sizeof small);
  std::memcpy(small, "ab:cd", 6);
  // Only the first 4 bytes are used: "ab:" becomes "ab_", and the NUL goes into the fourth byte.
  StandardizationFileForPathName(small, 4, 0, '_');
  EXPECT_STREQ(small, "ab_");
  EXPECT_EQ(small[4], 'd');  // nothing written past the given size
  // A null buffer comes back as null.
  EXPECT_EQ(StandardizationFileForPathName(nullptr, 10, 0, '_'), nullptr);
}

}  // namespace
