// The Jet 4 writer: what it stores is read back by mdbtools (libmdb); bad input is refused with a
// message naming the place; a failed write leaves the previous file as it was.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "jet4_writer.h"
#include "kvtest_support.h"
#include "mdb_check.h"

using catalogue::Column;
using catalogue::ColumnType;
using catalogue::Table;
using Row = std::vector<std::optional<std::string>>;

namespace {

constexpr char kPassword[] = "7C2841~B9350f!628d%4";

class WriterTest : public ::testing::Test {
 protected:
  std::vector<std::string> Entries() const { return kvtest::ListDir(dir_.path()); }
  std::string ReadFile() const { return kvtest::ReadFile(path_); }
  // Writes the tables and checks that libmdb reads back exactly what was written.
  void RoundTrip(const std::vector<Table>& tables) {
    std::string error;
    ASSERT_TRUE(catalogue::WriteJet4Database(path_, tables, kPassword, error)) << error;
    std::string dump;
    ASSERT_TRUE(mdbcheck::DumpWithLibmdb(path_, dump, error)) << error;
    EXPECT_EQ(mdbcheck::Compare(mdbcheck::Describe(tables, kPassword), dump), "");
  }
  kvtest::TempDir dir_{"jet4writer"};
  std::string path_ = dir_ / "out.mdb";
};

Table Meta() {
  return {"元信息",
          {{"ID", ColumnType::long_integer}, {"parent", ColumnType::text}, {"name", ColumnType::text}},
          {}};
}

// Text columns "1".."n" after the ID, as the catalogue's category tables have them.
Table Category(const std::string& name, int n, int textSize = 255) {
  Table t{name, {{"ID", ColumnType::long_integer}}, {}};
  for (int c = 1; c <= n; ++c) t.columns.push_back({std::to_string(c), ColumnType::text, textSize});
  return t;
}

TEST_F(WriterTest, TextInEveryStoredFormReadsBack) {
  // Compressible, uncompressible (code units with a zero low byte: 一 U+4E00, Ā U+0100),
  // mixed, a leading U+FEFF (must not be mistaken for the compression marker), null vs empty,
  // the longest value a field allows, and the extremes of a long integer.
  Table t = Meta();
  const std::vector<Row> rows = {
      {"1", "0", "型钢"},
      {"2", "ascii only", "a\tb\\c\nd"},
      {"3", "一开", "Āā"},
      {"4", "混合 mixed Ünïcödé 一 xy", "×5 边宽(mm)\\厚度(mm)"},
      {"5", "\uFEFFabc", "\uFEFF"},
      {"6", std::nullopt, ""},
      {"-2147483648", std::string(255, 'x'), std::string(255, 'y')},
      {"2147483647", std::nullopt, std::nullopt},
      {"007", "leading zeros", "-0"},
      {std::nullopt, "null id", "z"},
  };
  t.rows = rows;
  std::string cjk;
  for (int i = 0; i < 255; ++i) cjk += "钢";
  t.rows.push_back({"8", cjk, "a钢b"});
  RoundTrip({t});
}

TEST_F(WriterTest, ManyPagesAndTablesReadBack) {
  // Several thousand rows spread over many data pages; an ID-only table whose tiny rows hit the
  // 255-rows-per-page limit; an empty table; a table of more than 512 pages; Chinese table and
  // field names; 65 tables in the catalogue (more than one page of it).
  std::vector<Table> tables{Meta()};
  Table big = Category("扁钢", 20, 50);
  for (int r = 0; r < 4000; ++r) {
    Row row{std::to_string(r)};
    for (int c = 1; c <= 20; ++c)
      row.push_back(std::to_string(r) + "×" + std::to_string(c) + (r % 7 ? "" : "钢"));
    big.rows.push_back(row);
  }
  tables.push_back(big);
  Table ids{"ids", {{"ID", ColumnType::long_integer}}, {}};
  for (int r = 0; r < 1000; ++r) ids.rows.push_back({std::to_string(r * 3)});
  tables.push_back(ids);
  tables.push_back(Category("空表", 3));
  // More data pages than the 512 a usage map of the usual size covers.
  Table longText = Category("长表", 1);
  std::string wide;
  for (int i = 0; i < 255; ++i) wide += "一";
  for (int r = 0; r < 4000; ++r) longText.rows.push_back({std::to_string(r), wide});
  tables.push_back(longText);
  Table named{"角钢", {{"ID", ColumnType::long_integer}, {"边宽(mm)", ColumnType::text, 20}}, {{"1", "50"}}};
  tables.push_back(named);
  for (int i = 0; i < 60; ++i) {
    Table small = Category("表" + std::to_string(i), 5);
    small.rows.push_back({"1", "a", "b", "c", "d", std::to_string(i)});
    tables.push_back(small);
  }
  RoundTrip(tables);
}

TEST_F(WriterTest, BadInputIsRefusedNamingThePlace) {
  const auto withRows = [](Table t, std::vector<Row> rows) {
    t.rows = std::move(rows);
    return t;
  };
  Table wide = Category("宽表", 40);
  Row wideRow{"1"};
  for (int c = 0; c < 40; ++c) wideRow.push_back(std::string(100, 'x') + "钢");
  wide.rows.push_back(wideRow);
  Table dupField = Category("t", 2);
  dupField.columns[2].name = "1";
  Table dupFieldCase{"t", {{"Name", ColumnType::text}, {"NAME", ColumnType::text}}, {}};
  Table badSize = Category("t", 1, 256);
  Table manyFields = Category("t", 0);
  for (int c = 0; c < 150; ++c)
    manyFields.columns.push_back({"field" + std::to_string(1000 + c), ColumnType::text});

  struct Case {
    const char* what;
    std::vector<Table> tables;
    std::string password;
    std::vector<std::string> mentions;
  };
  const std::vector<Case> cases = {
      {"duplicate table", {Category("扁钢", 1), Category("扁钢", 2)}, kPassword, {"扁钢", "duplicate table"}},
      {"duplicate table, other case",
       {Category("abc", 1), Category("ABC", 1)},
       kPassword,
       {"ABC", "duplicate"}},
      {"reserved table name", {Category("MSysObjects", 1)}, kPassword, {"MSysObjects", "reserved"}},
      {"duplicate field", {dupField}, kPassword, {"\"t\"", "\"1\"", "duplicate field"}},
      {"duplicate field, other case", {dupFieldCase}, kPassword, {"NAME", "duplicate field"}},
      {"value too long",
       {withRows(Category("扁钢", 2, 5), {{"1", "12345", "123456"}})},
       kPassword,
       {"扁钢", "row 1", "field \"2\"", "6 characters", "allows 5"}},
      {"wrong field count",
       {withRows(Category("扁钢", 2), {{"1", "a", "b"}, {"2", "a"}})},
       kPassword,
       {"扁钢", "row 2", "2 fields given", "has 3"}},
      {"not a long integer",
       {withRows(Category("t", 1), {{"1.5", "a"}})},
       kPassword,
       {"row 1", "\"ID\"", "1.5"}},
      {"long integer out of range",
       {withRows(Category("t", 1), {{"2147483648", "a"}})},
       kPassword,
       {"row 1", "ID"}},
      {"invalid UTF-8 value",
       {withRows(Category("t", 1), {{"1", "\xC3("}})},
       kPassword,
       {"row 1", "field \"1\"", "UTF-8"}},
      {"invalid UTF-8 table name", {Category("bad\xFFname", 1)}, kPassword, {"UTF-8"}},
      {"surrogate encoded in UTF-8", {Category("\xED\xA0\x80", 1)}, kPassword, {"UTF-8"}},
      {"table name too long", {Category(std::string(65, 'n'), 1)}, kPassword, {"64 characters"}},
      {"field name with a dot",
       {Table{"t", {{"a.b", ColumnType::text}}, {}}},
       kPassword,
       {"\"a.b\"", "not allowed"}},
      {"table name beginning with U+FEFF", {Category("\uFEFF表", 1)}, kPassword, {"U+FEFF"}},
      {"empty field name", {Table{"t", {{"", ColumnType::text}}, {}}}, kPassword, {"\"t\"", "empty"}},
      {"NUL in a value",
       {withRows(Category("t", 1), {{"1", std::string("a\0b", 3)}})},
       kPassword,
       {"row 1", "NUL"}},
      {"U+FEFF before uncompressible text",
       {withRows(Category("t", 1), {{"1", "\uFEFF一"}})},
       kPassword,
       {"row 1", "field \"1\"", "U+FEFF"}},
      {"text size out of range", {badSize}, kPassword, {"\"t\"", "256"}},
      {"record larger than a page", {wide}, kPassword, {"宽表", "row 1", "bytes"}},
      {"definition larger than a page", {manyFields}, kPassword, {"\"t\"", "definition"}},
      {"table without fields", {Table{"t", {}, {}}}, kPassword, {"\"t\"", "no fields"}},
      {"password too long", {Meta()}, std::string(21, 'p'), {"password", "20"}},
      {"decimal precision out of range",
       {Table{"t", {{"n", ColumnType::decimal, 0, 29, 0}}, {}}},
       kPassword,
       {"\"n\"", "precision 29"}},
      {"decimal scale above its precision",
       {Table{"t", {{"n", ColumnType::decimal, 0, 5, 6}}, {}}},
       kPassword,
       {"\"n\"", "scale 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(catalogue::WriteJet4Database(path_, c.tables, c.password, error));
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error << " lacks " << m;
    EXPECT_TRUE(Entries().empty()) << "nothing may be written on bad input";
  }
}

// Values of the other field types are checked against their type before anything is written.
TEST_F(WriterTest, ValuesOfEveryTypeAreChecked) {
  const struct {
    Column column;
    std::vector<std::string> good, bad;
  } cases[] = {
      {{"b", ColumnType::byte}, {"0", "255"}, {"256", "-1", "x"}},
      {{"i", ColumnType::integer}, {"-32768", "32767"}, {"32768", "1.0"}},
      {{"l", ColumnType::long_integer}, {"-2147483648"}, {"2147483648", ""}},
      {{"f", ColumnType::boolean}, {"0", "1"}, {"2", "true", ""}},
      {{"s", ColumnType::single}, {"1.5", "-2e3"}, {"1e39", "nan", "1,5", "+1"}},
      {{"d", ColumnType::double_float}, {"444.555", "1e308"}, {"1e309", "inf", "abc", ""}},
      {{"c", ColumnType::currency},
       {"-922337203685477.5808", "922337203685477.5807", "1.5", "7"},
       {"922337203685477.5808", "1.23456", ".", "-", "1e3"}},
      {{"t", ColumnType::date_time},
       {"2024-02-29", "1899-12-30 00:00:00", "0100-01-01 23:59:59"},
       {"2023-02-29", "2024-13-01", "2024-01-01 24:00:00", "2024-1-1", "0099-12-31", "2024-01-01T10:00:00"}},
      {{"g", ColumnType::guid},
       {"{01234567-89ab-CDEF-0123-456789ABCDEF}"},
       {"01234567-89AB-CDEF-0123-456789ABCDEF", "{01234567-89AB-CDEF-0123456789ABCDEF}",
        "{0123456G-89AB-CDEF-0123-456789ABCDEF}"}},
      {{"n", ColumnType::decimal, 0, 5, 2}, {"999.99", "-0.01", "12"}, {"1000", "0.001", "1e2", "--1"}},
      {{"m", ColumnType::memo},
       {"", "\xE9\x92\xA2", std::string(70000, 'x')},
       {"\xFF", std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column.name);
    std::string error;
    for (const auto& v : c.good) {
      EXPECT_TRUE(catalogue::WriteJet4Database(path_, {Table{"t", {c.column}, {{v}}}}, "", error))
          << v << ": " << error;
    }
    for (const auto& v : c.bad) {
      EXPECT_FALSE(catalogue::WriteJet4Database(path_, {Table{"t", {c.column}, {{v}}}}, "", error)) << v;
      EXPECT_NE(error.find("row 1, field \"" + c.column.name + "\""), std::string::npos) << error;
    }
  }
}

TEST_F(WriterTest, FailedWriteKeepsTheOldFile) {
  Table good = Meta();
  good.rows = {{"1", "0", "型钢"}};
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(path_, {good}, kPassword, error)) << error;
  const std::string before = ReadFile();

  // Bad input: refused before anything is written.
  EXPECT_FALSE(catalogue::WriteJet4Database(path_, {good, good}, kPassword, error));
  EXPECT_EQ(ReadFile(), before);

  // The disk refuses the data half-way (file size limit): the old file stays whole and the
  // partial file beside it is removed.
  Table big = Category("big", 10);
  for (int r = 0; r < 3000; ++r) big.rows.push_back(Row(11, std::to_string(r)));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = catalogue::WriteJet4Database(path_, {good, big}, kPassword, error);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(), before);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.mdb"});

  // A folder that does not exist.
  EXPECT_FALSE(catalogue::WriteJet4Database(dir_ / "missing/out.mdb", {good}, kPassword, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;

  // A successful write replaces the file whole.
  ASSERT_TRUE(catalogue::WriteJet4Database(path_, {good, big}, kPassword, error)) << error;
  std::string dump;
  ASSERT_TRUE(mdbcheck::DumpWithLibmdb(path_, dump, error)) << error;
  EXPECT_EQ(mdbcheck::Compare(mdbcheck::Describe({good, big}, kPassword), dump), "");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.mdb"});
}

TEST(MdbCheck, CompareReportsTheFirstDifference) {
  // The check must see a changed value, a null read as empty, a missing table, an extra table
  // and a wrong password; otherwise agreement of the readers would prove nothing.
  Table t = Meta();
  t.rows = {{"1", std::nullopt, "a"}};
  const std::string expected = mdbcheck::Describe({t}, "pw");
  EXPECT_EQ(mdbcheck::Compare(expected, expected), "");
  const struct {
    std::string actual;
    std::string mentions;
  } cases[] = {
      {"table\t元信息\ncolumns\tID:long\tparent:text(255)\tname:text(255)\nrow\t1\t\\N\tb\n", "row 1"},
      {"table\t元信息\ncolumns\tID:long\tparent:text(255)\tname:text(255)\nrow\t1\t\ta\n", "row 1"},
      {"table\t元信息\ncolumns\tID:long\tparent:text(255)\tname:text(50)\nrow\t1\t\\N\ta\n", "columns"},
      {"table\t元信息\ncolumns\tID:long\tparent:text(255)\tname:text(255)\n", "(nothing)"},
      {"", "missing"},
      {expected + "table\tx\ncolumns\tID:long\n", "not expected"},
      {"password\tPW\n" + expected.substr(expected.find('\n') + 1), "password"},
  };
  for (const auto& c : cases) {
    const std::string diff = mdbcheck::Compare(expected, c.actual);
    EXPECT_NE(diff.find(c.mentions), std::string::npos) << "diff: " << diff << "\nactual:\n" << c.actual;
  }
}

}  // namespace
