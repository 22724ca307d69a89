// adoOperator over real files and over files written by the catalogue writer.
#include <ado_operator.h>

#include <jet4_writer.h>
#include <kvplat/codepage.h>
#include <kvtest_support.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace kvplat::ado;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = KV_FIXTURES_DIR "/access/";
const char kPassword[] = "7C2841~B9350f!628d%4";

// A small catalogue-like file with the program's own password.
std::string WriteSample(const kvtest::TempDir& dir, const std::string& name = "Steelfolio.mdb") {
  catalogue::Table meta{"元信息",
                        {{"1", catalogue::ColumnType::text, 50}, {"2", catalogue::ColumnType::text, 50}},
                        {{"扁钢", "flat"}, {"角钢", "angle"}}};
  catalogue::Table flat{"flat", {{"1", catalogue::ColumnType::text, 50}}, {{"宽度"}, {"20"}, {"25"}}};
  const std::string path = dir / name;
  std::string error;
  EXPECT_TRUE(catalogue::WriteJet4Database(path, {meta, flat}, kPassword, error)) << error;
  return path;
}

long CountRows(const _RecordsetPtr& rs) {
  long n = 0;
  for (; !rs->GetadoEOF(); rs->MoveNext()) ++n;
  return n;
}

TEST(AdoOperator, BuildConnectionStringFillsTheTemplates) {
  const kvtest::TempDir dir("kv_adoop");
  const std::string path = WriteSample(dir);
  adoOperator jet(path.c_str(), 0);
  EXPECT_EQ("Admin", jet.GetUser());
  EXPECT_EQ(kPassword, jet.GetPassword());
  EXPECT_EQ("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                ";User ID=Admin;Jet OLEDB:Database Password=7C2841~B9350f!628d%4;",
            jet.BuildConnectionString(path.c_str(), "Admin", kPassword));
  // Missing user and password; a '%' in a value arrives unchanged.
  EXPECT_EQ(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";User ID=Admin;Jet OLEDB:Database Password=;",
      jet.BuildConnectionString(path.c_str(), nullptr, nullptr));
  EXPECT_EQ("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                ";User ID=%s%n;Jet OLEDB:Database Password=%d%%;",
            jet.BuildConnectionString(path.c_str(), "%s%n", "%d%%"));
  adoOperator ace(path.c_str(), 1);
  EXPECT_EQ("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + path +
                ";User ID=Admin;Jet OLEDB:Database Password=7C2841~B9350f!628d%4;",
            ace.BuildConnectionString(path.c_str(), "Admin", kPassword));

  adoOperator other(path.c_str(), 2);
  EXPECT_EQ("", other.BuildConnectionString(path.c_str(), "Admin", kPassword));
  EXPECT_FALSE(other.GetConnection(path.c_str(), "Admin", kPassword));
  EXPECT_FALSE(other.OpenRecordset("SELECT * FROM flat"));
  EXPECT_EQ("", jet.BuildConnectionString((dir / "missing.mdb").c_str(), "Admin", kPassword));
  // A string that would pass 1023 characters is refused rather than cut.
  const std::string longPassword(1000, 'p');
  EXPECT_EQ("", jet.BuildConnectionString(path.c_str(), "Admin", longPassword.c_str()));
}

TEST(AdoOperator, OpensTheCatalogueWithItsOwnPassword) {
  const kvtest::TempDir dir("kv_adoop");
  const std::string path = WriteSample(dir);
  adoOperator op(path.c_str(), 0);
  _ConnectionPtr c = op.GetConnection(op.GetPath().c_str(), op.GetUser().c_str(), op.GetPassword().c_str());
  ASSERT_TRUE(c);
  EXPECT_EQ(adStateOpen, c->GetState());
  // The open connection is handed out again, not reopened.
  EXPECT_TRUE(c == op.GetConnection(path.c_str(), "Admin", kPassword));

  // Statements are narrow text in the ANSI code page (GBK here): "SELECT * FROM 元信息".
  _RecordsetPtr meta = op.OpenRecordset("SELECT * FROM \xD4\xAA\xD0\xC5\xCF\xA2");
  ASSERT_TRUE(meta);
  EXPECT_EQ(L"扁钢", meta->GetCollect("1").ToWString());
  FieldPtr metaField = meta->GetFields()->GetItem(0L);
  // One recordset is reused: the next query closes the previous one first, so what was read
  // through the first query is gone.
  _RecordsetPtr flat = op.OpenRecordset("SELECT * FROM flat");
  ASSERT_TRUE(flat);
  EXPECT_TRUE(meta == flat);
  EXPECT_THROW(metaField->GetValue(), _com_error);
  EXPECT_EQ(3, CountRows(flat));

  // A failing query gives the empty result; the connection stays usable.
  EXPECT_FALSE(op.OpenRecordset("SELECT * FROM nothing"));
  EXPECT_FALSE(op.OpenRecordset("DROP TABLE flat"));
  EXPECT_FALSE(op.OpenRecordset(nullptr));
  EXPECT_TRUE(op.OpenRecordset("SELECT * FROM [flat]"));

  // The object's references are its own: callers' copies stay valid objects after CloseAll.
  op.CloseAll();
  EXPECT_EQ(adStateClosed, c->GetState());
  EXPECT_EQ(adStateClosed, flat->GetState());
  op.CloseAll();  // harmless when everything is closed
  // OpenRecordset connects on demand.
  _RecordsetPtr again = op.OpenRecordset("SELECT * FROM flat");
  ASSERT_TRUE(again);
  EXPECT_EQ(3, CountRows(again));
}

TEST(AdoOperator, FailuresGiveEmptyResults) {
  const kvtest::TempDir dir("kv_adoop");
  const std::string path = WriteSample(dir);
  // Wrong password, missing file, damaged file, another provider's format.
  adoOperator op(path.c_str(), 0);
  EXPECT_FALSE(op.GetConnection(path.c_str(), "Admin", "wrong"));
  EXPECT_TRUE(op.GetConnection(path.c_str(), "Admin", kPassword));  // the slot was left empty
  adoOperator missing((dir / "none.mdb").c_str(), 0);
  EXPECT_FALSE(missing.OpenRecordset("SELECT * FROM flat"));
  const std::string junk = dir.Write("junk.mdb", "not a database");
  adoOperator damaged(junk.c_str(), 0);
  EXPECT_FALSE(damaged.OpenRecordset("SELECT * FROM flat"));
  const std::string accdb = kFixtures + "ace12-types.accdb";
  adoOperator jetOnAce(accdb.c_str(), 0);
  EXPECT_FALSE(jetOnAce.GetConnection(accdb.c_str(), nullptr, ""));
  // Encrypted files whose password is not the program's: refused cleanly.
  for (const char* file : {"ace14-encrypted.accdb", "ace-agile-4.4.accdb"}) {
    const std::string p = kFixtures + file;
    adoOperator enc(p.c_str(), 1);
    EXPECT_FALSE(enc.GetConnection(p.c_str(), "Admin", kPassword)) << file;
    EXPECT_FALSE(enc.OpenRecordset("SELECT * FROM Table1")) << file;
  }
}

TEST(AdoOperator, AnotherPathClosesEverythingFirst) {
  const kvtest::TempDir dir("kv_adoop");
  const std::string first = WriteSample(dir, "a.mdb");
  const std::string second = WriteSample(dir, "b.mdb");
  adoOperator op(first.c_str(), 0);
  _RecordsetPtr rs = op.OpenRecordset("SELECT * FROM flat");
  ASSERT_TRUE(rs);
  _ConnectionPtr c1 = op.GetConnection(first.c_str(), "Admin", kPassword);
  // The same path in other letter case counts as the same: nothing is closed.
  std::string upper = first;
  upper.replace(upper.size() - 5, 5, "A.MDB");
  EXPECT_TRUE(c1 == op.GetConnection(upper.c_str(), "Admin", kPassword));
  EXPECT_EQ(adStateOpen, rs->GetState());
  _ConnectionPtr c2 = op.GetConnection(second.c_str(), "Admin", kPassword);
  ASSERT_TRUE(c2);
  EXPECT_FALSE(c1 == c2);
  EXPECT_EQ(adStateClosed, c1->GetState());
  EXPECT_EQ(adStateClosed, rs->GetState());
  EXPECT_EQ(first, op.GetPath());  // the stored path is kept
}

TEST(AdoOperator, DestroyingWithOpenObjectsClosesThem) {
  const kvtest::TempDir dir("kv_adoop");
  const std::string path = WriteSample(dir);
  _ConnectionPtr c;
  _RecordsetPtr rs;
  {
    adoOperator op(path.c_str(), 0);
    rs = op.OpenRecordset("SELECT * FROM flat");
    c = op.GetConnection(path.c_str(), "Admin", kPassword);
    ASSERT_TRUE(rs && c);
  }
  EXPECT_EQ(adStateClosed, rs->GetState());
  EXPECT_EQ(adStateClosed, c->GetState());
}

TEST(AdoOperator, BundledCatalogueOpens) {
  const std::string path = KV_PROGRAM_DIR "/Steelfolio.mdb";
  ASSERT_TRUE(fs::exists(path)) << "the build makes the catalogue before this test: " << path;
  adoOperator op(path.c_str(), 0);
  _RecordsetPtr meta = op.OpenRecordset("SELECT * FROM \xD4\xAA\xD0\xC5\xCF\xA2");  // GBK
  ASSERT_TRUE(meta);
  EXPECT_FALSE(meta->GetadoEOF());
  EXPECT_GT(meta->GetFields()->GetCount(), 0);
  // Every table of the catalogue opens and has at least its headings record.
  _ConnectionPtr c = op.GetConnection(path.c_str(), "Admin", kPassword);
  ASSERT_TRUE(c);
  const auto tables = c->GetTableNames();
  EXPECT_GT(tables.size(), 1u);
  for (const auto& t : tables) {
    std::string sql;
    ASSERT_TRUE(kvplat::WideToMultiByte(kvplat::AnsiCodePage(), L"SELECT * FROM " + t, sql));
    _RecordsetPtr rs = op.OpenRecordset(sql.c_str());
    ASSERT_TRUE(rs) << sql;
    EXPECT_GT(rs->GetRecordCount(), 0) << sql;
  }
}

}  // namespace
