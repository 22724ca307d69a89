// File sizes, URL parts, separators, CString splitters and Relative2Absolute.
#include <kvmfclib/file.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kvtest_support.h"

using namespace KvLib::File;

namespace {

// Below 1024 the value is printed as whole bytes: fractions are cut (1023.9 gives 1023), negatives
// keep their sign, and -1e300 clamps to the smallest 64-bit integer. From 1024 up, two decimals
// are used. 1048575/1024 is 1023.999, which rounds to "1024.00 K" rather than moving up to M. G is
// the last unit, so 1e15/2^30 prints as 931322.57 G.
TEST(FormatFileSize, StepsOf1024) {
  const struct {
    double n;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1023.9, "1023 B"},
      {-5, "-5 B"},
      {-1e300, "-9223372036854775808 B"},
      {1024, "1.00 K"},
      {1536, "1.50 K"},
      {1048575, "1024.00 K"},
      {1048576, "1.00 M"},
      {1073741823, "1024.00 M"},
      {1073741824, "1.00 G"},
      {5.0 * 1073741824, "5.00 G"},
      {1e15, "931322.57 G"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.n), c.text) << c.n;
}

TEST(UrlParts, HostRootAndUri) {
  const struct {
    const char* url;
    const char* domain;
    const char* root;
    const char* uri;
  } cases[] = {
      {"http://H:8080/a/b?x=1", "H:8080", "http://H:8080", "/a/b?x=1"},
      {"ftp://H", "H", "ftp://H", "H"},
      {"https://u@H/", "u@H", "https://u@H", "/"},
      {"H/a/b", "H", "H", "/a/b"},  // no scheme: the text starts with its host
      {"H", "H", "H", "H"},
      {"://x/y", "x", "://x", "/y"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Url2Deomain(c.url), c.domain);
    EXPECT_EQ(Url2Root(c.url), c.root);
    EXPECT_EQ(Url2Uri(c.url), c.uri);
  }
  // All three functions return "" for a null pointer instead of dereferencing it.
  EXPECT_EQ(Url2Uri(nullptr), "");
  EXPECT_EQ(Url2Deomain(nullptr), "");
  EXPECT_EQ(Url2Root(nullptr), "");
}

// get_current_dir_name returns a malloc'd string, so it is freed after restoring the folder. At
// "/" the result is "/" and not "//", and any other folder gets exactly one trailing '/'.
TEST(GetCurrentDirectoryA, EndsWithOneSeparator) {
  char* old = get_current_dir_name();
  kvtest::TempDir t("kvcwd");
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(GetCurrentDirectoryA(), "/");
  ASSERT_EQ(chdir(t.path().c_str()), 0);
  EXPECT_EQ(GetCurrentDirectoryA(), CString((t.path() + "/").c_str()));
  ASSERT_EQ(chdir(old), 0);
  free(old);
}

// The size counts the terminating NUL: "abc" with size 4 has no room for a fourth character, so it
// is left as it is, while size 5 gives "abc/". '*' and '?' become '_', the buffer pointer comes
// back unchanged, and a null buffer gives null.
TEST(Standardization, PathBufferAddsTheSeparatorAndCleans) {
  const struct {
    const char* in;
    int size;
    char sep;
    const char* out;
  } cases[] = {
      {"", 260, '/', ""},           {"/a/b", 260, '/', "/a/b/"},
      {"/a/b/", 260, '/', "/a/b/"}, {"C:\\a*b", 260, '\\', "C:\\a_b\\"},
      {"a?b", 260, '/', "a_b/"},    {"abc", 4, '/', "abc"},  // no room for the separator
      {"abc", 5, '/', "abc/"},
  };
  for (const auto& c : cases) {
    char buf[300] = {};
    std::strcpy(buf, c.in);
    EXPECT_EQ(StandardizationPathBuffer(buf, c.size, c.sep), buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  EXPECT_EQ(StandardizationPathBuffer(nullptr, 260, '/'), nullptr);
}

// A trailing separator of either kind is kept as it is, whatever sep asks for. An empty string
// gets no separator.
TEST(Standardization, CStringForms) {
  const struct {
    const char* in;
    char sep;
    const char* out;
  } seps[] = {
      {"", '/', ""}, {"a", '/', "a/"}, {"a\\", '/', "a\\"}, {"a/", '\\', "a/"}, {"a:b", '\\', "a:b\\"}};
  for (const auto& c : seps) {
    CString s(c.in);
    StandardizationPathBufferCS(s, c.sep);
    EXPECT_EQ(s, c.out) << c.in;
  }

  CString path("C:\\x<y>\\f?.txt");
  StandardizationFileForPathNameCS(path, 0, '_');
  EXPECT_EQ(path, "C:\\x_y_\\f_.txt");
  EXPECT_EQ(StandardizationFileForPathNameCS("a/b:c", 1, '-'), "a-b-c");
  // 260 bytes or more would lose the end: refused, the text stays.
  std::string longText(259, 'a');
  // 259 a's plus "?" make 260 bytes, which is refused and returned unchanged. One byte shorter, at
  // 259, is cleaned.
  EXPECT_EQ(StandardizationFileForPathNameCS((longText + "?").c_str(), 0, '_'),
            CString((longText + "?").c_str()));
  EXPECT_EQ(StandardizationFileForPathNameCS((longText.substr(1) + "?").c_str(), 0, '_'),
            CString((longText.substr(1) + "_").c_str()));
}

TEST(PartCS, SplitsIntoCStringsOrLeavesThem) {
  CString name("old"), folder("old");
  // The folder part keeps its trailing separator. Both separator kinds split, and a null output
  // pointer is simply skipped.
  EXPECT_EQ(PartFileAndPathByFullPathCS("C:\\a\\b.txt", &name, &folder), 1);
  EXPECT_EQ(name, "b.txt");
  EXPECT_EQ(folder, "C:\\a\\");
  EXPECT_EQ(PartFileAndPathByFullPathCS("/x/y.z", nullptr, &folder), 1);
  EXPECT_EQ(folder, "/x/");

  CString dir("d"), base("b"), ext("e");
  EXPECT_EQ(PartPathAndFileAndExtensionNameCS("/x/y.tar.gz", &dir, &base, &ext), 1);
  EXPECT_EQ(dir, "/x/");
  EXPECT_EQ(base, "y.tar");
  EXPECT_EQ(ext, "gz");
  EXPECT_EQ(PartPathAndFileAndExtensionNameCS("/x/y", nullptr, nullptr, &ext), 1);
  EXPECT_EQ(ext, "");

  // Failures leave every string as it was.
  name = "keep";
  folder = "keep";
  // Null or empty paths return 0 before any output is assigned.
  EXPECT_EQ(PartFileAndPathByFullPathCS(nullptr, &name, &folder), 0);
  EXPECT_EQ(PartFileAndPathByFullPathCS("", &name, &folder), 0);
  EXPECT_EQ(PartPathAndFileAndExtensionNameCS("", &name, &folder, nullptr), 0);
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(folder, "keep");
}

// A base that does not end in the separator loses its last component, so "file.dat" is dropped and
// ".." climbs from "y". Paths that start with a drive, a '/' or a scheme keep their own root. A
// base with no folder returns 0. With URL bases, a leading '/' resolves against the host, and "./"
// disappears.
TEST(Relative2Absolute, FileSystemAndUrlBases) {
  const struct {
    const char* path;
    const char* base;
    char sep;
    int result;
    const char* out;
  } cases[] = {
      {"..\\b.txt", "C:\\x\\y\\file.dat", '\\', 1, "C:\\x\\b.txt"},
      {"C:\\z.txt", "C:\\x\\y\\file.dat", '\\', 1, "C:\\z.txt"},
      {".\\c\\d.txt", "C:\\x\\", '\\', 1, "C:\\x\\c\\d.txt"},
      {"../b.txt", "/x/y/file.dat", '/', 1, "/x/b.txt"},
      {"b.txt", "/x/y/", '/', 1, "/x/y/b.txt"},
      {"/abs/b.txt", "/x/y/file.dat", '/', 1, "/abs/b.txt"},
      {"b.txt", "nofolder", '/', 0, "b.txt"},
      {"img/a.png", "http://H/doc/page.html", '/', 1, "http://H/doc/img/a.png"},
      {"../img/a.png", "http://H/doc/sub/page.html", '/', 1, "http://H/doc/img/a.png"},
      {"/img/a.png", "http://H/doc/page.html", '/', 1, "http://H/img/a.png"},
      {"img/./a.png", "http://H", '/', 1, "http://H/img/a.png"},
      {"/img/a.png", "http://H", '/', 1, "http://H/img/a.png"},
      {"ftp://other/x", "http://H/doc/", '/', 1, "ftp://other/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " against " + c.base);
    CString path(c.path);
    EXPECT_EQ(Relative2Absolute(path, c.base, c.sep), c.result);
    EXPECT_EQ(path, c.out);
  }
}

TEST(Relative2Absolute, EmptyBaseIsTheCurrentFolderAndLongResultsAreRefused) {
  char* old = get_current_dir_name();
  kvtest::TempDir t("kvrel");
  ASSERT_EQ(chdir(t.path().c_str()), 0);
  CString path("a/../b.txt");
  // An empty base means the current folder, and "a/.." cancels out to leave b.txt directly under
  // it.
  EXPECT_EQ(Relative2Absolute(path, "", '/'), 1);
  EXPECT_EQ(path, CString((t.path() + "/b.txt").c_str()));
  ASSERT_EQ(chdir(old), 0);
  free(old);

  std::string longName(250, 'n');
  CString tooLong(longName.c_str());
  // The 250-byte name joined to "/some/folder/" would exceed the 260-byte working size, so the
  // call returns 0 and the path stays as it was.
  EXPECT_EQ(Relative2Absolute(tooLong, "/some/folder/f", '/'), 0);
  EXPECT_EQ(tooLong, CString(longName.c_str()));
}

}  // namespace
