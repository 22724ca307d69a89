// The data-access layer against real Access files and against files written by the catalogue writer.
#include <kvplat/ado.h>

#include <jet4_writer.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace kvplat::ado;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = KV_FIXTURES_DIR "/access/";
const char kJet[] = "Microsoft.Jet.OLEDB.4.0";
const char kAce[] = "Microsoft.ACE.OLEDB.12.0";

std::string Cs(const std::string& provider, const std::string& path, const std::string& password = "") {
  return "Provider=" + provider + ";Data Source=" + path +
         ";User ID=Admin;Jet OLEDB:Database Password=" + password + ";";
}

// Opens a connection or returns the status it raised (S_OK on success).
HRESULT TryOpen(const std::string& cs, _ConnectionPtr* out = nullptr) {
  _ConnectionPtr c;
  EXPECT_EQ(S_OK, c.CreateInstance());
  try {
    c->Open(cs, "", "", 0);
  } catch (const _com_error& e) {
    EXPECT_EQ(adStateClosed, c->GetState());
    return e.Error();
  }
  EXPECT_EQ(adStateOpen, c->GetState());
  if (out) *out = c;
  return S_OK;
}

_ConnectionPtr Open(const std::string& cs) {
  _ConnectionPtr c;
  const HRESULT hr = TryOpen(cs, &c);
  EXPECT_EQ(S_OK, hr) << std::hex << hr << " for " << cs;
  return c;
}

_RecordsetPtr Query(const _ConnectionPtr& c, const char* sql) {
  _RecordsetPtr rs;
  EXPECT_EQ(S_OK, rs.CreateInstance());
  rs->Open(_variant_t(sql), c, adOpenStatic, adLockOptimistic, adCmdText);
  return rs;
}

HRESULT QueryError(const _ConnectionPtr& c, const _variant_t& sql) {
  _RecordsetPtr rs;
  rs.CreateInstance();
  try {
    rs->Open(sql, c, adOpenStatic, adLockOptimistic, adCmdText);
  } catch (const _com_error& e) {
    EXPECT_EQ(adStateClosed, rs->GetState());
    return e.Error();
  }
  return S_OK;
}

std::wstring Text(const _variant_t& v) {
  EXPECT_EQ(VT_BSTR, v.vt);
  return v.vt == VT_BSTR ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : std::wstring();
}

// All rows of a recordset as variants, read through Fields by index.
std::vector<std::vector<_variant_t>> ReadAll(const _RecordsetPtr& rs) {
  std::vector<std::vector<_variant_t>> rows;
  FieldsPtr f = rs->GetFields();
  for (rs->MoveFirst(); !rs->GetadoEOF(); rs->MoveNext()) {
    rows.emplace_back();
    for (long k = 0; k < f->GetCount(); ++k) rows.back().push_back(f->GetItem(k)->GetValue());
  }
  return rows;
}

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/kv_ado_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// ---- real files ----------------------------------------------------------------------------------

struct ReadableFile {
  const char* file;
  const char* provider;
  std::vector<std::wstring> tables;
};

TEST(AdoFixtures, EveryReadableFileOpensAndListsItsTables) {
  const ReadableFile files[] = {
      {"jet3-types.mdb", kJet, {L"Table1", L"Table2", L"Table3", L"Table4"}},
      {"jet4-types.mdb", kJet, {L"Table1", L"Table2", L"Table3", L"Table4"}},
      {"jet4-numeric.mdb", kJet, {L"test"}},
      {"jet4-empty.mdb", kJet, {}},
      {"jet4-no-password.mdb", kJet, {L"Table1"}},
      {"ace12-types.accdb", kAce, {L"Table1", L"Table2", L"Table3", L"Table4"}},
      {"ace14-numeric.accdb", kAce, {L"test"}},
      {"ace16-currency.accdb", kAce, {L"Table"}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    _ConnectionPtr c = Open(Cs(f.provider, kFixtures + f.file));
    if (!c) continue;
    EXPECT_EQ(f.tables, c->GetTableNames());
    for (const auto& t : f.tables) {
      const std::string sql = "SELECT * FROM [" + std::string(t.begin(), t.end()) + "]";
      _RecordsetPtr rs = Query(c, sql.c_str());
      EXPECT_EQ(adStateOpen, rs->GetState());
      EXPECT_GT(rs->GetFields()->GetCount(), 0);
      ReadAll(rs);
    }
    c->Close();
    EXPECT_EQ(adStateClosed, c->GetState());
  }
}

// Table1 of the types files, as mdb-export shows it; the row order differs between the files.
TEST(AdoFixtures, TypesTableYieldsTypedValues) {
  const std::pair<const char*, const char*> files[] = {
      {"jet3-types.mdb", kJet}, {"jet4-types.mdb", kJet}, {"ace12-types.accdb", kAce}};
  for (const auto& [file, provider] : files) {
    SCOPED_TRACE(file);
    _RecordsetPtr rs = Query(Open(Cs(provider, kFixtures + file)), "SELECT * FROM Table1");
    FieldsPtr f = rs->GetFields();
    ASSERT_EQ(9, f->GetCount());
    const DataTypeEnum types[] = {adVarWChar, adVarWChar, adUnsignedTinyInt, adSmallInt, adInteger,
                                  adDouble,   adDate,     adCurrency,        adBoolean};
    for (long k = 0; k < 9; ++k) {
      EXPECT_EQ(std::wstring(1, L'A' + k), f->GetItem(k)->GetName());
      EXPECT_EQ(types[k], f->GetItem(k)->GetType());
    }
    auto rows = ReadAll(rs);
    ASSERT_EQ(2u, rows.size());
    if (Text(rows[0][0]) != L"abcdefg") std::swap(rows[0], rows[1]);
    const auto& full = rows[0];
    EXPECT_EQ(L"abcdefg", Text(full[0]));
    EXPECT_EQ(L"hijklmnop", Text(full[1]));
    EXPECT_EQ(VT_UI1, full[2].vt);
    EXPECT_EQ(2, full[2].bVal);
    EXPECT_EQ(VT_I2, full[3].vt);
    EXPECT_EQ(222, full[3].iVal);
    EXPECT_EQ(VT_I4, full[4].vt);
    EXPECT_EQ(333333333, full[4].lVal);
    EXPECT_EQ(VT_R8, full[5].vt);
    EXPECT_DOUBLE_EQ(444.555, full[5].dblVal);
    EXPECT_EQ(VT_DATE, full[6].vt);
    EXPECT_DOUBLE_EQ(27293.0, full[6].date);  // 1974-09-21
    EXPECT_EQ(VT_CY, full[7].vt);
    EXPECT_EQ(35000, full[7].cyVal.int64);  // 3.5000
    EXPECT_EQ(VT_BOOL, full[8].vt);
    EXPECT_EQ(VARIANT_TRUE, full[8].boolVal);
    const auto& small = rows[1];
    EXPECT_EQ(L"a", Text(small[0]));
    EXPECT_EQ(L"b", Text(small[1]));
    EXPECT_EQ(0, small[2].bVal);
    EXPECT_EQ(0, small[4].lVal);
    EXPECT_DOUBLE_EQ(29932.0, small[6].date);  // 1981-12-12
    EXPECT_EQ(0, small[7].cyVal.int64);
    EXPECT_EQ(VT_BOOL, small[8].vt);
    EXPECT_EQ(VARIANT_FALSE, small[8].boolVal);
  }
}

TEST(AdoFixtures, MemoNumericAndCurrencyColumns) {
  for (const auto& [file, provider] : {std::pair{"jet4-numeric.mdb", kJet}, {"ace14-numeric.accdb", kAce}}) {
    SCOPED_TRACE(file);
    _RecordsetPtr rs = Query(Open(Cs(provider, kFixtures + file)), "select * from test");
    auto rows = ReadAll(rs);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(adLongVarWChar, rs->GetFields()->GetItem(0L)->GetType());
    EXPECT_EQ(L"some data", Text(rows[0][0]));
    const double expected[] = {1, 0, 0, 4, -1, 1};
    for (int k = 0; k < 6; ++k) {
      const _variant_t& v = rows[0][k + 1];
      ASSERT_EQ(VT_DECIMAL, v.vt);
      EXPECT_DOUBLE_EQ(expected[k], static_cast<double>(v)) << "col" << k + 2;
    }
    EXPECT_EQ(adNumeric, rs->GetFields()->GetItem(1L)->GetType());
    EXPECT_EQ(18, rs->GetFields()->GetItem(1L)->GetPrecision());
  }
  _RecordsetPtr rs = Query(Open(Cs(kAce, kFixtures + "ace16-currency.accdb")), "SELECT * FROM [Table]");
  EXPECT_EQ(VT_I4, rs->GetCollect("ID").vt);
  EXPECT_EQ(1, rs->GetCollect("ID").lVal);
  EXPECT_EQ(VT_CY, rs->GetCollect("money").vt);
  EXPECT_EQ(420000, rs->GetCollect("Money").cyVal.int64);
}

TEST(AdoFixtures, DatabasePasswordIsChecked) {
  const std::string file = kFixtures + "jet4-password.mdb";
  _ConnectionPtr c = Open(Cs(kJet, file, "password"));
  ASSERT_TRUE(c);
  auto rows = ReadAll(Query(c, "SELECT * FROM Table1"));
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(3, rows[2][0].lVal);
  EXPECT_EQ(L"Three", Text(rows[2][1]));
  for (const char* wrong : {"", "Password", "passwor", "password1", "wrong"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(DB_SEC_E_AUTH_FAILED, TryOpen(Cs(kJet, file, wrong)));
  }
  // A file without a password opens with the empty password (and ignores a given one).
  EXPECT_EQ(S_OK, TryOpen(Cs(kJet, kFixtures + "jet4-no-password.mdb", "")));
  EXPECT_EQ(S_OK, TryOpen(Cs(kJet, kFixtures + "jet4-no-password.mdb", "anything")));
}

// Access-made page-encrypted files open with their password and read like the clear twin of
// jet4-password.mdb; any other password is refused like a wrong database password.
TEST(AdoFixtures, EncryptedAceFilesOpenWithTheirPasswordOnly) {
  for (const char* file : {"ace14-encrypted.accdb", "ace-agile-4.4.accdb"}) {
    SCOPED_TRACE(file);
    _ConnectionPtr c = Open(Cs(kAce, kFixtures + file, "password"));
    ASSERT_TRUE(c);
    EXPECT_EQ(std::vector<std::wstring>{L"Table1"}, c->GetTableNames());
    auto rows = ReadAll(Query(c, "SELECT * FROM Table1"));
    ASSERT_EQ(3u, rows.size());
    const wchar_t* texts[] = {L"One", L"Two", L"Three"};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(VT_I4, rows[k][0].vt);
      EXPECT_EQ(k + 1, rows[k][0].lVal);
      EXPECT_EQ(texts[k], Text(rows[k][1]));
    }
    for (const char* wrong : {"", "Password", "passwor", "password1"}) {
      SCOPED_TRACE(wrong);
      EXPECT_EQ(DB_SEC_E_AUTH_FAILED, TryOpen(Cs(kAce, kFixtures + file, wrong)));
    }
  }
}

TEST(AdoConnection, ProviderFileAndAccountRules) {
  const std::string jet4 = kFixtures + "jet4-types.mdb";
  const std::string ace = kFixtures + "ace12-types.accdb";
  const struct {
    std::string cs;
    HRESULT expected;
  } cases[] = {
      {Cs(kJet, jet4), S_OK},
      {Cs(kAce, jet4), S_OK},  // ACE reads Jet files too
      {Cs(kJet, kFixtures + "jet3-types.mdb"), S_OK},
      {Cs(kJet, ace), E_FAIL},  // Jet 4.0 can not read ACE files
      {Cs(kAce, ace), S_OK},
      {"provider = microsoft.jet.oledb.4.0 ; data source = " + jet4, S_OK},  // keys ignore case
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + jet4 + "\";", S_OK},
      {Cs("Microsoft.Jet.OLEDB.3.51", jet4), adErrProviderNotFound},
      {Cs("SQLOLEDB", jet4), adErrProviderNotFound},
      {"Data Source=" + jet4, adErrProviderNotFound},
      {Cs(kJet, kFixtures + "missing.mdb"), E_FAIL},
      {Cs(kJet, kFixtures), E_FAIL},                  // a folder
      {Cs(kJet, kFixtures + "README.md"), E_FAIL},    // not a database
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + jet4 + ";User ID=guest;", DB_SEC_E_AUTH_FAILED},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + jet4 + ";Password=x;", DB_SEC_E_AUTH_FAILED},
      {"", adErrProviderNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cs);
    EXPECT_EQ(c.expected, TryOpen(c.cs));
  }
  // A wide connection string reads the same; opening twice and closing twice raise.
  _ConnectionPtr c;
  c.CreateInstance();
  const std::wstring wide(jet4.begin(), jet4.end());
  c->Open(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wide + L";");
  EXPECT_EQ(adStateOpen, c->GetState());
  try {
    c->Open(Cs(kJet, jet4));
    ADD_FAILURE();
  } catch (const _com_error& e) {
    EXPECT_EQ(adErrObjectOpen, e.Error());
  }
  c->Close();
  EXPECT_THROW(c->Close(), _com_error);
  EXPECT_THROW(c->GetTableNames(), _com_error);
}

TEST(AdoRecordset, OnlySelectAllFromATableRuns) {
  _ConnectionPtr c = Open(Cs(kJet, kFixtures + "jet4-types.mdb"));
  for (const char* sql : {"SELECT * FROM Table1", "select * from table1", "  SELECT  *  FROM  [Table1] ; ",
                          "SELECT*FROM[Table1]", "SELECT * FROM Table1;"}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(S_OK, QueryError(c, sql));
  }
  const struct {
    _variant_t sql;
    HRESULT expected;
  } bad[] = {
      {"SELECT A FROM Table1", DB_E_ERRORSINCOMMAND},
      {"SELECT * FROM Table1 WHERE A='a'", DB_E_ERRORSINCOMMAND},
      {"DELETE FROM Table1", DB_E_ERRORSINCOMMAND},
      {"SELECT * FROM [Table1", DB_E_ERRORSINCOMMAND},
      {"SELECT * FROM", DB_E_ERRORSINCOMMAND},
      {"", DB_E_ERRORSINCOMMAND},
      {"SELECT * FROM Table1, Table2", DB_E_ERRORSINCOMMAND},
      {"SELECT * FROM NoSuchTable", DB_E_NOTABLE},
      {"SELECT * FROM MSysObjects", DB_E_NOTABLE},  // system tables are not readable
      {_variant_t(42), adErrInvalidArgument},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.sql.vt == VT_BSTR ? std::string(b.sql.bstrVal, b.sql.bstrVal + SysStringLen(b.sql.bstrVal)) : "");
    EXPECT_EQ(b.expected, QueryError(c, b.sql));
  }
  // No connection, or a closed one.
  EXPECT_EQ(adErrInvalidConnection, QueryError(_ConnectionPtr(), "SELECT * FROM Table1"));
  c->Close();
  EXPECT_EQ(adErrInvalidConnection, QueryError(c, "SELECT * FROM Table1"));
}

TEST(AdoRecordset, CursorAndStateBehaveAsAdo) {
  _ConnectionPtr c = Open(Cs(kJet, kFixtures + "jet4-password.mdb", "password"));
  _RecordsetPtr rs = Query(c, "SELECT * FROM Table1");
  EXPECT_EQ(adStateOpen, rs->GetState());
  EXPECT_FALSE(rs->GetadoEOF());
  EXPECT_FALSE(rs->GetBOF());
  EXPECT_EQ(3, rs->GetRecordCount());
  FieldsPtr fields = rs->GetFields();
  FieldPtr data = fields->GetItem("DATA");  // by name, ignoring case
  EXPECT_EQ(L"Data", data->GetName());
  EXPECT_EQ(L"One", Text(data->GetValue()));  // cursor starts on the first record
  rs->MoveNext();
  EXPECT_EQ(L"Two", Text(data->GetValue()));  // a Field follows the cursor
  EXPECT_EQ(2, rs->GetCollect(0L).lVal);
  rs->MoveNext();
  rs->MoveNext();
  EXPECT_TRUE(rs->GetadoEOF());
  try {
    rs->MoveNext();
    ADD_FAILURE();
  } catch (const _com_error& e) {
    EXPECT_EQ(adErrNoCurrentRecord, e.Error());
  }
  try {
    data->GetValue();
    ADD_FAILURE();
  } catch (const _com_error& e) {
    EXPECT_EQ(adErrNoCurrentRecord, e.Error());
  }
  rs->MoveFirst();
  EXPECT_EQ(1, rs->GetCollect("id").lVal);
  rs->MovePrevious();
  EXPECT_TRUE(rs->GetBOF());
  rs->MoveLast();
  EXPECT_EQ(L"Three", Text(rs->GetCollect(1L)));
  for (const _variant_t& bad : {_variant_t(2L), _variant_t(-1L), _variant_t("Nope")}) {
    try {
      fields->GetItem(bad);
      ADD_FAILURE();
    } catch (const _com_error& e) {
      EXPECT_EQ(adErrItemNotFound, e.Error());
    }
  }
  // Closing ends the data for every Field handed out; a second Close raises.
  rs->Close();
  EXPECT_EQ(adStateClosed, rs->GetState());
  EXPECT_THROW(data->GetValue(), _com_error);
  EXPECT_THROW(rs->GetadoEOF(), _com_error);
  EXPECT_THROW(rs->Close(), _com_error);
  // The recordset object can be opened again; the connection keeps working after a close.
  rs->Open(_variant_t("SELECT * FROM Table1"), c, adOpenStatic, adLockOptimistic, adCmdText);
  EXPECT_EQ(3, rs->GetRecordCount());
  // Closing the connection closes its recordsets.
  c->Close();
  EXPECT_EQ(adStateClosed, rs->GetState());
  _RecordsetPtr empty;
  EXPECT_THROW(empty->GetState(), _com_error);  // an empty reference raises, as ADO's do
}

TEST(AdoRecordset, EmptyTableStandsOnEof) {
  _RecordsetPtr rs = Query(Open(Cs(kJet, kFixtures + "jet4-types.mdb")), "SELECT * FROM Table3");
  EXPECT_TRUE(rs->GetadoEOF());
  EXPECT_TRUE(rs->GetBOF());
  EXPECT_EQ(2, rs->GetFields()->GetCount());
  rs->MoveFirst();
  EXPECT_THROW(rs->MoveNext(), _com_error);
  EXPECT_THROW(rs->GetCollect(0L), _com_error);
}

// ---- files written here ----------------------------------------------------------------------------

TEST(AdoGenerated, ChineseNamesNullAndEmptyText) {
  TempDir dir;
  const std::string path = (dir.path / "中文.mdb").string();
  catalogue::Table t;
  t.name = "元信息";
  t.columns = {{"编号", catalogue::ColumnType::long_integer, 0}, {"名称", catalogue::ColumnType::text, 50},
               {"备注", catalogue::ColumnType::text, 255}};
  t.rows = {{"1", "扁钢", ""}, {"2", "", std::nullopt}, {std::nullopt, std::nullopt, "角钢\\规格"},
            {"4", "mixed 混合 Ünïcödé", "\U0001D11E clef"}};
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(path, {t}, "7C2841~B9350f!628d%4", error)) << error;

  _ConnectionPtr c;
  c.CreateInstance();
  // Wide text carries the Chinese path and names; the password holds a '%'.
  c->Open(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.path.wstring() + L"/中文.mdb" +
          L";User ID=Admin;Jet OLEDB:Database Password=7C2841~B9350f!628d%4;");
  EXPECT_EQ(std::vector<std::wstring>{L"元信息"}, c->GetTableNames());
  _RecordsetPtr rs;
  rs.CreateInstance();
  rs->Open(_variant_t(L"SELECT * FROM 元信息"), c, adOpenStatic, adLockOptimistic, adCmdText);
  FieldsPtr f = rs->GetFields();
  EXPECT_EQ(L"名称", f->GetItem(1L)->GetName());
  EXPECT_EQ(50, f->GetItem(L"名称")->GetDefinedSize());
  auto rows = ReadAll(rs);
  ASSERT_EQ(4u, rows.size());
  EXPECT_EQ(1, rows[0][0].lVal);
  EXPECT_EQ(L"扁钢", Text(rows[0][1]));
  EXPECT_EQ(L"", Text(rows[0][2]));       // empty text stays text
  EXPECT_EQ(L"", Text(rows[1][1]));
  EXPECT_EQ(VT_NULL, rows[1][2].vt);      // a null field is VT_NULL
  EXPECT_EQ(VT_NULL, rows[2][0].vt);
  EXPECT_EQ(VT_NULL, rows[2][1].vt);
  EXPECT_EQ(L"角钢\\规格", Text(rows[2][2]));
  // Text switching between single bytes and two-byte units, and a character beyond U+FFFF.
  EXPECT_EQ(L"mixed 混合 Ünïcödé", Text(rows[3][1]));
  EXPECT_EQ(L"\U0001D11E clef", Text(rows[3][2]));
  EXPECT_EQ(DB_SEC_E_AUTH_FAILED, TryOpen(Cs(kJet, path, "7C2841~B9350f!628d%")));
}

}  // namespace

// ---- damaged files -----------------------------------------------------------------------------------

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// First page of the given type other than skip (4096-byte pages).
size_t FindPage(const std::vector<uint8_t>& b, uint8_t type, size_t skip) {
  for (size_t pg = 1; (pg + 1) * 4096 <= b.size(); ++pg)
    if (pg != skip && b[pg * 4096] == type) return pg;
  return 0;
}

// Opens the file, if it opens, and reads every row of every table; failures must be _com_error.
void ReadEverything(const std::string& path) {
  _ConnectionPtr conn;
  if (TryOpen(Cs(kJet, path), &conn) != S_OK) return;
  for (const auto& name : conn->GetTableNames()) {
    _RecordsetPtr rs;
    rs.CreateInstance();
    try {
      rs->Open(_variant_t(L"SELECT * FROM [" + name + L"]"), conn, adOpenStatic, adLockOptimistic, adCmdText);
      ReadAll(rs);
    } catch (const _com_error&) {
    }
  }
}

TEST(AdoDamaged, BrokenFilesFailOrReadWhatIsThereWithoutCrashing) {
  TempDir dir;
  const std::string good = (dir.path / "good.mdb").string();
  catalogue::Table t{"t", {{"id", catalogue::ColumnType::long_integer, 0}, {"name", catalogue::ColumnType::text, 50}},
                     {{"1", "one"}, {"2", "two"}}};
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(good, {t}, "", error)) << error;
  const std::vector<uint8_t> image = ReadBytes(good);
  const size_t tdef = FindPage(image, 0x02, 2);
  const size_t data = FindPage(image, 0x01, 0);
  ASSERT_NE(0u, tdef);
  ASSERT_NE(0u, data);

  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      // libmdb walked a missing usage map (a null pointer) for both of these.
      {"catalogue usage map beyond the end", [](auto& b) { Put32(b, 2 * 4096 + 55, 0xFFFFFF00u); }},
      {"table usage map beyond the end", [&](auto& b) { Put32(b, tdef * 4096 + 55, 0xFFFFFF00u); }},
      {"row count larger than the page", [&](auto& b) { b[data * 4096 + 12] = 0xFF; b[data * 4096 + 13] = 0x7F; }},
      {"row offsets outside the page", [&](auto& b) { for (int k = 0; k < 8; ++k) b[data * 4096 + 14 + k] = 0xFF; }},
      {"column count of 65535", [&](auto& b) { b[tdef * 4096 + 45] = 0xFF; b[tdef * 4096 + 46] = 0xFF; }},
      {"cut after the header", [](auto& b) { b.resize(4096); }},
      {"cut inside the catalogue", [](auto& b) { b.resize(2 * 4096 + 100); }},
      {"cut before the table's pages", [&](auto& b) { b.resize(tdef * 4096); }},
      {"empty file", [](auto& b) { b.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = image;
    c.damage(bytes);
    const std::string path = (dir.path / "bad.mdb").string();
    WriteBytes(path, bytes);
    ReadEverything(path);
  }
}

// Files on which libmdb crashed before the layer checked what it reads (found by fuzzing).
TEST(AdoDamaged, FilesThatCrashedLibmdbAreRefusedOrRead) {
  for (const char* file : {"catalogue-usage-map-empty.mdb", "table-usage-map-empty.mdb"}) {
    SCOPED_TRACE(file);
    ReadEverything(KV_SOURCE_DIR "/tests/platform_ado/fuzz_regressions/" + std::string(file));
  }
  // One byte of an object's property blob set to zero: libmdb's catalogue reader then loops,
  // allocating, until memory runs out. The layer never decodes property blobs.
  TempDir dir;
  std::vector<uint8_t> bytes = ReadBytes(kFixtures + "ace12-types.accdb");
  ASSERT_GT(bytes.size(), 360207u);
  bytes[360207] = 0;
  const std::string path = (dir.path / "props.accdb").string();
  WriteBytes(path, bytes);
  _ConnectionPtr c = Open(Cs(kAce, path));
  ASSERT_TRUE(c);
  EXPECT_EQ(2u, ReadAll(Query(c, "SELECT * FROM Table1")).size());
}
