// Bad catalogue sources stop the generator with a message naming the file and line at fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue_sources.h"
#include "kvtest_support.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder. Write returns the full path of the file it makes, and
// error messages must begin with that path.
class CatalogueSources : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) { return tmp_.Write(name, text); }

  // Loads the folder and returns the error (empty on success).
  std::string Load() {
    // Each load starts from an empty vector, so the emptiness check after a failed load refers to
    // this load only.
    tables_.clear();
    std::string error;
    if (catalogue::LoadCatalogue(dir_.string(), tables_, error)) return "";
    // A failed load must always come with a message; an empty one fails the test.
    EXPECT_FALSE(error.empty());
    return error;
  }

  // tmp_ is declared before dir_, so it is constructed first and dir_ can copy its path.
  kvtest::TempDir tmp_{"catalogue_sources"};
  fs::path dir_ = tmp_.path();
  std::vector<catalogue::Table> tables_;
};

// A valid file; each case replaces one line ("@N" in the case is that line's text).
const char* const kHeader =
    "group 测试组\n"        // 1
    "table 测试圆钢\n"      // 2
    "standard GB/T 0000\n"  // 3
    "layout rows\n";        // 4

// The provenance lines every table needs, inserted after each 'standard' line of text.
std::string WithProvenance(std::string text) {
  // The two trailing blanks after "3 decimals" check that stored provenance texts drop trailing
  // blanks.
  const std::string kLines = "unit kg/m\nformula W = 0.0061654·d²\nrounding 3 decimals  \nconfidence H\n";
  // The lines go after the newline ending each 'standard' line, which assumes that line ends with
  // '\n'. The inserted text contains no "standard ", so the search does not revisit it.
  for (size_t p = text.find("standard "); p != std::string::npos; p = text.find("standard ", p + 1))
    text.insert(text.find('\n', p) + 1, kLines);
  return text;
}

TEST_F(CatalogueSources, ValidSourceLoads) {
  Write("a.txt", WithProvenance(std::string(kHeader) + "column 直径(mm) input d\n"
                                                       "column 重量(kg/m) calc 3 0.0061654*d*d\n"
                                                       "row 10\n"));
  ASSERT_EQ(Load(), "");
  // Three tables: the metadata table first, the source table, then the provenance table last. The
  // check reads row 1 (row 0 holds headings), field 2, where 0.0061654·10·10 = 0.61654 shows as
  // 0.617.
  ASSERT_EQ(tables_.size(), 3u);
  EXPECT_EQ(tables_[1].rows.at(1).at(2), std::optional<std::string>("0.617"));
}

TEST_F(CatalogueSources, ProvenanceTableHasOneRowPerCategoryOutsideTheTree) {
  Write("a.txt",
        "group 测试组\n"
        "table 甲\nstandard GB/T 1-2000 标题\nunit kg/m\nformula W = 0.0061654·d²\nrounding 3 decimals  \n"
        "confidence L: recalled, not checked\nlayout rows\ncolumn 直径(mm) input\n" +
            WithProvenance("table 乙\nstandard X\nlayout rows\ncolumn 直径(mm) input\n"));
  ASSERT_EQ(Load(), "");
  ASSERT_EQ(tables_.size(), 4u);
  const catalogue::Table& meta = tables_.front();
  EXPECT_EQ(meta.rows.size(), 3u) << "the group and its two categories only";
  const catalogue::Table& p = tables_.back();
  EXPECT_EQ(p.name, "出处");
  std::vector<std::string> names;
  for (const auto& c : p.columns) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "category", "standard", "unit", "formula", "rounding",
                                             "confidence"}));
  EXPECT_EQ(p.columns[0].type, catalogue::ColumnType::long_integer);
  using Row = std::vector<std::optional<std::string>>;
  ASSERT_EQ(p.rows.size(), 2u);
  // Texts are stored as written, trailing blanks dropped.
  EXPECT_EQ(p.rows[0], (Row{"1", "甲", "GB/T 1-2000 标题", "kg/m", "W = 0.0061654·d²", "3 decimals",
                            "L: recalled, not checked"}));
  EXPECT_EQ(p.rows[1], (Row{"2", "乙", "X", "kg/m", "W = 0.0061654·d²", "3 decimals", "H"}));
}

TEST_F(CatalogueSources, SignificantFiguresRoundTiesToEven) {
  const struct {
    const char* value;
    const char* shown;
  } kCases[] = {
      {"16.947", "16.9"},      {"104.758", "105"},  {"92.983", "93.0"},   {"0.00015783", "0.000158"},
      {"0.0199763", "0.0200"}, {"0.1235", "0.124"}, {"0.1225", "0.122"},  {"9.996", "10.0"},
      {"99.95", "100"},        {"1234.5", "1234"},  {"-16.947", "-16.9"}, {"0", "0.00"},
  };
  // "3s" asks for 3 significant figures. 0.1235 ties between 0.123 and 0.124 and goes to the even
  // 0.124, while 0.1225 goes to 0.122. 1234.5 keeps all four integer digits and ties to 1234. Zero
  // shows as 0.00.
  std::string text = WithProvenance(std::string(kHeader) + "column 值 input x\ncolumn 三位 calc 3s x\n");
  for (const auto& c : kCases) text += std::string("row ") + c.value + "\n";
  Write("a.txt", text);
  ASSERT_EQ(Load(), "");
  const auto& rows = tables_.at(1).rows;
  // The +1 is the heading row that precedes the data rows.
  ASSERT_EQ(rows.size(), std::size(kCases) + 1);
  for (size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(rows[i + 1][2], std::optional<std::string>(kCases[i].shown)) << kCases[i].value;
}

TEST_F(CatalogueSources, ErrorsNameFileAndLine) {
  const std::string kRowTable = std::string(kHeader) +
                                "column 直径(mm) input d\n"                  // 5
                                "column 重量(kg/m) calc 3 0.0061654*d*d\n";  // 6
  const std::string kMatrix =
      "group 测试组\n"
      "table 热轧扁钢\n"
      "standard GB/T 0000\n"
      "layout matrix\n"
      "column 宽度(mm)\\厚度(mm) input b\n"  // 5
      "thickness t 3 4 5\n"                  // 6
      "cell 2 0.00785*b*t\n";                // 7
  // line is the line the message must cite. Errors about a table as a whole, such as a missing
  // confidence or standard, cite its 'table' line.
  const struct Case {
    std::string text;
    int line;
    const char* message;
  } kCases[] = {
      // Malformed lines.
      {kRowTable + "frobnicate 1\n", 7, "unknown line 'frobnicate'"},
      {kRowTable + "row\n", 7, "row has 0 value(s)"},
      {kRowTable + "row 10 12\n", 7, "expects 1"},
      {kRowTable + "row ten\n", 7, "\"ten\" under 直径(mm) is not a number"},
      {kRowTable + "row 10 r=1\n", 7, "not a param"},
      {kRowTable + "row 10\nrow 10\n", 8, "key \"10\" appears twice"},
      {kRowTable + "printed 10 重量(kg/m) 0.617\n", 7, "no row with key"},
      {kRowTable + "row 10\nprinted 10 重量(kg/m) 0.617\n", 8, "equals the computed one"},
      {kRowTable + "row 10\nprinted 10 直径(mm) 9\n", 8, "no computed column"},
      {"table 孤表\n", 1, "table outside a group"},
      {"group 钢\n", 1, "at least 2 characters"},
      {std::string(kHeader) + "column 直径(mm) input d\ncolumn 重量(kg/m) calc 3 0.0061654*d*\n", 6,
       "bad expression"},
      {std::string(kHeader) + "column 重量(kg/m) calc 9 1\n", 5, "decimal places"},
      {std::string(kHeader) + "column 重量(kg/m) calc 0s 1\n", 5, "decimal places"},
      {std::string(kHeader) + "column 重量(kg/m) calc 3t 1\n", 5, "decimal places"},
      // Provenance lines.
      {std::string(kHeader) + "confidence X\n", 5, "confidence starts with H, M or L, not \"X\""},
      {std::string(kHeader) + "confidence M\n", 5, "needs a reason"},
      {std::string(kHeader) + "unit kg/m\nunit kg\n", 6, "second 'unit' line"},
      {std::string(kHeader) + "formula\n", 5, "usage: formula"},
      {kRowTable + "unit kg/m\nformula W\nrounding 3 decimals\nrow 10\n", 2, "has no 'confidence' line"},
      {"group 测试组\ntable 出处\n", 2, "provenance table"},
      {std::string(kHeader) + "column 直径(mm) input d\ncolumn 倒数 calc 3 1/(d-d)\nrow 10\n", 7,
       "division by zero"},
      {"group 测试组\ntable 测试圆钢\nlayout rows\ncolumn 直径(mm) input d\nrow 10\n", 2,
       "names no standard"},
      // Values that do not fit a text field or cannot be stored as UCS-2.
      {kRowTable.substr(0, kRowTable.size() - 1) + "\ncolumn 备注 input\nrow 10 " + std::string(256, 'x') +
           "\n",
       8, "at most 255"},
      {"group 测试组\ntable 笑\xF0\x9F\x98\x80\n", 2, "outside UCS-2 (U+1F600)"},
      {"group 测试组\ntable 坏\xFF\n", 2, "not valid UTF-8"},
      {"group 测试组\ntable a.b\n", 2, "may not contain"},
      {"group 测试组\ntable 元信息\n", 2, "metadata table"},
      // Layouts the viewer cannot use.
      {kMatrix + "row 10 : 3 6\n", 8, "thickness \"6\" is not among"},
      {kMatrix + "row 10 : 5..3\n", 8, "runs backwards"},
      {kMatrix + "row 10 : 3 3\n", 8, "listed twice"},
      {kMatrix + "row 100 : 3\nrow 10 : 3\n", 9, "key \"10\" would be found in the earlier row \"100\""},
      {"group 测试组\ntable 测试扁钢\nstandard X\nlayout matrix\ncolumn 宽度(mm) input b\nthickness t 3\n"
       "cell 2 b*t\nrow 10 : 3\n",
       5, "key heading reads \"key\\other\""},
      {"group 测试组\ntable 测试扁钢\nstandard X\nlayout matrix\ncolumn 宽度(mm)\\厚度(mm) input b\n"
       "column 备注 input\nthickness t 3\ncell 2 b*t\n",
       6, "only dimension columns"},
      {"group 测试组\ntable 热轧扁钢\nstandard X\nlayout rows\ncolumn 宽度(mm) input\n", 2,
       "its layout must be matrix"},
      {"group 测试组\ntable 热轧无缝钢管\nstandard X\nlayout matrix\ncolumn 外径(mm)\\厚度(mm) input D\n"
       "thickness S 3\ncell 2 D*S\n",
       5, "ends in \"\\壁厚(mm)\""},
      {"group 测试组\ntable 普通焊接钢管\nstandard X\nlayout rows\ncolumn 公称口径(mm) input\n"
       "column 重量(kg/m) input\n",
       2, "must be headed \"重量(Kg/m)\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string path = Write("a.txt", c.text);
    std::string error = Load();
    // Every error must start with "path:line: ", whichever file or line is at fault.
    std::string prefix = path + ":" + std::to_string(c.line) + ": ";
    EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(tables_.empty()) << "no tables are handed out on error";
  }
}

TEST_F(CatalogueSources, DuplicateTableAcrossFilesNamesBothPlaces) {
  const std::string table = std::string(kHeader) + "column 直径(mm) input d\nrow 10\n";
  std::string first = Write("1.txt", table);
  std::string second = Write("2.txt", "# another group\n" + std::string(table).replace(6, 6, "别组"));
  std::string error = Load();
  EXPECT_EQ(error.rfind(second + ":3: duplicate table name \"测试圆钢\"", 0), 0u) << error;
  EXPECT_NE(error.find(first + ":2"), std::string::npos) << error;
}

TEST_F(CatalogueSources, EmptyFolderAndMissingFolderFail) {
  EXPECT_NE(Load().find("no source files"), std::string::npos);
  // With the folder gone, the load must still fail with a message.
  fs::remove_all(dir_);
  EXPECT_NE(Load(), "");
}

TEST_F(CatalogueSources, RowsFromCopiesRowsAndChecksThicknesses) {
  const std::string kFirst =
      "group 测试组\n"
      "table 热轧扁钢\nstandard X\nlayout matrix\ncolumn 宽度(mm)\\厚度(mm) input b\nthickness t 3 4 5\n"
      "cell 2 b*t\nrow 10 : 3..5\nrow 20 : 4\n"
      "table 冷拉扁钢\nstandard X\nlayout matrix\ncolumn 宽度(mm)\\厚度(mm) input b\nthickness t 3 4\n"
      "cell 2 b*t*2\n";
  // Only row 20 is copied. It has just thickness 4, so its field 3 (key, then thicknesses 3 and 4)
  // is 20·4·2 = 160, shown to 2 decimals as 160.00.
  Write("a.txt", WithProvenance(kFirst + "rows-from 热轧扁钢 20..20\n"));
  ASSERT_EQ(Load(), "");
  ASSERT_EQ(tables_.size(), 4u);
  ASSERT_EQ(tables_[2].rows.size(), 2u);
  EXPECT_EQ(tables_[2].rows[1][1], std::optional<std::string>("20"));
  EXPECT_EQ(tables_[2].rows[1][3], std::optional<std::string>("160.00"));
  // Copying a row whose thickness the table lacks names the row it came from.
  std::string path = Write("a.txt", kFirst + "rows-from 热轧扁钢\n");
  std::string error = Load();
  EXPECT_EQ(error.rfind(path + ":8: thickness \"5\"", 0), 0u) << error;
  Write("a.txt", kFirst + "rows-from 热轧扁钢 30..40\n");
  EXPECT_NE(Load().find(":16: no row with key \"30\""), std::string::npos);
}

}  // namespace
