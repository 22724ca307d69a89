// Font files: the system font folder, finding fonts by name (fontconfig, then file names) and the
// names inside TrueType files, real ones from fonts-dejavu-core and small built ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kvlib/fonts.h"
#include "kvtest_support.h"
#include "system/font_names.h"
#include "ttf_builder.h"

namespace {

using kvsys_test::MakeFont;
using kvsys_test::NameRecord;
using kvsys_test::Utf16Be;

// A real font shipped by fonts-dejavu-core; the tests need that package installed.
const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Comparing sizes first keeps the subtraction from wrapping when tail is longer than s.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Fonts, SystemFontFolder) {
  char buf[64];
  // On success the given buffer is returned.
  EXPECT_EQ(GetSysFontPath(buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "/usr/share/fonts/");
  char small[6] = "xxxxx";
  // A size of 5 leaves room for 4 characters and the NUL, so the folder is cut to "/usr".
  GetSysFontPath(small, 5);
  EXPECT_STREQ(small, "/usr");
  // With no buffer the result is null.
  EXPECT_EQ(GetSysFontPath(nullptr, 10), nullptr);
}

TEST(Fonts, FindsTheFileOfAFontByItsName) {
  const struct {
    const char* name;
    const char* fileTail;
    const char* display;
  } kCases[] = {
      {"DejaVu Sans", "/DejaVuSans.ttf", "DejaVu Sans (TrueType)"},  // the shortest full name first
      {"dejavu sans mono", "/DejaVuSansMono.ttf", "DejaVu Sans Mono (TrueType)"},  // case ignored
      {"DejaVu Serif Bold", "/DejaVuSerif-Bold.ttf", "DejaVu Serif Bold (TrueType)"},
      {"DejaVu Sans Condensed", "/DejaVuSansCondensed.ttf", "DejaVu Sans Condensed (TrueType)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    char file[MAX_PATH], display[MAX_PATH];
    ASSERT_EQ(GetFontFile(c.name, file, sizeof file, display, sizeof display), 1);
    EXPECT_TRUE(EndsWith(file, c.fileTail)) << file;
    EXPECT_STREQ(display, c.display);
    KvLib::KString f, d;
    // The KString variant must give the same file and display text as the buffer variant.
    EXPECT_EQ(GetFontFileKS(c.name, &f, &d), 1);
    EXPECT_EQ(f, file);
    EXPECT_EQ(d, display);
  }
}

TEST(Fonts, FallsBackToFileNamesInTheFontFolders) {
  char file[MAX_PATH], display[MAX_PATH];
  // No font is called that, but a file name holds it.
  ASSERT_EQ(GetFontFile("sansmono-bold.T", file, sizeof file, display, sizeof display), 1);
  EXPECT_TRUE(EndsWith(file, "/DejaVuSansMono-Bold.ttf")) << file;
  // A match by file name reports the file path itself as the display text.
  EXPECT_STREQ(display, file);
  EXPECT_EQ(std::string(file).rfind("/usr/share/fonts/", 0), 0u);

  // An empty name takes the first file there is.
  ASSERT_EQ(GetFontFile("", file, sizeof file, nullptr, 0), 1);
  EXPECT_EQ(std::string(file).rfind("/usr/share/fonts/", 0), 0u);
}

TEST(Fonts, OutputsAreClearedAndCut) {
  char file[8], display[8];
  std::memset(file, 'x', sizeof file);
  std::memset(display, 'x', sizeof display);
  // The buffers were filled with 'x' and had no NUL, so the empty results prove both outputs are
  // written even when no font is found.
  EXPECT_EQ(GetFontFile("No Such Font Anywhere", file, sizeof file, display, sizeof display), 0);
  EXPECT_STREQ(file, "");
  EXPECT_STREQ(display, "");

  EXPECT_EQ(GetFontFile("DejaVu Sans", file, sizeof file, display, 4), 1);
  // Output is cut to size minus one: 8 bytes give 7 characters, "/usr/sh"; 4 bytes give "Dej".
  EXPECT_STREQ(file, "/usr/sh");
  EXPECT_STREQ(display, "Dej");
  // Null outputs are allowed and still report that the font was found.
  EXPECT_EQ(GetFontFile("DejaVu Sans", nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(GetFontFileKS("DejaVu Sans", nullptr, nullptr), 1);
  EXPECT_EQ(GetFontFile(nullptr, file, sizeof file, nullptr, 0), 1) << "null is the empty name";
}

TEST(FontProperties, ReadsTheNamesOfARealFile) {
  KFontProperties p;
  ASSERT_EQ(GetFontProperties(kDejaVuSans, &p), 1);
  EXPECT_STREQ(p.family, "DejaVu Sans");
  EXPECT_STREQ(p.fullName, "DejaVu Sans");
  EXPECT_EQ(std::string(p.copyright).rfind("Copyright", 0), 0u) << p.copyright;
  EXPECT_STREQ(p.trademark, "") << "the file names no trademark";
}

// Filling with 'z' and no NUL makes any field the reader did not write easy to spot.
KFontProperties Filled() {
  KFontProperties p;
  std::memset(&p, 'z', sizeof p);
  return p;
}

TEST(FontProperties, RefusesWhatIsNotATrueTypeFile) {
  kvtest::TempDir dir;
  KFontProperties p = Filled();
  const KFontProperties before = p;
  EXPECT_EQ(GetFontProperties((dir / "missing.ttf").c_str(), &p), 0);
  EXPECT_EQ(GetFontProperties(dir.Write("text.ttf", "not a font at all").c_str(), &p), 0);
  EXPECT_EQ(GetFontProperties(dir.Write("empty.ttf", "").c_str(), &p), 0);
  EXPECT_EQ(GetFontProperties(dir.path().c_str(), &p), 0);
  EXPECT_EQ(GetFontProperties(std::string(300, 'a').c_str(), &p), 0);
  // None of these inputs (a missing file, plain text, an empty file, a folder, a 300-character
  // path) changes a single byte of the record.
  EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "the record is left as it was";
  EXPECT_EQ(GetFontProperties(kDejaVuSans, nullptr), 0);
}

TEST(FontProperties, NamesOfBuiltFiles) {
  kvtest::TempDir dir;
  struct Case {
    const char* what;
    std::vector<NameRecord> names;
    int result;
    const char *fullName, *copyright, *trademark, *family;
  };
  const Case kCases[] = {
      {"Mac names, no full name: the family stands in",
       {{1, 0, 0, 0, "(c) Me"}, {1, 0, 0, 1, "Plain"}, {1, 0, 0, 7, "TM"}},
       1,
       "Plain",
       "(c) Me",
       "TM",
       "Plain"},
      {"the first non-empty record of each kind wins",
       {{1, 0, 0, 1, ""}, {1, 0, 0, 1, "First"}, {3, 1, 0x409, 1, Utf16Be(L"Second")}, {1, 0, 0, 4, "Full"}},
       1,
       "Full",
       "",
       "",
       "First"},
      {"UTF-16 names are converted, Chinese ones too",
       {{3, 1, 0x804, 1, Utf16Be(L"宋体")}, {3, 1, 0x409, 4, Utf16Be(L"Song Regular")}},
       1,
       "Song Regular",
       "",
       "",
       "\xCB\xCE\xCC\xE5"},
      {"Mac Roman is converted",
       {{1, 0, 0, 0, "Caf\x8E"}, {1, 0, 0, 1, "F"}},
       1,
       "F",
       "Caf\xA8\xA6",
       "",
       "F"},
      {"no family", {{1, 0, 0, 4, "Full"}}, 0, "Full", "", "", ""},
      {"names stop at their NUL", {{1, 0, 0, 1, std::string("Fam\0ily", 7)}}, 1, "Fam", "", "", "Fam"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string path = dir / "font.ttf";
    // The same path is overwritten for each case, so every case reads only its own table.
    kvtest::WriteBytes(path, MakeFont(c.names));
    KFontProperties p = Filled();
    EXPECT_EQ(GetFontProperties(path.c_str(), &p), c.result);
    EXPECT_STREQ(p.fullName, c.fullName);
    EXPECT_STREQ(p.copyright, c.copyright);
    EXPECT_STREQ(p.trademark, c.trademark);
    EXPECT_STREQ(p.family, c.family);
  }

  // A long name is cut to the field without splitting a double-byte character.
  std::string path = dir / "long.ttf";
  kvtest::WriteBytes(path, MakeFont({{3, 1, 0x804, 1, Utf16Be(L"ab" + std::wstring(600, L'中'))}}));
  KFontProperties p;
  ASSERT_EQ(GetFontProperties(path.c_str(), &p), 1);
  // Only 2 + 510 × 2 = 1022 bytes fit, because a 511th two-byte character would not fit whole.
  EXPECT_EQ(std::strlen(p.family), 1022u);  // "ab" and 510 two-byte characters
  // The naming table is found whatever the case of its tag.
  kvtest::WriteBytes(path, MakeFont({{1, 0, 0, 1, "Upper"}}, "NAME"));
  ASSERT_EQ(GetFontProperties(path.c_str(), &p), 1);
  EXPECT_STREQ(p.family, "Upper");
}

TEST(FontProperties, DamagedTablesAreReadOnlyWithinTheFile) {
  using kvlib::system_internal::FontNames;
  using kvlib::system_internal::ReadFontNames;
  const std::vector<uint8_t> good = MakeFont({{1, 0, 0, 1, "Family"}, {1, 0, 0, 4, "Full Name"}});
  FontNames n;
  ASSERT_TRUE(ReadFontNames(good.data(), good.size(), n));
  EXPECT_EQ(n.family, "Family");

  // Every cut of the file: never a read past its end (the sanitizers watch), names only whole
  // or shortened.
  for (size_t size = 0; size < good.size(); ++size) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
    bool isFont = ReadFontNames(cut.data(), cut.size(), n);
    // A TrueType offset table is 12 bytes long, so only cuts shorter than that are refused as no
    // font.
    EXPECT_EQ(isFont, size >= 12);
    // The family read from a cut file must be a prefix of "Family", the empty prefix included.
    EXPECT_EQ(std::string("Family").rfind(n.family, 0), 0u);
  }

  // Offsets past the end and huge counts.
  std::vector<uint8_t> f = good;
  // Bytes 4 and 5 hold the table count, big-endian.
  f[4] = 0xFF, f[5] = 0xFF;  // 65535 tables: the records run out first
  EXPECT_TRUE(ReadFontNames(f.data(), f.size(), n));
  EXPECT_EQ(n.family, "Family");
  f = good;
  // Table records start at byte 12 and are 16 bytes each; byte 8 of the second record is the high
  // byte of its offset, so 0x7F puts that table at or beyond 0x7F000000.
  f[12 + 16 + 8] = 0x7F;  // naming table far beyond the end
  EXPECT_TRUE(ReadFontNames(f.data(), f.size(), n));
  EXPECT_EQ(n.family, "");
  f = good;
  // After the two table records the naming table starts at 12 + 2 × 16 = 44; its bytes 2–3 hold
  // the record count and 4–5 the string storage offset.
  f[44 + 2] = 0xFF, f[44 + 3] = 0xFF;  // 65535 name records
  f[44 + 4] = 0xFF, f[44 + 5] = 0xF0;  // string storage past the end
  EXPECT_TRUE(ReadFontNames(f.data(), f.size(), n));
  // The file still counts as a font, but no family can be read from the damaged table.
  EXPECT_EQ(n.family, "");
}

}  // namespace
