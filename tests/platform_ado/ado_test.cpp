// The data-access layer against real Access files and against files written by the catalogue writer.
#include <kvplat/ado.h>
#include <kvplat/lasterror.h>

#include <jet4_writer.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kvtest_support.h"

using namespace kvplat::ado;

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
    // Precision and scale are the types' own, not the sort order Access stores in those bytes.
    const int precisions[] = {0, 0, 3, 5, 10, 15, 0, 19, 0};
    for (long k = 0; k < 9; ++k) {
      EXPECT_EQ(std::wstring(1, L'A' + k), f->GetItem(k)->GetName());
      EXPECT_EQ(types[k], f->GetItem(k)->GetType());
      EXPECT_EQ(precisions[k], f->GetItem(k)->GetPrecision()) << k;
      EXPECT_EQ(k == 7 ? 4 : 0, f->GetItem(k)->GetNumericScale()) << k;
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
      {Cs(kJet, kFixtures), E_FAIL},                // a folder
      {Cs(kJet, kFixtures + "README.md"), E_FAIL},  // not a database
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
    SCOPED_TRACE(b.sql.vt == VT_BSTR ? std::string(b.sql.bstrVal, b.sql.bstrVal + SysStringLen(b.sql.bstrVal))
                                     : "");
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
  kvtest::TempDir dir;
  const std::string path = dir / "中文.mdb";
  catalogue::Table t;
  t.name = "元信息";
  t.columns = {{"编号", catalogue::ColumnType::long_integer, 0},
               {"名称", catalogue::ColumnType::text, 50},
               {"备注", catalogue::ColumnType::text, 255}};
  t.rows = {{"1", "扁钢", ""},
            {"2", "", std::nullopt},
            {std::nullopt, std::nullopt, "角钢\\规格"},
            {"4", "mixed 混合 Ünïcödé", "\U0001D11E clef"}};
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(path, {t}, "7C2841~B9350f!628d%4", error)) << error;

  _ConnectionPtr c;
  c.CreateInstance();
  // Wide text carries the Chinese path and names; the password holds a '%'.
  c->Open(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
          std::wstring(dir.path().begin(), dir.path().end()) + L"/中文.mdb" +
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
  EXPECT_EQ(L"", Text(rows[0][2]));  // empty text stays text
  EXPECT_EQ(L"", Text(rows[1][1]));
  EXPECT_EQ(VT_NULL, rows[1][2].vt);  // a null field is VT_NULL
  EXPECT_EQ(VT_NULL, rows[2][0].vt);
  EXPECT_EQ(VT_NULL, rows[2][1].vt);
  EXPECT_EQ(L"角钢\\规格", Text(rows[2][2]));
  // Text switching between single bytes and two-byte units, and a character beyond U+FFFF.
  EXPECT_EQ(L"mixed 混合 Ünïcödé", Text(rows[3][1]));
  EXPECT_EQ(L"\U0001D11E clef", Text(rows[3][2]));
  EXPECT_EQ(DB_SEC_E_AUTH_FAILED, TryOpen(Cs(kJet, path, "7C2841~B9350f!628d%")));
}

// Long values in each stored form: kept in the record, on one long-value page, and in chains of
// pages; the longest memo is far beyond 16 KB of UTF-8.
TEST(AdoGenerated, MemoAndOleValuesReadWhole) {
  struct Value {
    std::string memo;  // UTF-8
    std::wstring wide;
    std::string blob;
  };
  const auto repeat = [](const std::string& s, size_t n) {
    std::string out;
    for (size_t k = 0; k < n; ++k) out += s;
    return out;
  };
  std::string bytes;
  for (int k = 0; k < 30000; ++k) bytes.push_back(static_cast<char>(k * 7 % 256));
  const std::vector<Value> values = {
      {"", L"", ""},
      {"注 short", L"注 short", std::string("\0\1\xFF", 3)},
      {repeat("钢", 1500), std::wstring(1500, L'钢'), bytes.substr(0, 3000)},   // one page
      {repeat("钢", 9000), std::wstring(9000, L'钢'), bytes.substr(0, 10000)},  // 27 000 UTF-8 bytes
      {std::string(100000, 'x'), std::wstring(100000, L'x'), bytes},            // 25 pages
      {"一" + repeat("ab", 5000),
       L"一" +
           [] {
             std::wstring w;
             for (int k = 0; k < 5000; ++k) w += L"ab";
             return w;
           }(),
       bytes.substr(5)},
  };
  catalogue::Table t{"longs",
                     {{"id", catalogue::ColumnType::long_integer},
                      {"note", catalogue::ColumnType::memo},
                      {"blob", catalogue::ColumnType::long_binary}},
                     {}};
  t.rows.push_back({"0", std::nullopt, std::nullopt});
  for (size_t k = 0; k < values.size(); ++k)
    t.rows.push_back({std::to_string(k + 1), values[k].memo, values[k].blob});
  kvtest::TempDir dir;
  const std::string path = dir / "long.mdb";
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(path, {t}, "", error)) << error;

  _RecordsetPtr rs = Query(Open(Cs(kJet, path)), "SELECT * FROM longs");
  FieldsPtr f = rs->GetFields();
  EXPECT_EQ(adLongVarWChar, f->GetItem(1L)->GetType());
  EXPECT_EQ(adLongVarBinary, f->GetItem(2L)->GetType());
  const auto rows = ReadAll(rs);
  ASSERT_EQ(values.size() + 1, rows.size());
  EXPECT_EQ(VT_NULL, rows[0][1].vt);
  EXPECT_EQ(VT_NULL, rows[0][2].vt);
  for (size_t k = 0; k < values.size(); ++k) {
    SCOPED_TRACE(k + 1);
    const auto& row = rows[k + 1];
    EXPECT_TRUE(Text(row[1]) == values[k].wide) << Text(row[1]).size() << " characters read";
    ASSERT_EQ(VT_ARRAY | VT_UI1, row[2].vt);
    const SAFEARRAY* a = row[2].parray;
    EXPECT_EQ(values[k].blob, std::string(static_cast<const char*>(a->pvData), a->rgsabound[0].cElements));
  }
}

// Every field type the writer has, with ADO's types, precisions and scales: the type's own for
// numbers (not the sort order that Access stores in those bytes), the stored ones for numeric.
TEST(AdoGenerated, FieldTypesPrecisionScaleAndValues) {
  using CT = catalogue::ColumnType;
  catalogue::Table t{"types",
                     {{"byte", CT::byte},
                      {"int", CT::integer},
                      {"long", CT::long_integer},
                      {"single", CT::single},
                      {"double", CT::double_float},
                      {"money", CT::currency},
                      {"date", CT::date_time},
                      {"bool", CT::boolean},
                      {"guid", CT::guid},
                      {"dec", CT::decimal, 0, 12, 3},
                      {"text", CT::text, 20},
                      {"memo", CT::memo}},
                     {}};
  t.rows.push_back({"200", "-1234", "-2147483648", "1.5", "444.555", "-12.3456", "1974-09-21 12:00:00", "1",
                    "{01234567-89ab-cdef-0123-456789ABCDEF}", "-12345.678", "钢", "m"});
  t.rows.push_back(std::vector<std::optional<std::string>>(12));
  kvtest::TempDir dir;
  const std::string path = dir / "types.mdb";
  std::string error;
  ASSERT_TRUE(catalogue::WriteJet4Database(path, {t}, "", error)) << error;
  _RecordsetPtr rs = Query(Open(Cs(kJet, path)), "SELECT * FROM types");
  const struct {
    DataTypeEnum type;
    int precision, scale;
  } expected[] = {{adUnsignedTinyInt, 3, 0},
                  {adSmallInt, 5, 0},
                  {adInteger, 10, 0},
                  {adSingle, 7, 0},
                  {adDouble, 15, 0},
                  {adCurrency, 19, 4},
                  {adDate, 0, 0},
                  {adBoolean, 0, 0},
                  {adGUID, 0, 0},
                  {adNumeric, 12, 3},
                  {adVarWChar, 0, 0},
                  {adLongVarWChar, 0, 0}};
  FieldsPtr f = rs->GetFields();
  ASSERT_EQ(12, f->GetCount());
  for (long k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(expected[k].type, f->GetItem(k)->GetType());
    EXPECT_EQ(expected[k].precision, f->GetItem(k)->GetPrecision());
    EXPECT_EQ(expected[k].scale, f->GetItem(k)->GetNumericScale());
  }
  const auto rows = ReadAll(rs);
  ASSERT_EQ(2u, rows.size());
  const auto& v = rows[0];
  EXPECT_EQ(200, v[0].bVal);
  EXPECT_EQ(-1234, v[1].iVal);
  EXPECT_EQ(INT32_MIN, v[2].lVal);
  EXPECT_EQ(1.5f, v[3].fltVal);
  EXPECT_EQ(444.555, v[4].dblVal);
  EXPECT_EQ(-123456, v[5].cyVal.int64);
  EXPECT_EQ(27293.5, v[6].date);
  EXPECT_EQ(VARIANT_TRUE, v[7].boolVal);
  EXPECT_EQ(L"{01234567-89AB-CDEF-0123-456789ABCDEF}", Text(v[8]));
  ASSERT_EQ(VT_DECIMAL, v[9].vt);
  EXPECT_EQ(3, v[9].decVal.scale);
  EXPECT_EQ(DECIMAL_NEG, v[9].decVal.sign);
  EXPECT_EQ(12345678u, v[9].decVal.Lo64);
  EXPECT_EQ(L"钢", Text(v[10]));
  EXPECT_EQ(L"m", Text(v[11]));
  // Nulls, except the boolean, which the format can only store as false.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(k == 7 ? VT_BOOL : VT_NULL, rows[1][k].vt) << k;
  EXPECT_EQ(VARIANT_FALSE, rows[1][7].boolVal);
}

// ---- damaged files -----------------------------------------------------------------------------------

using kvtest::ReadBytes;
using kvtest::WriteBytes;

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Offset in the file of the row a pointer (page << 8 | index) names.
size_t RowAt(const std::vector<uint8_t>& b, uint32_t pointer) {
  const size_t page = pointer >> 8;
  const size_t entry = page * 4096 + 14 + 2 * (pointer & 0xFF);
  return page * 4096 + ((b[entry] | b[entry + 1] << 8) & 0x1FFF);
}

// First page of the given type other than skip (4096-byte pages).
size_t FindPage(const std::vector<uint8_t>& b, uint8_t type, size_t skip) {
  for (size_t pg = 1; (pg + 1) * 4096 <= b.size(); ++pg)
    if (pg != skip && b[pg * 4096] == type) return pg;
  return 0;
}

// Opens the file, if it opens, and reads every row of every table; failures must be _com_error.
// What the layer makes of a file: "refused" when it does not open, else the number of tables and,
// for each, the rows read or "fails".
std::string ReadEverything(const std::string& path) {
  _ConnectionPtr conn;
  if (TryOpen(Cs(kJet, path), &conn) != S_OK) return "refused";
  const auto names = conn->GetTableNames();
  std::string outcome = std::to_string(names.size()) + " tables";
  for (const auto& name : names) {
    _RecordsetPtr rs;
    rs.CreateInstance();
    try {
      rs->Open(_variant_t(L"SELECT * FROM [" + name + L"]"), conn, adOpenStatic, adLockOptimistic, adCmdText);
      outcome += ", " + std::to_string(ReadAll(rs).size()) + " rows";
    } catch (const _com_error&) {
      outcome += ", fails";
    }
  }
  return outcome;
}

TEST(AdoDamaged, BrokenFilesFailOrReadWhatIsThereWithoutCrashing) {
  kvtest::TempDir dir;
  const std::string good = dir / "good.mdb";
  catalogue::Table t{
      "t",
      {{"id", catalogue::ColumnType::long_integer, 0}, {"name", catalogue::ColumnType::text, 50}},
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
    const char* outcome;
  } cases[] = {
      // libmdb walked a missing usage map (a null pointer) for both of these.
      {"catalogue usage map beyond the end", [](auto& b) { Put32(b, 2 * 4096 + 55, 0xFFFFFF00u); },
       "refused"},
      {"table usage map beyond the end", [&](auto& b) { Put32(b, tdef * 4096 + 55, 0xFFFFFF00u); },
       "1 tables, fails"},
      {"row count larger than the page",
       [&](auto& b) {
         b[data * 4096 + 12] = 0xFF;
         b[data * 4096 + 13] = 0x7F;
       },
       "1 tables, 2 rows"},
      {"row offsets outside the page",
       [&](auto& b) {
         for (int k = 0; k < 8; ++k) b[data * 4096 + 14 + k] = 0xFF;
       },
       "1 tables, 2 rows"},
      {"column count of 65535",
       [&](auto& b) {
         b[tdef * 4096 + 45] = 0xFF;
         b[tdef * 4096 + 46] = 0xFF;
       },
       "1 tables, fails"},
      {"table's map lists pages past the end",
       [&](auto& b) {
         Put32(b, RowAt(b, Get32(b, tdef * 4096 + 55)) + 1, static_cast<uint32_t>(b.size() / 4096));
       },
       "1 tables, fails"},
      {"catalogue page holds no rows", [](auto& b) { b[b.size() - 4096 + 12] = b[b.size() - 4096 + 13] = 0; },
       "refused"},
      {"cut after the header", [](auto& b) { b.resize(4096); }, "refused"},
      {"cut inside the catalogue", [](auto& b) { b.resize(2 * 4096 + 100); }, "refused"},
      // The catalogue's rows come last: a file cut anywhere before them has no readable
      // catalogue and is refused, not opened as a database without tables.
      {"cut before the table's pages", [&](auto& b) { b.resize(tdef * 4096); }, "refused"},
      {"empty file", [](auto& b) { b.clear(); }, "refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = image;
    c.damage(bytes);
    const std::string path = dir / "bad.mdb";
    WriteBytes(path, bytes);
    EXPECT_EQ(c.outcome, ReadEverything(path));
  }
}

// A file whose catalogue can not be read does not open, and the thread's last-error text says why
// (the command line prints it; the viewer says the file is damaged).
TEST(AdoDamaged, UnreadableCatalogueRefusesTheFileAndSaysWhy) {
  catalogue::Table t{"t", {{"id", catalogue::ColumnType::long_integer}}, {{"1"}, {"2"}}};
  std::string error;
  std::vector<uint8_t> image;
  ASSERT_TRUE(catalogue::BuildJet4Database({t}, "", image, error)) << error;
  const size_t tdef = FindPage(image, 0x02, 2);
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* says;
  } cases[] = {
      {"cut before the catalogue's rows", [&](auto& b) { b.resize(tdef * 4096); }, "lies outside the file"},
      {"catalogue without rows", [](auto& b) { b[b.size() - 4096 + 12] = b[b.size() - 4096 + 13] = 0; },
       "it has no rows"},
      {"catalogue's map of an unknown kind", [](auto& b) { b[RowAt(b, Get32(b, 2 * 4096 + 55))] = 7; },
       "unknown kind"},
  };
  kvtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = image;
    c.damage(bytes);
    WriteBytes(dir / "cut.mdb", bytes);
    EXPECT_EQ(E_FAIL, TryOpen(Cs(kJet, dir / "cut.mdb")));
    const std::string why = kvplat::LastErrorText();
    EXPECT_NE(why.find("the file is damaged, its catalogue cannot be read: "), std::string::npos) << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

// Makes the row a pointer (page << 8 | index) names the last length bytes of its place.
void CutRow(std::vector<uint8_t>& b, uint32_t pointer, size_t length) {
  const size_t table = (pointer >> 8) * 4096 + 14;
  const size_t index = pointer & 0xFF;
  const size_t end = index == 0 ? 4096 : (b[table + 2 * index - 2] | b[table + 2 * index - 1] << 8) & 0x1FFF;
  b[table + 2 * index] = static_cast<uint8_t>(end - length);
  b[table + 2 * index + 1] = static_cast<uint8_t>((end - length) >> 8);
}

// A table whose map of data pages is damaged fails its query and says why, instead of reading
// as a table without rows; beside it, a table written without rows still reads as one.
TEST(AdoDamaged, DamagedPageMapFailsTheQueryAndSaysWhy) {
  const catalogue::Table full{"t", {{"id", catalogue::ColumnType::long_integer}}, {{"1"}, {"2"}}};
  const catalogue::Table empty{"e", {{"id", catalogue::ColumnType::long_integer}}, {}};
  std::string error;
  std::vector<uint8_t> image;
  ASSERT_TRUE(catalogue::BuildJet4Database({full, empty}, "", image, error)) << error;
  const uint32_t map = Get32(image, FindPage(image, 0x02, 2) * 4096 + 55);  // t's usage-map row
  const auto pages = static_cast<uint32_t>(image.size() / 4096);
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string says;
  } cases[] = {
      {"map missing", [&](auto& b) { CutRow(b, map, 0); }, "the table's map of pages is missing"},
      {"map shorter than its header", [&](auto& b) { CutRow(b, map, 3); }, "cut short (3 bytes)"},
      {"map of an unknown kind", [&](auto& b) { b[RowAt(b, map)] = 7; }, "of an unknown kind (7)"},
      {"map lists no page", [&](auto& b) { std::fill_n(b.begin() + RowAt(b, map) + 5, 64, 0); },
       "lists no page, although the table holds 2 rows"},
      {"map page outside the file",
       [&](auto& b) {
         b[RowAt(b, map)] = 1;
         Put32(b, RowAt(b, map) + 1, pages + 2);
       },
       "cannot be read"},
      {"map lists a page past the end", [&](auto& b) { Put32(b, RowAt(b, map) + 1, pages); },
       "lists page " + std::to_string(pages)},
  };
  kvtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = image;
    c.damage(bytes);
    WriteBytes(dir / "bad.mdb", bytes);
    _ConnectionPtr conn = Open(Cs(kJet, dir / "bad.mdb"));
    ASSERT_TRUE(conn);
    EXPECT_EQ(E_FAIL, QueryError(conn, "SELECT * FROM t"));
    EXPECT_NE(conn->GetErrorDescription().find("table t: "), std::string::npos)
        << conn->GetErrorDescription();
    EXPECT_NE(conn->GetErrorDescription().find(c.says), std::string::npos) << conn->GetErrorDescription();
    EXPECT_EQ(conn->GetErrorDescription(), kvplat::LastErrorText()) << "the thread's last-error text";
    EXPECT_EQ(0u, ReadAll(Query(conn, "SELECT * FROM e")).size());
  }
  WriteBytes(dir / "good.mdb", image);
  _ConnectionPtr conn = Open(Cs(kJet, dir / "good.mdb"));
  EXPECT_EQ(2u, ReadAll(Query(conn, "SELECT * FROM t")).size());
  EXPECT_EQ(0u, ReadAll(Query(conn, "SELECT * FROM e")).size());
}

// Files on which libmdb crashed before the layer checked what it reads (found by fuzzing).
TEST(AdoDamaged, FilesThatCrashedLibmdbAreRefusedOrRead) {
  const struct {
    const char* file;
    const char* outcome;
  } kRegressions[] = {{"catalogue-usage-map-empty.mdb", "refused"},
                      // The page holding the maps is damaged: the catalogue's map is of no known
                      // kind and the table's is missing. The file opened with its table read as
                      // empty; it is damaged.
                      {"table-usage-map-empty.mdb", "refused"}};
  for (const auto& r : kRegressions) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(r.outcome,
              ReadEverything(KV_SOURCE_DIR "/tests/platform_ado/fuzz_regressions/" + std::string(r.file)));
  }
  // One byte of an object's property blob set to zero: libmdb's catalogue reader then loops,
  // allocating, until memory runs out. The layer never decodes property blobs.
  kvtest::TempDir dir;
  std::vector<uint8_t> bytes = ReadBytes(kFixtures + "ace12-types.accdb");
  ASSERT_GT(bytes.size(), 360207u);
  bytes[360207] = 0;
  const std::string path = dir / "props.accdb";
  WriteBytes(path, bytes);
  _ConnectionPtr c = Open(Cs(kAce, path));
  ASSERT_TRUE(c);
  EXPECT_EQ(2u, ReadAll(Query(c, "SELECT * FROM Table1")).size());
}

// Offset of the 12-byte header of a long value: its first word (length and kind) is `word`, its
// last is zero. The test files are small enough for that to be unique.
size_t FindLongValue(const std::vector<uint8_t>& b, uint32_t word) {
  size_t found = 0;
  int count = 0;
  for (size_t k = 0; k + 12 <= b.size(); ++k) {
    if (Get32(b, k) == word && Get32(b, k + 8) == 0) {
      found = k;
      ++count;
    }
  }
  EXPECT_EQ(1, count) << std::hex << word;
  return found;
}

// One byte patched at a time, each long-value reference that can go wrong does: the connection
// opens (the catalogue needs no long values), the query fails with E_FAIL and says why, and it
// fails at once instead of looping or reading outside the file.
TEST(AdoDamaged, BrokenLongValuesFailTheQuery) {
  catalogue::Table t{
      "t", {{"id", catalogue::ColumnType::long_integer}, {"note", catalogue::ColumnType::memo}}, {}};
  t.rows = {{"1", std::string(10000, 'x')}, {"2", std::string(998, 'y')}, {"3", "inline"}};
  std::string error;
  std::vector<uint8_t> image;
  ASSERT_TRUE(catalogue::BuildJet4Database({t}, "", image, error)) << error;
  // Stored forms: FF FE and one byte per character.
  const size_t chain = FindLongValue(image, 10002);
  const size_t single = FindLongValue(image, 0x40000000u | 1000);
  const size_t inlined = FindLongValue(image, 0x80000000u | 8);
  const uint32_t first = Get32(image, chain + 4);
  const uint32_t second = Get32(image, RowAt(image, first));
  ASSERT_NE(0u, second);
  const auto pages = static_cast<uint32_t>(image.size() / 4096);
  const uint32_t tdef = static_cast<uint32_t>(FindPage(image, 0x02, 2));

  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* says;
  } cases[] = {
      {"chain points back to its own row", [&](auto& b) { Put32(b, RowAt(b, first), first); }, "comes back"},
      {"chain's second page leads back to the first", [&](auto& b) { Put32(b, RowAt(b, second), first); },
       "comes back"},
      {"chain runs past the end of the file", [&](auto& b) { Put32(b, RowAt(b, first), (pages + 3) << 8); },
       "outside the file"},
      {"chain holds more than declared", [&](auto& b) { Put32(b, chain, 10001); }, "more than"},
      {"chain ends before the declared size", [&](auto& b) { Put32(b, chain, 10003); }, "ends after"},
      {"declared size beyond the file", [&](auto& b) { Put32(b, chain, 0x3FFFFFFF); },
       "more than the file holds"},
      {"single row shorter than declared", [&](auto& b) { Put32(b, single, 0x40000000u | 1001); },
       "row holds"},
      {"pointer to a row the page lacks", [&](auto& b) { b[single + 4] = 0x7F; }, "does not have"},
      {"pointer to the header page", [&](auto& b) { Put32(b, single + 4, 0); }, "outside the file"},
      {"pointer to the table definition", [&](auto& b) { Put32(b, single + 4, tdef << 8); }, "holds no rows"},
      {"value in the record longer than its field", [&](auto& b) { Put32(b, inlined, 0x80000000u | 200); },
       "field holds"},
      {"unknown kind of long value", [&](auto& b) { Put32(b, inlined, 0xC0000008u); }, "unknown kind"},
  };
  kvtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = image;
    c.damage(bytes);
    const std::string path = dir / "bad.mdb";
    WriteBytes(path, bytes);
    _ConnectionPtr conn = Open(Cs(kJet, path));
    ASSERT_TRUE(conn);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(E_FAIL, QueryError(conn, "SELECT * FROM t"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(conn->GetErrorDescription().find(c.says), std::string::npos) << conn->GetErrorDescription();
    EXPECT_EQ(conn->GetErrorDescription(), kvplat::LastErrorText()) << "the thread's last-error text";
  }
  // The undamaged file reads whole.
  WriteBytes(dir / "good.mdb", image);
  const auto rows = ReadAll(Query(Open(Cs(kJet, dir / "good.mdb")), "SELECT * FROM t"));
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(std::wstring(10000, L'x'), Text(rows[0][1]));
}

// A numeric value needs the 96 bits and the scale up to 28 of a DECIMAL; one beyond them is
// damage, not a null.
TEST(AdoDamaged, DecimalThatDoesNotFitFailsTheQuery) {
  catalogue::Table t{
      "t",
      {{"id", catalogue::ColumnType::long_integer}, {"dec", catalogue::ColumnType::decimal, 0, 28, 2}},
      {{"1", "1234567.89"}}};
  std::string error;
  std::vector<uint8_t> image;
  ASSERT_TRUE(catalogue::BuildJet4Database({t}, "", image, error)) << error;
  // 123456789 = 0x075BCD15: a zero sign byte, three zero words, then the low word.
  const uint8_t stored[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x15, 0xCD, 0x5B, 0x07};
  const auto at = std::search(image.begin(), image.end(), std::begin(stored), std::end(stored));
  ASSERT_NE(image.end(), at);
  const size_t value = static_cast<size_t>(at - image.begin());
  const size_t tdef = FindPage(image, 0x02, 2);
  kvtest::TempDir dir;
  const std::string path = dir / "dec.mdb";
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"a value of more than 96 bits", [&](auto& b) { b[value + 1] = 1; }},
      {"a scale of 29", [&](auto& b) { b[tdef * 4096 + 63 + 25 + 12] = 29; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = image;
    c.damage(bytes);
    WriteBytes(path, bytes);
    _ConnectionPtr conn = Open(Cs(kJet, path));
    ASSERT_TRUE(conn);
    EXPECT_EQ(E_FAIL, QueryError(conn, "SELECT * FROM t"));
    EXPECT_NE(conn->GetErrorDescription().find("decimal"), std::string::npos) << conn->GetErrorDescription();
  }
  WriteBytes(path, image);
  const auto rows = ReadAll(Query(Open(Cs(kJet, path)), "SELECT * FROM t"));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(1234567.89, static_cast<double>(rows[0][1]));
}

// libmdb writes warnings to stdout and stderr on damaged files; the layer keeps them off both
// and hands what libmdb said to its own error.
TEST(AdoDamaged, LibmdbMessagesStayOffTheConsole) {
  catalogue::Table t{"t",
                     {{"id", catalogue::ColumnType::long_integer}, {"name", catalogue::ColumnType::text, 50}},
                     {{"1", "one"}}};
  std::string error;
  std::vector<uint8_t> image;
  ASSERT_TRUE(catalogue::BuildJet4Database({t}, "", image, error)) << error;
  const size_t tdef = FindPage(image, 0x02, 2);
  kvtest::TempDir dir;
  const std::string path = dir / "columns.mdb";
  std::vector<uint8_t> bytes = image;
  bytes[tdef * 4096 + 45] = 0xFF;  // 65535 columns: libmdb complains while reading them
  bytes[tdef * 4096 + 46] = 0xFF;
  WriteBytes(path, bytes);

  std::fflush(stdout);
  std::fflush(stderr);
  const std::string console = dir / "console.txt";
  const int sink = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(sink, 0);
  const int savedOut = ::dup(1), savedErr = ::dup(2);
  ::dup2(sink, 1);
  ::dup2(sink, 2);
  ::close(sink);
  _ConnectionPtr conn;
  const HRESULT opened = TryOpen(Cs(kJet, path), &conn);
  const HRESULT queried = opened == S_OK ? QueryError(conn, "SELECT * FROM t") : opened;
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);

  EXPECT_EQ(S_OK, opened);
  EXPECT_EQ(E_FAIL, queried);
  EXPECT_EQ("", kvtest::ReadFile(console));
  if (conn) {
    EXPECT_NE(conn->GetErrorDescription().find("libmdb: "), std::string::npos) << conn->GetErrorDescription();
  }
}

}  // namespace
