// Databases read back by two readers written elsewhere, mdbtools (libmdb) and mdb-reader (npm,
// run by node): what the writer stores, real Access files (to show the check itself is sound),
// and the bundled catalogue.
#include <gtest/gtest.h>

#include "catalogue_sources.h"
#include "jet4_writer.h"
#include "kvtest_support.h"
#include "mdb_check.h"

using catalogue::ColumnType;
using catalogue::Table;

namespace {

constexpr char kPassword[] = "7C2841~B9350f!628d%4";

std::vector<Table> SampleTables() {
  Table meta{"元信息",
             {{"ID", ColumnType::long_integer}, {"parent", ColumnType::text}, {"name", ColumnType::text}},
             {}};
  meta.rows = {
      {"1", "0", "型钢"}, {"2", "型", "角钢"}, {"3", std::nullopt, ""}, {"4", "一", "混合 mixed Ünïcödé"}};
  Table angle{"角钢", {{"ID", ColumnType::long_integer}}, {}};
  for (int c = 1; c <= 12; ++c) angle.columns.push_back({std::to_string(c), ColumnType::text, 40});
  angle.rows.push_back(
      {"1", "边宽(mm)\\厚度(mm)", "3", "3.5", "4", "5", "6", "7", "8", "10", "12", "14", "16"});
  for (int r = 2; r <= 3000; ++r) {
    std::vector<std::optional<std::string>> row{std::to_string(r), std::to_string(r) + "×5"};
    for (int c = 2; c <= 12; ++c) {
      if ((r + c) % 5 == 0) {
        row.push_back(std::nullopt);
      } else {
        row.push_back(std::to_string(r * c / 100) + "." + std::to_string(r % 100));
      }
    }
    angle.rows.push_back(row);
  }
  Table empty{"空", {{"ID", ColumnType::long_integer}, {"1", ColumnType::text, 10}}, {}};
  // Uncompressible text filling more than 512 data pages (a usage map longer than usual).
  Table longText{"长表", {{"ID", ColumnType::long_integer}, {"1", ColumnType::text, 255}}, {}};
  std::string wide;
  for (int i = 0; i < 255; ++i) wide += "一";
  for (int r = 0; r < 3800; ++r) longText.rows.push_back({std::to_string(r), wide});
  return {meta, angle, empty, longText};
}

TEST(Readers, WrittenDatabaseReadsTheSame) {
  // The same tables under different passwords: the project's, none, and a non-ASCII one.
  const auto tables = SampleTables();
  for (const std::string& password : {std::string(kPassword), std::string(), std::string("钢材目录p")}) {
    SCOPED_TRACE(password);
    const kvtest::TempDir dir("readers");
    const std::string path = dir / "sample.mdb";
    std::string error;
    ASSERT_TRUE(catalogue::WriteJet4Database(path, tables, password, error)) << error;
    EXPECT_EQ(mdbcheck::Verify(path, mdbcheck::Describe(tables, password), KV_MDB_READER_DIR), "");
  }
}

// Memo values in every stored form: in the record (up to 64 stored bytes), on one long-value page
// (up to a row's 4080 bytes) and in chains of pages, compressed and not, at each boundary.
std::vector<Table> MemoTables() {
  Table t{"备注",
          {{"ID", ColumnType::long_integer},
           {"note", ColumnType::memo},
           {"1", ColumnType::text, 20},
           {"more", ColumnType::memo}},
          {}};
  std::string cjk;
  for (int i = 0; i < 12000; ++i) cjk += i % 50 == 49 ? "\n" : "钢";  // 24 000 stored bytes, 6 pages
  int id = 0;
  const auto add = [&](std::optional<std::string> note, std::optional<std::string> more = std::nullopt) {
    t.rows.push_back({std::to_string(++id), std::move(note), "x", std::move(more)});
  };
  add(std::nullopt);
  add("");
  add("short");
  add(std::string(62, 'a'));            // FF FE + 62 bytes: the longest kept in the record
  add(std::string(63, 'b'));            // one byte more: a long-value page
  add(std::string(4078, 'c'));          // a whole long-value row
  add(std::string(4079, 'd'));          // one byte more: a chain of two pages
  add(std::string(4076 * 3 - 2, 'e'));  // a chain whose last page is full
  add(cjk, "混合 mixed Ünïcödé " + cjk);
  add("一" + std::string(40000, 'f'), std::string(9000, 'g'));  // switches between the two forms
  return {t};
}

TEST(Readers, MemoValuesReadTheSame) {
  const auto tables = MemoTables();
  const kvtest::TempDir dir("readers");
  const std::string path = dir / "memo.mdb";
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(path, tables, kPassword, error)) << error;
  EXPECT_EQ(mdbcheck::Verify(path, mdbcheck::Describe(tables, kPassword), KV_MDB_READER_DIR), "");
}

TEST(Readers, CharactersOutsideTheBasicPlaneReadBackInMdbReader) {
  // Surrogate pairs (the low surrogate of U+20000 ends in a zero byte: stored uncompressed).
  // mdbtools turns such characters into "??", so only mdb-reader is asked.
  Table t{"t", {{"ID", ColumnType::long_integer}, {"1", ColumnType::text, 10}}, {}};
  t.rows = {{"1", "\U00020000"}, {"2", "a\U0001F600b"}};
  const kvtest::TempDir dir("readers");
  const std::string path = dir / "astral.mdb";
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(path, {t}, kPassword, error)) << error;
  std::string dump;
  ASSERT_TRUE(mdbcheck::DumpWithMdbReader(path, KV_MDB_READER_DIR, dump, error)) << error;
  EXPECT_EQ(mdbcheck::Compare(mdbcheck::Describe({t}, kPassword), dump), "");
}

TEST(Readers, AccessMadeFilesMatchTheirDescriptions) {
  const std::string access = std::string(KV_FIXTURES_DIR) + "/access/";
  for (const char* name : {"jet4-password", "jet4-no-password", "jet4-empty"}) {
    SCOPED_TRACE(name);
    const std::string expected = kvtest::ReadFile(std::string(KV_EXPECTED_DIR) + "/" + name + ".txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(mdbcheck::Verify(access + name + ".mdb", expected, KV_MDB_READER_DIR), "");
  }
  // The check notices a password that differs and data that differs.
  const std::string noPassword = kvtest::ReadFile(std::string(KV_EXPECTED_DIR) + "/jet4-no-password.txt");
  EXPECT_NE(mdbcheck::Verify(access + "jet4-password.mdb", noPassword, KV_MDB_READER_DIR).find("password"),
            std::string::npos);
  std::string changed = noPassword;
  changed.replace(changed.find("Two"), 3, "Tw0");
  const std::string report = mdbcheck::Verify(access + "jet4-no-password.mdb", changed, KV_MDB_READER_DIR);
  EXPECT_NE(report.find("mdbtools: table Table1, row 2"), std::string::npos) << report;
  EXPECT_NE(report.find("mdb-reader: table Table1, row 2"), std::string::npos) << report;
}

TEST(Readers, BundledCatalogueHoldsEveryGeneratedValue) {
  std::vector<Table> tables;
  std::string error;
  ASSERT_TRUE(catalogue::LoadCatalogue(std::string(KV_SOURCE_DIR) + "/catalogue/data", tables, error))
      << error;
  ASSERT_FALSE(tables.empty());
  const std::string path = std::string(KV_PROGRAM_DIR) + "/Steelfolio.mdb";
  ASSERT_EQ(access(path.c_str(), R_OK), 0) << path;
  EXPECT_EQ(mdbcheck::Verify(path, mdbcheck::Describe(tables, kPassword), KV_MDB_READER_DIR), "");
}

}  // namespace
