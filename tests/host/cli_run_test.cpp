// Runs the built steelfolio with a command, as a user would, with no display in its environment,
// on the bundled catalogue.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <kvplat/byteorder.h>

#include "kvtest_support.h"
#include "text_output.h"

namespace {

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Outcome Steelfolio(const std::vector<std::string>& args, const std::string& input = "") {
  kvtest::TempDir dir("steelfolio-cli");
  kvtest::WriteFile(dir / "in", input);
  std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(std::string(KV_PROGRAM_DIR) + "/steelfolio");
  for (const auto& a : args) command += " " + Quote(a);
  command += " <" + Quote(dir / "in") + " >" + Quote(dir / "out") + " 2>" + Quote(dir / "err");
  const int status = std::system(command.c_str());
  Outcome run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = kvtest::ReadFile(dir / "out");
  run.err = kvtest::ReadFile(dir / "err");
  return run;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Clears the bitmap of the map of data pages of the table named name (UTF-16LE in its row of the
// system catalogue, whose definition is page 2) in a Jet 4 file of 4096-byte pages. The row
// begins with the column count and the page of the table's definition, which points at the map's
// row at offset 55.
void EmptyTableMap(std::vector<uint8_t>& b, const std::u16string& name) {
  const auto* utf16 = reinterpret_cast<const uint8_t*>(name.data());
  // Start and end of row k of a data page.
  const auto row = [&](size_t page, size_t k) {
    const uint8_t* offsets = &b[page * 4096 + 14];
    return std::pair<size_t, size_t>(page * 4096 + (kvplat::Le16(offsets + 2 * k) & 0x1FFF),
                                     page * 4096 + (k ? kvplat::Le16(offsets + 2 * k - 2) & 0x1FFF : 4096));
  };
  for (size_t page = 3; page < b.size() / 4096; ++page) {
    if (b[page * 4096] != 0x01 || kvplat::Le32(&b[page * 4096 + 4]) != 2) continue;
    for (size_t k = 0; k < kvplat::Le16(&b[page * 4096 + 12]); ++k) {
      const auto [start, end] = row(page, k);
      if (std::search(b.begin() + start, b.begin() + end, utf16, utf16 + 2 * name.size()) == b.begin() + end)
        continue;
      const uint32_t map = kvplat::Le32(&b[(kvplat::Le32(&b[start + 2]) & 0xFFFFFF) * 4096 + 55]);
      std::fill_n(b.begin() + row(map >> 8, map & 0xFF).first + 5, 64, 0);
      return;
    }
  }
  ADD_FAILURE() << "no table of that name";
}

TEST(SteelfolioCli, AnswersLookupsAsThePanelDoes) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"lookup", "热轧等边角钢", "40", "4"}, "热轧等边角钢 40 4: 2.422 kg/m\n"},
      // A partly typed size is reported as the key it matched.
      {{"lookup", "热轧等边角钢", "4", "4"}, "热轧等边角钢 40 4: 2.422 kg/m\n"},
      {{"lookup", "热轧H型钢", "100"}, "热轧H型钢 HW100×100: 16.9 kg/m\n"},
      // Row tables take no thickness; a third word is ignored as the panel ignores it.
      {{"lookup", "普通焊接钢管", "15"}, "普通焊接钢管 15: 1.26 Kg/m\n"},
      // Category names with ASCII brackets or none.
      {{"lookup", "热轧等边角钢(面积)", "40", "4"}, "热轧等边角钢（面积） 40 4: 3.086 cm2\n"},
      {{"lookup", "热轧等边角钢面积", "40", "4"}, "热轧等边角钢（面积） 40 4: 3.086 cm2\n"},
      {{"lookup", "热轧等边角钢", "40", "4", "--length", "6", "--pieces", "10"},
       "热轧等边角钢 40 4: 2.422 kg/m × 6 m × 10 = 145.320 kg\n"},
      {{"lookup", "--length=2.5", "普通焊接钢管", "15"},
       "普通焊接钢管 15: 1.26 Kg/m × 2.5 m × 1 = 3.150 kg\n"},
      // Sizes as a keyboard gives them: x for ×, an input method's full-width digits.
      {{"lookup", "热轧H型钢", "HW100x100"}, "热轧H型钢 HW100×100: 16.9 kg/m\n"},
      {{"lookup", "热轧H型钢", "ＨＷ１５０×１５０"}, "热轧H型钢 HW150×150: 31.1 kg/m\n"},
      {{"lookup", "热轧等边角钢", "４０", "４"}, "热轧等边角钢 40 4: 2.422 kg/m\n"},
      // Blanks around a name or size, and inside a size.
      {{"lookup", "  热轧H型钢", "100 x 100 "}, "热轧H型钢 HW100×100: 16.9 kg/m\n"},
      // A length and pieces in full-width digits, repeated as read.
      {{"lookup", "热轧等边角钢", "40 ", "４", "--length", " ６", "--pieces", "１０"},
       "热轧等边角钢 40 4: 2.422 kg/m × 6 m × 10 = 145.320 kg\n"},
      // Words typed in a GBK terminal.
      {{"lookup", "\xC8\xC8\xD4\xFE\xB1\xE2\xB8\xD6", "10", "3"}, "热轧扁钢 10 3: 0.24 kg/m\n"},
      // After "--" a word starting with '-' is a word, not an option.
      {{"lookup", "--", "热轧扁钢", "10", "3"}, "热轧扁钢 10 3: 0.24 kg/m\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Steelfolio(c.args);
    EXPECT_EQ(run.code, 0) << c.args[1] << "\n" << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST(SteelfolioCli, LookupAsJsonCarriesKeyUnitAndProvenance) {
  const Outcome run = Steelfolio({"lookup", "热轧等边角钢", "4", "4", "--format", "json", "--length", "6"});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* part :
       {"\"category\":\"热轧等边角钢\"", "\"size\":\"4\"", "\"key\":\"40\"", "\"thickness\":\"4\"",
        "\"value\":\"2.422\"", "\"unit\":\"kg/m\"", "\"total\":\"14.532\"",
        "\"provenance\":{\"standard\":\"GB/T 706-2016", "\"confidence\":\"H\""}) {
    EXPECT_TRUE(Contains(run.out, part)) << part << "\n" << run.out;
  }
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

TEST(SteelfolioCli, FailuresGoToStderrWithTheirExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // a part of stderr
  } cases[] = {
      {{"lookup", "热轧等角钢", "40", "4"}, 1, "unknown category \"热轧等角钢\"; did you mean: 热轧等边角钢"},
      {{"show", "热轧扁"}, 1, "did you mean: 热轧扁钢"},
      // A group's name, as "list" shows it, is answered with the group's categories.
      {{"show", "扁钢"}, 1, "扁钢 is a product group, not a category; its categories: 热轧扁钢, 冷拉扁钢\n"},
      {{"lookup", "普通焊接钢管", "21"}, 1, "no size \"21\" in 普通焊接钢管; did you mean: 20, 25"},
      {{"lookup", "热轧等边角钢", "40"}, 1, "热轧等边角钢 needs a thickness: one of 3 4 5"},
      {{"lookup", "热轧等边角钢", "40", "99"}, 1, "no thickness \"99\""},
      {{"lookup", "热轧等边角钢（面积）", "40", "4", "--length", "6"}, 1, "not a weight per metre"},
      {{"lookup", "热轧等边角钢", "40", "4", "--length", "-1"}, 2, "a length is a number of metres above 0"},
      {{"lookup", "热轧等边角钢", "40", "4", "--pieces", "2"}, 2, "--pieces needs --length"},
      {{"lookup", "普通焊接钢管", "15", "6"},
       2,
       "普通焊接钢管 has no thickness columns; a length goes with --length"},
      {{"lookup", "热轧等边角钢"}, 2, "wrong number of arguments"},
      {{"show", "热轧扁钢", "--format", "xml"}, 2, "show has no format xml"},
      {{"list", "--frob"}, 2, "unknown option --frob"},
      {{"frob"}, 2, "unknown command frob"},
      // An empty first word (an unset variable) is no command to skip.
      {{"", "list"}, 2, "unknown command \"\" (an empty word)"},
      {{"list", "--db"}, 2, "option --db needs a value"},
      // An empty path (an unset variable) is not the bundled catalogue.
      {{"lookup", "热轧扁钢", "10", "3", "--db", ""}, 2, "option --db needs a path"},
      {{"lookup", "热轧扁钢", "10", "3", "--db="}, 2, "option --db needs a path"},
      {{"lookup", "热轧扁钢", "--", "10", "-3"}, 1, "no thickness \"-3\" in 热轧扁钢; did you mean: 3"},
      // What the user typed is echoed cut short.
      {{"show", std::string(5000, 'x')}, 1, "unknown category \"" + std::string(80, 'x') + "…\"\n"},
      {{"list", "--password", "wrong"}, 3, "wrong database password"},
      {{"list", "--db", "/nonexistent/Steelfolio.mdb"}, 3, "/nonexistent/Steelfolio.mdb: no such file"},
      {{"list", "--db", "/"}, 3, "cannot open /: it is a folder\n"},
      {{"list", "--db", "/dev/zero"}, 3, "cannot open /dev/zero: it is not a file (a device or a pipe)\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Steelfolio(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << "\n"
                                << run.err;
    EXPECT_TRUE(Contains(run.err, c.err)) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(SteelfolioCli, DamagedCatalogueSaysWhatFailed) {
  kvtest::TempDir dir("steelfolio-damaged");
  const std::vector<uint8_t> whole = kvtest::ReadBytes(std::string(KV_PROGRAM_DIR) + "/Steelfolio.mdb");
  ASSERT_GT(whole.size(), 100000u);
  kvtest::WriteBytes(dir / "short.mdb", std::vector<uint8_t>(whole.begin(), whole.begin() + 1000));
  kvtest::WriteBytes(dir / "cut.mdb", std::vector<uint8_t>(whole.begin(), whole.begin() + 100000));
  for (const char* name : {"short.mdb", "cut.mdb"}) {
    const Outcome run = Steelfolio({"show", "热轧扁钢", "--db", dir / name});
    EXPECT_EQ(run.code, 3) << name;
    EXPECT_TRUE(Contains(run.err, "steelfolio: cannot ")) << run.err;
    EXPECT_TRUE(Contains(run.err, name)) << run.err;
  }
  // Cut before its catalogue's rows, the file does not open: it is damaged, not a catalogue
  // without categories.
  const Outcome cut = Steelfolio({"list", "--db", dir / "cut.mdb"});
  EXPECT_TRUE(Contains(cut.err, "cannot open " + dir / "cut.mdb" + ": the file is damaged")) << cut.err;
  // A category's table whose map lists none of its pages, though it states rows, is damaged, not
  // empty; the file still opens and lists its categories.
  std::vector<uint8_t> noMap = whole;
  EmptyTableMap(noMap, u"热轧扁钢");
  kvtest::WriteBytes(dir / "no-map.mdb", noMap);
  const Outcome table = Steelfolio({"show", "热轧扁钢", "--db", dir / "no-map.mdb"});
  EXPECT_EQ(table.code, 3);
  EXPECT_EQ(table.out, "");
  EXPECT_TRUE(
      Contains(table.err, "cannot read the table of 热轧扁钢: table 热轧扁钢: the table's map lists no page"))
      << table.err;
  EXPECT_EQ(Steelfolio({"list", "--db", dir / "no-map.mdb"}).code, 0);
  // Another catalogue by path, with its password given; also under a name the ANSI code page
  // cannot write, and under a path longer than the 259 bytes the data-access layer takes.
  for (const std::string& name : {std::string("其他.mdb"), std::string("\xF0\x9F\x98\x80 한국.mdb"),
                                  std::string(250, 'd') + "/深.mdb"}) {
    dir.Write(name, std::string(whole.begin(), whole.end()));
    const Outcome run = Steelfolio(
        {"--db", dir / name, "--password", "7C2841~B9350f!628d%4", "lookup", "热轧扁钢", "10", "3"});
    EXPECT_EQ(run.code, 0) << name << "\n" << run.err;
    EXPECT_EQ(run.out, "热轧扁钢 10 3: 0.24 kg/m\n");
  }
  // A file given by path opens whatever its extension says: a Jet 4 catalogue named .accdb, an
  // Access 2007 file named .mdb (another program's database: it opens and has no category table).
  kvtest::WriteBytes(dir / "renamed.accdb", whole);
  const Outcome renamed = Steelfolio({"lookup", "热轧扁钢", "10", "3", "--db", dir / "renamed.accdb"});
  EXPECT_EQ(renamed.code, 0) << renamed.err;
  kvtest::WriteBytes(dir / "other.mdb",
                     kvtest::ReadBytes(std::string(KV_FIXTURES_DIR) + "/access/ace12-types.accdb"));
  const Outcome other = Steelfolio({"list", "--db", dir / "other.mdb"});
  EXPECT_EQ(other.code, 3);
  EXPECT_EQ(other.err, "steelfolio: cannot read the category table 元信息 of " + dir / "other.mdb" +
                           ": no table of that name\n");
  // A pipe without a writer is refused at once, also under a name outside the code page.
  for (const char* name : {"pipe.mdb", "\xF0\x9F\x98\x80 pipe.mdb"}) {
    ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
    const Outcome pipe = Steelfolio({"list", "--db", dir / name});
    EXPECT_EQ(pipe.code, 3);
    EXPECT_TRUE(Contains(pipe.err, "it is not a file (a device or a pipe)")) << pipe.err;
  }
  const Outcome missing = Steelfolio({"list", "--db", dir / "\xF0\x9F\x98\x80 missing.mdb"});
  EXPECT_EQ(missing.code, 3);
  EXPECT_TRUE(Contains(missing.err, "missing.mdb: no such file")) << missing.err;
}

// The program finds the catalogue beside it in a folder whose name the code page cannot write, or
// longer than the 259 bytes of the narrow program folder.
TEST(SteelfolioCli, FindsItsCatalogueInAnyFolder) {
  kvtest::TempDir dir("steelfolio-folder");
  for (const std::string& name : {std::string("\xF0\x9F\x98\x80 한국"), std::string(250, 'd')}) {
    const std::string folder = dir / name;
    std::filesystem::create_directories(folder);
    for (const char* file : {"steelfolio", "libKvLib100.so.1", "Steelfolio.mdb"})
      std::filesystem::copy_file(std::string(KV_PROGRAM_DIR) + "/" + file, folder + "/" + file);
    const std::string command = "env -u DISPLAY " + Quote(folder + "/steelfolio") +
                                " lookup 热轧扁钢 10 3 >" + Quote(dir / "out") + " 2>" + Quote(dir / "err");
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << "\n"
                                                               << kvtest::ReadFile(dir / "err");
    EXPECT_EQ(kvtest::ReadFile(dir / "out"), "热轧扁钢 10 3: 0.24 kg/m\n");
  }
}

TEST(SteelfolioCli, ListsGroupsAndCategories) {
  const Outcome text = Steelfolio({"list"});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.out.rfind("扁钢\n  热轧扁钢\n  冷拉扁钢\n角钢\n  热轧等边角钢\n", 0), 0u) << text.out;
  const Outcome json = Steelfolio({"list", "--format", "json"});
  ASSERT_EQ(json.code, 0);
  EXPECT_EQ(json.out.rfind(
                "[{\"group\":\"扁钢\",\"categories\":[\"热轧扁钢\",\"冷拉扁钢\"]},{\"group\":\"角钢\"", 0),
            0u);
}

TEST(SteelfolioCli, ShowsTheTableAlignedAsCsvAndAsJson) {
  const Outcome text = Steelfolio({"show", "热轧扁钢"});
  ASSERT_EQ(text.code, 0) << text.err;
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = text.out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.out.substr(at, nl - at));
  ASSERT_GT(lines.size(), 3u);
  EXPECT_TRUE(Contains(lines[0], "热轧扁钢　GB/T 702-2017")) << lines[0];
  // Numbers are right-aligned under their heading: heading "3" and the value 0.24 end in one column.
  const std::string& heading = lines[1];
  const std::string& row = lines[2];
  EXPECT_EQ(row.rfind("10 ", 0), 0u) << row;
  const size_t headingEnd = steelfolio::cli::DisplayWidth(heading.substr(0, heading.find(" 3 ") + 2));
  const size_t rowEnd = steelfolio::cli::DisplayWidth(row.substr(0, row.find("0.24") + 4));
  EXPECT_EQ(headingEnd, rowEnd) << heading << "\n" << row;

  const Outcome csv = Steelfolio({"show", "热轧扁钢", "--format", "csv"});
  ASSERT_EQ(csv.code, 0);
  EXPECT_EQ(csv.out.rfind("宽度(mm)\\厚度(mm),3,4,5,", 0), 0u) << csv.out.substr(0, 40);
  EXPECT_TRUE(Contains(csv.out, "\r\n10,0.24,0.31,0.39,0.47,"));

  const Outcome json = Steelfolio({"show", "热轧扁钢面积", "--format", "json"});
  EXPECT_EQ(json.code, 1);
  const Outcome table = Steelfolio({"show", "普通焊接钢管", "--format", "json"});
  ASSERT_EQ(table.code, 0);
  EXPECT_TRUE(Contains(table.out, "\"headings\":[\"公称口径(mm)\",\"重量(Kg/m)\","))
      << table.out.substr(0, 120);
  EXPECT_TRUE(Contains(table.out, "[\"15\",\"1.26\",")) << table.out.substr(0, 300);
}

TEST(SteelfolioCli, BatchGoesOnPastBadLines) {
  kvtest::TempDir dir("steelfolio-batch");
  const std::string bill =
      "# bill of materials\n"
      "热轧等边角钢 40 4 6 10\n"
      "\n"
      "普通焊接钢管 15 6 2\n"
      "foo 1\n"
      "热轧等边角钢 40 99\n"
      "热轧扁钢 10 3 abc\n"
      "热轧扁钢\n"
      "热轧扁钢 10 3 6 1 7\n"
      "热轧等边角钢面积 4 4\r\n"
      "热轧扁钢 10 3";
  kvtest::WriteFile(dir / "bill.txt", bill);
  const Outcome run = Steelfolio({"lookup", "--batch", dir / "bill.txt"});
  EXPECT_EQ(run.code, 4);
  EXPECT_EQ(
      run.out,
      "热轧等边角钢 40 4: 2.422 kg/m × 6 m × 10 = 145.320 kg\n"
      "普通焊接钢管 15: 1.26 Kg/m × 6 m × 2 = 15.120 kg\n"
      "line 5: error: unknown category \"foo\"\n"
      "line 6: error: no thickness \"99\" in 热轧等边角钢; did you mean: 9\n"
      "line 7: error: a length is a number of metres above 0 and pieces a whole number from 1 to 1000000\n"
      "line 8: error: a line needs a category and a size\n"
      "line 9: error: too many fields (6)\n"
      "热轧等边角钢（面积） 40 4: 3.086 cm2\n"
      "热轧扁钢 10 3: 0.24 kg/m\n");
  EXPECT_TRUE(Contains(run.err, "5 of the lines could not be looked up")) << run.err;
}

TEST(SteelfolioCli, BatchReadsCsvFromStdinAndWritesJsonLines) {
  const std::string csv =
      "\xEF\xBB\xBF"
      "category,size,thickness,length,pieces\r\n"
      "\"热轧等边角钢\",40,4,6,10\n"
      "普通焊接钢管,15,,6,\n"
      "热轧扁钢,999,3,,\n";
  const Outcome run = Steelfolio({"lookup", "--batch", "-", "--format", "json"}, csv);
  EXPECT_EQ(run.code, 4);
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = run.out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(run.out.substr(at, nl - at));
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0].rfind("{\"line\":2,\"category\":\"热轧等边角钢\",", 0), 0u) << lines[0];
  EXPECT_TRUE(Contains(lines[0], "\"total\":\"145.320\""));
  EXPECT_TRUE(Contains(lines[1], "\"line\":3,") && Contains(lines[1], "\"total\":\"7.560\"")) << lines[1];
  EXPECT_EQ(lines[2].rfind("{\"line\":4,\"error\":\"no size \\\"999\\\" in 热轧扁钢", 0), 0u) << lines[2];

  const Outcome missing = Steelfolio({"lookup", "--batch", "/nonexistent/bill.txt"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.err, "steelfolio: cannot read /nonexistent/bill.txt: No such file or directory\n");
  const Outcome folder = Steelfolio({"lookup", "--batch", "/"});
  EXPECT_EQ(folder.code, 2);
  EXPECT_EQ(folder.err, "steelfolio: cannot read /: Is a directory\n");
}

// CSV files as spreadsheets save them: in GBK on a Chinese Windows, with a heading in Chinese,
// or as UTF-16 "Unicode text", which is refused rather than read as nonsense.
TEST(SteelfolioCli, BatchReadsSpreadsheetExports) {
  const std::string gbkHeading = "\xC0\xE0\xB1\xF0,\xB9\xE6\xB8\xF1,\xBA\xF1\xB6\xC8\r\n";  // 类别,规格,厚度
  const std::string gbkRow = "\xC8\xC8\xD4\xFE\xB1\xE2\xB8\xD6,10,3\r\n";  // 热轧扁钢,10,3
  struct Case {
    std::string input;
    int code;
    std::string out, err;
  } cases[] = {
      {gbkHeading + gbkRow, 0, "热轧扁钢 10 3: 0.24 kg/m\n", ""},
      {"类别,规格,厚度,长度(m),数量\n热轧扁钢,10,3,6,2\n", 0,
       "热轧扁钢 10 3: 0.24 kg/m × 6 m × 2 = 2.880 kg\n", ""},
      // Typed with an input method's full-width commas: a heading, an empty thickness column.
      {"类别，规格，厚度，长度，数量\n普通焊接钢管，15，，6，2\n", 0,
       "普通焊接钢管 15: 1.26 Kg/m × 6 m × 2 = 15.120 kg\n", ""},
      // Lines ended by a lone CR, as spreadsheets on a Mac save them.
      {"类别,规格,厚度\r热轧扁钢,10,3\r普通焊接钢管,15,,6,2\r", 0,
       "热轧扁钢 10 3: 0.24 kg/m\n普通焊接钢管 15: 1.26 Kg/m × 6 m × 2 = 15.120 kg\n", ""},
      // A first line with a size is no heading.
      {"热轧扁,10,3\n", 4,
       "line 1: error: unknown category \"热轧扁\"; did you mean: 热轧扁钢, 热轧槽钢, 热轧圆钢\n",
       "steelfolio: 1 of the lines could not be looked up\n"},
      {std::string("\xFF\xFE\xED\x70\x67\x8F", 6), 2, "",
       "steelfolio: cannot read standard input: it is UTF-16 text; save it as UTF-8\n"},
      // Without its byte-order mark: the zero bytes of "10".
      {std::string("\xED\x70\x67\x8F\x20\x00\x31\x00\x30\x00", 10), 2, "",
       "steelfolio: cannot read standard input: it holds zero bytes (UTF-16 text or not text at all); save "
       "it "
       "as UTF-8\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Steelfolio({"lookup", "--batch", "-"}, c.input);
    EXPECT_EQ(run.code, c.code) << c.input;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(SteelfolioCli, BatchEchoesBadInputSafelyAndShort) {
  const std::string bill =
      "热轧扁钢 \xFF\xE7\x83 3\n"        // not UTF-8
      "\x1B]0;title\x07热轧扁钢 10 3\n"  // a terminal's escape sequence
      "热轧扁钢 10 3" +
      std::string(100000, ' ') +
      "6\n"                    // longer than a line may be
      "普通焊接钢管 15 - 2\n"  // pieces without a length
      "热轧扁钢 10 3 6 2\n";
  const Outcome run = Steelfolio({"lookup", "--batch", "-"}, bill);
  EXPECT_EQ(run.code, 4);
  EXPECT_EQ(run.out,
            "line 1: error: no size \"\uFFFD\uFFFD\uFFFD\" in 热轧扁钢\n"
            "line 2: error: unknown category \"\uFFFD]0;title\uFFFD热轧扁钢\"; did you mean: 热轧扁钢\n"
            "line 3: error: the line is longer than 65536 bytes\n"
            "line 4: error: pieces need a length\n"
            "热轧扁钢 10 3: 0.24 kg/m × 6 m × 2 = 2.880 kg\n");
}

// Lines typed at a terminal or written by another program one at a time are answered as they
// come, not when the input ends.
TEST(SteelfolioCli, BatchAnswersEachLineAsItComes) {
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
    const std::string program = std::string(KV_PROGRAM_DIR) + "/steelfolio";
    execl(program.c_str(), program.c_str(), "lookup", "--batch", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  const std::string line = "热轧扁钢 10 3\n";
  ASSERT_EQ(write(toChild[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  // The input stays open: the answer must arrive without it ending.
  pollfd ready{fromChild[0], POLLIN, 0};
  const int polled = poll(&ready, 1, 20000);
  std::string answer;
  if (polled == 1) {
    char buf[256];
    const ssize_t n = read(fromChild[0], buf, sizeof buf);
    if (n > 0) answer.assign(buf, static_cast<size_t>(n));
  }
  close(toChild[1]);
  close(fromChild[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(answer, "热轧扁钢 10 3: 0.24 kg/m\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SteelfolioCli, ResultsThatCannotBeWrittenAreAFailure) {
  kvtest::TempDir dir("steelfolio-full");
  std::string bill;
  for (int i = 0; i < 20000; ++i) bill += "热轧扁钢 10 3\n";
  kvtest::WriteFile(dir / "bill.txt", bill);
  for (const std::string& args :
       std::vector<std::string>{"list", "--help", "--version", "lookup --batch " + Quote(dir / "bill.txt")}) {
    const std::string command = "env -u DISPLAY " + Quote(std::string(KV_PROGRAM_DIR) + "/steelfolio") + " " +
                                args + " >/dev/full 2>" + Quote(dir / "err");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    EXPECT_EQ(kvtest::ReadFile(dir / "err"), "steelfolio: cannot write the results\n") << args;
  }
}

TEST(SteelfolioCli, HelpAndVersion) {
  const Outcome help = Steelfolio({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(Contains(help.out, "steelfolio lookup CATEGORY SIZE [THICKNESS]"));
  EXPECT_TRUE(Contains(help.out, "Exit codes:"));
  const Outcome version = Steelfolio({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("steelfolio ", 0), 0u);
}

}  // namespace
