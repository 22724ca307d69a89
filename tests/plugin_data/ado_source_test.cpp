// The catalogue's tables read through the data-access object as texts (viewer and command line).
#include <ado_operator.h>
#include <ado_source.h>

#include <jet4_writer.h>
#include <kvmfclib/convert.h>
#include <kvplat/byteorder.h>
#include <kvplat/codepage.h>
#include <kvplat/utf.h>
#include <kvtest_support.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using steelfolio::FieldText;
using steelfolio::FieldValueText;
using steelfolio::ReadRecordTable;
using steelfolio::RecordTable;

const char kPassword[] = "7C2841~B9350f!628d%4";

// The text the viewer showed before the reader was shared: var2Str's ANSI text, then UTF-8.
std::string Var2StrUtf8(const _variant_t& value) {
  const CString text = KvLib::Convert::var2Str(value);
  std::wstring wide;
  EXPECT_TRUE(kvplat::MultiByteToWide(
      kvplat::AnsiCodePage(), std::string(text.GetString(), static_cast<size_t>(text.GetLength())), wide));
  std::string utf8;
  EXPECT_TRUE(kvplat::WideToUtf8(wide, utf8));
  return utf8;
}

// The catalogue's columns are long integers (the ID) and text: for those the automation layer's
// text, which the command line used, is the text var2Str gave the viewer.
TEST(FieldValueText, CatalogueColumnTypesReadAsVar2StrWroteThem) {
  for (const LONG v : {0, 1, -1, 7, 120, 2024, -98765, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(v);
    const FieldText text = FieldValueText(_variant_t(v));
    ASSERT_TRUE(text);
    EXPECT_EQ(Var2StrUtf8(_variant_t(v)), *text);
  }
  for (const wchar_t* v : {L"", L"20", L"3.5", L"宽度 b/mm", L"Ø 12 × 1,5"}) {
    const FieldText text = FieldValueText(_variant_t(v));
    ASSERT_TRUE(text);
    std::string utf8;
    ASSERT_TRUE(kvplat::WideToUtf8(v, utf8));
    EXPECT_EQ(utf8, *text);
    // The wide text goes to UTF-8 directly: a character the ANSI code page lacks is kept.
    if (std::wstring(v).find(L'Ø') == std::wstring::npos) {
      EXPECT_EQ(Var2StrUtf8(_variant_t(v)), *text);
    }
  }
}

TEST(FieldValueText, NullAndEmptyAreNullAndOtherValuesAreText) {
  _variant_t null;
  null.vt = VT_NULL;
  EXPECT_EQ(std::nullopt, FieldValueText(null));
  EXPECT_EQ(std::nullopt, FieldValueText(_variant_t()));
  EXPECT_EQ("", FieldValueText(_variant_t(L"")));  // an empty text is a value
  EXPECT_EQ("2.5", FieldValueText(_variant_t(2.5)));
  // A byte array (a long binary value) is marked, as the viewer always showed it.
  _variant_t bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  bytes.parray = SafeArrayCreateVector(VT_UI1, 0, 3);
  ASSERT_NE(nullptr, bytes.parray);
  EXPECT_EQ("[BLOB]", FieldValueText(bytes));
}

class CatalogueTables : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue::Table meta{"元信息",
                          {{"ID", catalogue::ColumnType::long_integer},
                           {"parent", catalogue::ColumnType::text, 50},
                           {"name", catalogue::ColumnType::text, 50}},
                          {{"1", "", "扁钢"}, {"-2", "型钢", "角钢"}}};
    catalogue::Table flat{
        "flat",
        {{"ID", catalogue::ColumnType::long_integer}, {"1", catalogue::ColumnType::text, 50}},
        {{"1", "宽度"}, {"2", ""}, {"3", std::nullopt}}};
    std::string error;
    ASSERT_TRUE(catalogue::WriteJet4Database(path_, {meta, flat}, kPassword, error)) << error;
  }

  const kvtest::TempDir dir_{"kv_adosource"};
  const std::string path_ = dir_ / "Steelfolio.mdb";
};

TEST_F(CatalogueTables, ReadsEveryRecordAsTexts) {
  adoOperator op(path_.c_str(), 0);
  RecordTable meta;
  ASSERT_TRUE(ReadRecordTable(op, "元信息", meta));
  EXPECT_EQ((std::vector<std::string>{"ID", "parent", "name"}), meta.fields);
  EXPECT_EQ((std::vector<std::vector<FieldText>>{{"1", "", "扁钢"}, {"-2", "型钢", "角钢"}}), meta.records);

  RecordTable flat;
  ASSERT_TRUE(ReadRecordTable(op, "flat", flat));
  EXPECT_EQ((std::vector<std::vector<FieldText>>{{"1", "宽度"}, {"2", ""}, {"3", std::nullopt}}),
            flat.records);
}

TEST_F(CatalogueTables, FailuresLeaveTheTableUntouched) {
  adoOperator op(path_.c_str(), 0);
  RecordTable kept;
  kept.fields = {"kept"};
  EXPECT_FALSE(ReadRecordTable(op, "nothing", kept));  // no such table
  EXPECT_FALSE(ReadRecordTable(op, "한국", kept));     // no spelling in the code page (GBK)
  EXPECT_FALSE(ReadRecordTable(op, "\xFF", kept));     // not UTF-8
  adoOperator missing((dir_ / "missing.mdb").c_str(), 0);
  EXPECT_FALSE(ReadRecordTable(missing, "flat", kept));
  EXPECT_EQ(std::vector<std::string>{"kept"}, kept.fields);
  EXPECT_TRUE(kept.records.empty());
}

TEST_F(CatalogueTables, ViewerSourceReadsTheSameTables) {
  auto source = steelfolio::OpenCatalogue({path_, 0});
  ASSERT_TRUE(source->Connected());
  adoOperator op(path_.c_str(), 0);
  for (const char* table : {"元信息", "flat"}) {
    SCOPED_TRACE(table);
    RecordTable viaSource, viaReader;
    ASSERT_TRUE(source->Query(table, viaSource));
    ASSERT_TRUE(ReadRecordTable(op, table, viaReader));
    EXPECT_EQ(viaReader.fields, viaSource.fields);
    EXPECT_EQ(viaReader.records, viaSource.records);
  }
  EXPECT_FALSE(steelfolio::OpenCatalogue({dir_ / "missing.mdb", 0})->Connected());
  // A file cut before its catalogue's rows does not connect (the viewer then says it is damaged)
  // instead of connecting to a database without tables.
  std::vector<uint8_t> bytes = kvtest::ReadBytes(path_);
  bytes.resize(3 * 4096);
  kvtest::WriteBytes(dir_ / "cut.mdb", bytes);
  EXPECT_FALSE(steelfolio::OpenCatalogue({dir_ / "cut.mdb", 0})->Connected());
}

// A table whose map of data pages lists none of them, though the table states rows, is damaged:
// the source gives no table (the viewer then says it cannot read the category's table) instead
// of an empty one, and the other tables still read.
TEST_F(CatalogueTables, TableWithoutItsPagesIsUnreadableNotEmpty) {
  std::vector<uint8_t> bytes = kvtest::ReadBytes(path_);
  // flat's definition is the one of two columns (Jet 4, 4096-byte pages); at 55 it points at the
  // row of its map, whose bitmap follows a 5-byte header.
  size_t flat = 3;
  while ((flat + 1) * 4096 <= bytes.size() && !(bytes[flat * 4096] == 0x02 && bytes[flat * 4096 + 45] == 2))
    ++flat;
  ASSERT_LT((flat + 1) * 4096, bytes.size());
  const uint32_t map = kvplat::Le32(&bytes[flat * 4096 + 55]);
  const size_t page = map >> 8;
  const size_t row = page * 4096 + (kvplat::Le16(&bytes[page * 4096 + 14 + 2 * (map & 0xFF)]) & 0x1FFF);
  std::fill_n(bytes.begin() + row + 5, 64, 0);
  kvtest::WriteBytes(dir_ / "no-map.mdb", bytes);

  auto source = steelfolio::OpenCatalogue({dir_ / "no-map.mdb", 0});
  ASSERT_TRUE(source->Connected());
  RecordTable table;
  EXPECT_FALSE(source->Query("flat", table));
  EXPECT_TRUE(table.fields.empty());
  EXPECT_TRUE(source->Query("元信息", table));
  EXPECT_EQ(2u, table.records.size());
}

}  // namespace
