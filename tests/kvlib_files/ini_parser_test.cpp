// Tests of the INI document: parsing, the save format, typed access, lifecycle and safe saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ini_reference.h"
#include "kvlib/ini.h"
#include "kvtest_support.h"

namespace {

using KvLib::Ini::IniParser;
namespace fs = std::filesystem;

// A parser that exposes the protected lookup, as the framework-string variant uses it.
class OpenParser : public IniParser {
 public:
  using IniParser::IniParser;
  using IniParser::key_value;
};

using kvtest::TempDir;

using Entry = std::tuple<std::string, std::string, std::string>;

// The document in table order as (section, key, value) triples.
std::vector<Entry> entries(const IniParser& ini) {
  std::vector<Entry> out;
  for (const auto& [s, keys] : ini.getIni())
    for (const auto& [k, v] : keys) out.emplace_back(s, k, v);
  return out;
}

// Parsing ---------------------------------------------------------------------------------------

TEST(IniParse, LinesBecomeSectionsAndKeys) {
  struct Case {
    const char* text;
    std::vector<Entry> want;
  } const cases[] = {
      // Keys lose outer blanks, values keep everything after the first '='.
      {"key = value\n", {{"", "key", " value"}}},
      {"  a b  =x=y [z]\n", {{"", "a b", "x=y [z]"}}},
      {"=v\n", {{"", "", "v"}}},
      // Headers: outer blanks cut, inner kept; text after ']' is a key line.
      {"[ My Section ]\nk=1\n", {{"My Section", "k", "1"}}},
      {"[a] b=1\n", {{"a", "b", "1"}}},
      {"[]\nk=1\n", {{"", "k", "1"}}},
      {"[[x]\nk=1\n", {{"[x", "k", "1"}}},
      // No comments: a line without '=' is dropped, one with '=' is a key.
      {"; note\n; a=b\n", {{"", "; a", "b"}}},
      // An unterminated header is dropped; keys stay in the current section.
      {"[a]\nk=1\n[b\nj=2\n", {{"a", "j", "2"}, {"a", "k", "1"}}},
      // CR LF: the CR before LF is cut; a lone final CR stays; no final LF still stores.
      {"k=v\r\nj=w\r", {{"", "j", "w\r"}, {"", "k", "v"}}},
      {"k=v\r\r\n", {{"", "k", "v\r"}}},
      // Names ignore ASCII case: sections merge, the first spelling stays, the last value wins.
      {"[Main]\nKey=1\n[MAIN]\nkey=2\nOther=3\n", {{"Main", "Key", "2"}, {"Main", "Other", "3"}}},
      // GBK names and values pass as bytes.
      {"[\xD6\xD0]\n\xB5\x5B=\xCE\xC4\n", {{"\xD6\xD0", "\xB5\x5B", "\xCE\xC4"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    IniParser ini(false);
    EXPECT_TRUE(ini.loadString(c.text, std::strlen(c.text)));
    EXPECT_EQ(entries(ini), c.want);
    EXPECT_FALSE(ini.isModified());
  }
}

// The parser takes a line at a time; the format is defined a byte at a time. Random texts over
// the bytes that matter (brackets, '=', blanks, CR, LF, letters in both cases, GBK bytes, NUL)
// must give the same document both ways.
TEST(IniParse, AgreesWithTheByteAtATimeStateMachine) {
  static const char kAlphabet[] = "[]=  \t\r\n\n\v\fabAB;#\xD6\xD0\x5B\x5D";
  std::mt19937 rng(20261213);
  for (int round = 0; round < 20000; ++round) {
    std::string text(rng() % 64, '\0');
    for (char& c : text) c = kAlphabet[rng() % (sizeof kAlphabet)];  // the terminator gives NUL
    SCOPED_TRACE(::testing::PrintToString(text));
    IniParser ini(false);
    ini.loadString(text.data(), text.size());
    ASSERT_EQ(ini.getIni(), ini_reference::Parse(text.data(), text.size()));
  }
}

// Files are read in blocks: lines that straddle a block, a CR LF split between two blocks and a
// line longer than a block all load as the same text does in one piece.
TEST(IniParse, FileLoadsInBlocksAsTheWholeText) {
  std::mt19937 rng(7);
  std::string text;
  for (int s = 0; text.size() < 3u << 20; ++s) {
    text += "[Section " + std::to_string(s % 97) + "]\r\n";
    for (int k = 0; k < 40; ++k)
      text += "key" + std::to_string(rng() % 500) + " = " + std::string(rng() % 300, 'a' + s % 26) + "\r\n";
    if (s == 20) text += "long=" + std::string(700 * 1024, 'L') + "\r\n";
  }
  for (size_t cut : {size_t(256 * 1024 - 1), size_t(512 * 1024 - 2)}) {  // CR at a block's last byte
    std::string t = text.substr(0, cut) + "\r\n" + text.substr(cut);
    TempDir dir;
    t += "[zz]\r\n";
    kvtest::WriteFile((dir / "big.ini"), t + "tail=no line feed\r");  // no line feed at the end
    IniParser fromFile(false), fromText(false);
    ASSERT_TRUE(fromFile.load((dir / "big.ini").c_str()));
    t += "tail=no line feed\r";
    fromText.loadString(t.data(), t.size());
    EXPECT_TRUE(fromFile.getIni() == fromText.getIni());
    EXPECT_EQ(fromFile.getIni().rbegin()->second.at("tail"), "no line feed\r");
  }
}

TEST(IniParse, EmbeddedNulIsData) {
  const char text[] = "k=a\0b\nj=1";
  IniParser ini(false);
  ASSERT_TRUE(ini.loadString(text, sizeof text - 1));
  EXPECT_EQ(entries(ini), (std::vector<Entry>{{"", "j", "1"}, {"", "k", std::string("a\0b", 3)}}));
}

TEST(IniParse, NullTextAndZeroLength) {
  IniParser ini(false);
  ini.loadString("k=1", 3);
  EXPECT_FALSE(ini.loadString(static_cast<const char*>(nullptr), 5));
  EXPECT_TRUE(ini.getIni().empty());
  ini.loadString("k=1", 3);
  EXPECT_TRUE(ini.loadString(static_cast<const char*>(nullptr), 0));
  EXPECT_TRUE(ini.getIni().empty());
}

// The name order compares words of eight bytes; it must agree with the byte-at-a-time rule (ASCII
// letters folded, other bytes by value, a prefix first) for names on both sides of a word's
// length, with bytes around the letters' bounds and their high-bit twins.
TEST(IniNames, OrderAgreesWithTheByteAtATimeRule) {
  auto byByte = [](const std::string& a, const std::string& b) {
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    }
    return a.size() < b.size();
  };
  static const char kAlphabet[] = "@AZ[`az{aA\x80\xC1\xDA\xE1\xFF";  // the terminator gives NUL
  std::mt19937 rng(8);
  KvLib::Ini::IgnoreCaseLT less;
  // A view of nothing may hold no pointer at all.
  EXPECT_FALSE(less(std::string_view(), std::string_view()));
  EXPECT_TRUE(less(std::string_view(), std::string_view("a")));
  EXPECT_FALSE(less(std::string_view("a"), std::string_view()));
  for (int round = 0; round < 200000; ++round) {
    std::string a(rng() % 20, '\0');
    for (char& c : a) c = kAlphabet[rng() % sizeof kAlphabet];
    std::string b = a;
    if (!b.empty() && rng() % 2) b.resize(rng() % b.size());  // often a shared prefix
    for (int edits = rng() % 3; edits > 0 && !b.empty(); --edits)
      b[rng() % b.size()] = kAlphabet[rng() % sizeof kAlphabet];
    if (rng() % 4 == 0) b += kAlphabet[rng() % sizeof kAlphabet];
    SCOPED_TRACE(::testing::PrintToString(a) + " " + ::testing::PrintToString(b));
    ASSERT_EQ(less(a, b), byByte(a, b));
    ASSERT_EQ(less(b, a), byByte(b, a));
  }
}

// Saving ----------------------------------------------------------------------------------------

TEST(IniSave, WritesSortedSectionsWithCrLf) {
  TempDir dir;
  IniParser ini(false);
  const char text[] = "x=1\n[beta]\nZ=2\na= v \n[Alpha]\nk=3\n[ALPHA]\nj=4\n";
  ini.loadString(text, sizeof text - 1);
  ASSERT_TRUE(ini.saveAs((dir / "out.ini").c_str()));
  EXPECT_EQ(kvtest::ReadFile((dir / "out.ini")),
            "[]\r\nx=1\r\n\r\n"
            "[Alpha]\r\nj=4\r\nk=3\r\n\r\n"
            "[beta]\r\na= v \r\nZ=2\r\n\r\n");
  // Reading the file back gives the same document.
  IniParser again((dir / "out.ini").c_str(), false);
  EXPECT_EQ(entries(again), entries(ini));
}

// The new file written beside the old one needs no longer name than the file itself.
TEST(IniSave, NameOfMaximumLengthSaves) {
  TempDir dir;
  const std::string path = (dir / std::string(250, 'n') + ".ini");
  IniParser ini(false);
  ini.setString("s", "k", "v");
  ASSERT_TRUE(ini.saveAs(path.c_str()));
  EXPECT_EQ(kvtest::ReadFile(path), "[s]\r\nk=v\r\n\r\n");
}

TEST(IniSave, NoPathOrBadPathFailsAndKeepsState) {
  TempDir dir;
  IniParser ini(false);
  ini.setString("s", "k", "v");
  EXPECT_FALSE(ini.save());
  EXPECT_TRUE(ini.isModified());

  ASSERT_TRUE(ini.saveAs((dir / "good.ini").c_str()));
  ini.setString("s", "k", "w");
  fs::create_directory((dir / "adir"));
  const std::string bad[] = {(dir / "adir"), (dir / "missing/x.ini"), ""};
  for (const auto& p : bad) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(ini.saveAs(p.c_str()));
    EXPECT_TRUE(ini.isModified());
  }
  EXPECT_TRUE(fs::is_directory((dir / "adir")));
  // The earlier path is still the file path.
  EXPECT_TRUE(ini.save());
  EXPECT_EQ(kvtest::ReadFile((dir / "good.ini")), "[s]\r\nk=w\r\n\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator((dir / "")), fs::directory_iterator()), 2)
      << "no temporary file is left behind";
}

// A write that fails half-way (here: the file-size limit) must leave the old file whole.
TEST(IniSave, FailedWriteKeepsOldFile) {
  TempDir dir;
  const std::string path = (dir / "keep.ini");
  const std::string old = "[s]\r\nk=old\r\n\r\n";
  kvtest::WriteFile(path, old);
  chmod(path.c_str(), 0640);

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{64, 64};
    setrlimit(RLIMIT_FSIZE, &lim);
    IniParser ini(path.c_str(), false);
    ini.setString("s", "k", std::string(4096, 'x').c_str());
    bool saved = ini.save();
    bool modified = ini.isModified();
    ini.loadString(static_cast<const char*>(nullptr), 0);  // would save again; keep the destructor quiet
    _exit(!saved && modified ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "save must report false and stay modified";
  EXPECT_EQ(kvtest::ReadFile(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator((dir / "")), fs::directory_iterator()), 1);

  // A successful save replaces the file and keeps its permissions.
  IniParser ini(path.c_str(), false);
  ini.setString("s", "k", "new");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(kvtest::ReadFile(path), "[s]\r\nk=new\r\n\r\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Lifecycle -------------------------------------------------------------------------------------

TEST(IniLifecycle, DestructorSavesModifiedDocument) {
  TempDir dir;
  const std::string path = (dir / "a.ini");
  kvtest::WriteFile(path, "[b]\nz=1\n[a]\ny=2\n");
  {
    IniParser ini(path.c_str(), false);
    EXPECT_FALSE(ini.isModified());
  }
  EXPECT_EQ(kvtest::ReadFile(path), "[b]\nz=1\n[a]\ny=2\n") << "an unmodified document is not written";
  {
    IniParser ini(path.c_str(), false);
    ini.setInteger("b", "z", 1);  // same value still marks the document modified
    EXPECT_TRUE(ini.isModified());
  }
  EXPECT_EQ(kvtest::ReadFile(path), "[a]\r\ny=2\r\n\r\n[b]\r\nz=1\r\n\r\n");
}

TEST(IniLifecycle, LoadSavesPendingChangesToOldFile) {
  TempDir dir;
  kvtest::WriteFile((dir / "one.ini"), "[s]\nk=1\n");
  kvtest::WriteFile((dir / "two.ini"), "[t]\nj=2\n");
  IniParser ini((dir / "one.ini").c_str(), false);
  ini.setString("s", "k", "changed");
  ASSERT_TRUE(ini.load((dir / "two.ini").c_str()));
  EXPECT_FALSE(ini.isModified());
  EXPECT_EQ(kvtest::ReadFile((dir / "one.ini")), "[s]\r\nk=changed\r\n\r\n");
  EXPECT_EQ(entries(ini), (std::vector<Entry>{{"t", "j", "2"}}));
}

TEST(IniLifecycle, MissingFileKeepsPathForLaterSave) {
  TempDir dir;
  const std::string path = (dir / "new.ini");
  IniParser ini(false);
  ini.loadString("k=1", 3);
  EXPECT_FALSE(ini.load(path.c_str()));
  EXPECT_TRUE(ini.getIni().empty());
  EXPECT_FALSE(ini.load((dir / "").c_str())) << "a folder is not an INI file";
  EXPECT_FALSE(ini.load(path.c_str()));
  ini.setString("s", "k", "v");
  EXPECT_TRUE(ini.save());
  EXPECT_EQ(kvtest::ReadFile(path), "[s]\r\nk=v\r\n\r\n");
}

TEST(IniLifecycle, LocaleSwitchedByFlag) {
  // The test runs with LANG=C.UTF-8, so the user's default locale is distinguishable from "C".
  std::setlocale(LC_ALL, "C");
  {
    IniParser keep(false);
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  }
  {
    IniParser ini(true);
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    EXPECT_EQ(std::locale().name(), "C.UTF-8");
  }
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  EXPECT_EQ(std::locale().name(), "C");
}

// Typed access ----------------------------------------------------------------------------------

TEST(IniTyped, IntegersAndFloats) {
  IniParser ini(false);
  const char text[] =
      "a=-42\nb= 7 \nc=0x10\nd=12abc\ne=abc\nf=99999999999\ng=+5\nh=\n"
      "x=1.5\ny= -2.5e3z\nw=nope\n";
  ini.loadString(text, sizeof text - 1);
  struct {
    const char* key;
    int32_t want;
  } const ints[] = {{"a", -42}, {"b", 7}, {"c", 0},  {"d", 12},   {"e", 99},
                    {"f", 99},  {"g", 5}, {"h", 99}, {"none", 99}};
  for (const auto& c : ints) EXPECT_EQ(ini.getInteger("", c.key, 99), c.want) << c.key;
  EXPECT_FLOAT_EQ(ini.getFloat("", "x", 9.f), 1.5f);
  EXPECT_FLOAT_EQ(ini.getFloat("", "y", 9.f), -2500.f);
  EXPECT_FLOAT_EQ(ini.getFloat("", "w", 9.f), 9.f);
  EXPECT_FLOAT_EQ(ini.getFloat("nosection", "x", 9.f), 9.f);

  ini.setInteger("n", "i", -2147483647 - 1);
  ini.setFloat("n", "f", 0.1f);
  ini.setFloat("n", "g", 1234567.f);
  EXPECT_STREQ(ini.getSection("n")->at("i").c_str(), "-2147483648");
  EXPECT_STREQ(ini.getSection("n")->at("f").c_str(), "0.1");
  EXPECT_STREQ(ini.getSection("n")->at("g").c_str(), "1.23457e+06");
}

// Numbers are written and read in the classic form whatever the process-wide locale, so that
// a file written under one locale reads back under another.
TEST(IniTyped, NumbersIgnoreGlobalLocale) {
  struct Grouping : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Grouping));
  IniParser ini(false);
  ini.setInteger("s", "i", 1234567);
  ini.setFloat("s", "f", 2.5f);
  EXPECT_EQ(ini.getSection("s")->at("i"), "1234567");
  EXPECT_EQ(ini.getSection("s")->at("f"), "2.5");
  EXPECT_EQ(ini.getInteger("s", "i", 0), 1234567);
  EXPECT_FLOAT_EQ(ini.getFloat("s", "f", 0.f), 2.5f);
  std::locale::global(saved);
}

TEST(IniTyped, StructHexRules) {
  IniParser ini(false);
  const unsigned char bytes[] = {0x0A, 0xFF};
  ini.setStruct("s", "b", bytes, 2);
  ini.setStruct("s", "empty", bytes, 0);
  EXPECT_EQ(ini.getSection("s")->at("b"), "0AFF");
  EXPECT_EQ(ini.getSection("s")->at("empty"), "");

  const char text[] = "[s]\nodd=0aff1\nstop=12G34\nlong=0102030405\nempty=\n";
  ini.loadString(text, sizeof text - 1);
  struct {
    const char* key;
    uint32_t size;
    int32_t want;
    std::vector<unsigned char> buf;  // the buffer afterwards (it starts as 0xEE bytes)
  } const cases[] = {
      {"odd", 4, 2, {0x0A, 0xFF, 0x10, 0xEE}},
      {"odd", 2, 2, {0x0A, 0xFF, 0xEE, 0xEE}},  // a full buffer stops before the lone digit
      {"stop", 4, 1, {0x12, 0xEE, 0xEE, 0xEE}},
      {"long", 3, 3, {0x01, 0x02, 0x03, 0xEE}},
      {"empty", 4, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
      {"missing", 4, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<unsigned char> buf(4, 0xEE);
    EXPECT_EQ(ini.getStruct("S", c.key, buf.data(), c.size), c.want);
    EXPECT_EQ(buf, c.buf);
  }
}

TEST(IniTyped, StringsIntoBuffersAndObjects) {
  IniParser ini(false);
  ini.setString("Sec", "Key", "hello");
  char buf[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(ini.getString("SEC", "KEY", "dflt", buf, 4), 3);
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(ini.getString("sec", "none", nullptr, buf, 4), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(ini.getString("sec", "none", "ab", buf, 4), 2);
  EXPECT_STREQ(buf, "ab");
  buf[0] = '#';
  EXPECT_EQ(ini.getString("sec", "key", "x", buf, 0), 0);
  EXPECT_EQ(buf[0], '#');

  std::string s;
  EXPECT_EQ(ini.getString("sec", "key", "x", s), 5);
  EXPECT_EQ(s, "hello");
  EXPECT_EQ(ini.getString("other", "key", "x", s), 1);
  EXPECT_EQ(s, "x");
  EXPECT_EQ(ini.getSection("other"), nullptr);
  EXPECT_EQ(ini.getIni().size(), 1u) << "lookups create nothing";
}

TEST(IniTyped, WideFormsConvertThroughCodePages) {
  TempDir dir;
  OpenParser ini(false);
  ini.setString(L"\u8282", L"\u952e", L"\u503c");  // section, key, value in Chinese
  ini.setInteger(L"\u8282", L"n", 12);
  // Stored as GBK bytes.
  EXPECT_STREQ(ini.key_value("\xBD\xDA", "\xBC\xFC"), "\xD6\xB5");
  EXPECT_STREQ(ini.key_value(L"\u8282", L"\u952e"), L"\u503c");
  EXPECT_EQ(ini.key_value(L"\u8282", L"none"), nullptr);
  EXPECT_EQ(ini.getInteger(L"\u8282", L"N", 0), 12);

  wchar_t buf[3];
  EXPECT_EQ(ini.getString(L"\u8282", L"none", L"abcd", buf, 3), 2);
  EXPECT_STREQ(buf, L"ab");
  std::wstring w;
  EXPECT_EQ(ini.getString(L"\u8282", L"\u952e", nullptr, w), 1);
  EXPECT_EQ(w, L"\u503c");
  ASSERT_NE(ini.getSection(L"\u8282"), nullptr);

  const wchar_t text[] = L"[\u8282]\nk=\u503c\n";
  ASSERT_TRUE(ini.loadString(text, static_cast<uint32_t>(std::wcslen(text))));
  EXPECT_STREQ(ini.key_value("\xBD\xDA", "k"), "\xD6\xB5");

  const std::string folder = (dir / "");
  const std::wstring path = std::wstring(folder.begin(), folder.end()) + L"\u6587\u4ef6.ini";
  ASSERT_TRUE(ini.saveAs(path.c_str()));
  EXPECT_TRUE(fs::exists((dir / "\u6587\u4ef6.ini"))) << "the file name is UTF-8 on disk";
  OpenParser back(path.c_str(), false);
  EXPECT_STREQ(back.key_value(L"\u8282", L"k"), L"\u503c");
}

}  // namespace
