// The statements the data-access layer runs, read to the table they name.
#include "select_statement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvplat::ado_internal::ParseSelectAll;
using kvplat::ado_internal::ParseTableName;

// Converts each wide unit straight to char, with no code-page mapping; the result only labels
// failing cases in SCOPED_TRACE, so non-ASCII names such as the Chinese table show up garbled
// there without affecting any check.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Every case must be accepted. Keywords ignore case, and whitespace may be any kind or absent
// around '*' and a bracket. One trailing ';' is allowed. A bracketed name ends at its first ']',
// so ';', '(' and '[' inside it belong to the name.
TEST(SelectStatement, SelectAllFromATableNamesIt) {
  const struct {
    const wchar_t* sql;
    const wchar_t* table;
  } cases[] = {
      {L"SELECT * FROM Table1", L"Table1"},
      {L"select * from table1", L"table1"},
      {L"  SELECT\t*\r\nFROM  [Table1] ; ", L"Table1"},
      {L"SELECT*FROM[Table1]", L"Table1"},
      {L"SELECT * FROM Table1;", L"Table1"},
      {L"SELECT * FROM [Steel Bars; (old), [x]", L"Steel Bars; (old), [x"},  // up to the first ']'
      {L"SELECT * FROM 元信息", L"元信息"},
      {L"SELECT * FROM a.b", L"a.b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.sql));
    // The sentinel shows whether the parser wrote the output, so a success that writes nothing is
    // caught.
    std::wstring table = L"untouched";
    ASSERT_TRUE(ParseSelectAll(c.sql, table));
    EXPECT_EQ(c.table, table);
  }
}

// Besides returning false, each refusal must leave the output at its sentinel, so the table is
// written only on success. One trailing ';' passes elsewhere, but two here are refused.
TEST(SelectStatement, AnyOtherStatementIsRefused) {
  for (const wchar_t* sql :
       {L"", L"SELECT", L"SELECT *", L"SELECT * FROM", L"SELECT * FROM ;", L"SELECT * FROM []",
        L"SELECT A FROM Table1", L"SELECT * FROM Table1 WHERE A='a'", L"SELECT * FROM Table1, Table2",
        L"SELECT * FROM Table1;;", L"SELECT * FROM [Table1", L"SELECT * FROM Table1]", L"SELECT * FROM f(x)",
        L"SELECTED * FROM Table1", L"SELECT * FROMTable1", L"DELETE FROM Table1",
        L"SELECT * FROM Table1; DROP TABLE Table1"}) {
    SCOPED_TRACE(Narrow(sql));
    std::wstring table = L"untouched";
    EXPECT_FALSE(ParseSelectAll(sql, table));
    EXPECT_EQ(L"untouched", table);
  }
}

// Unlike the statement parser, this one strips a bracket only when the text both starts with '['
// and ends with ']'. So "[a]b]" keeps the inner ']' and "[x" stays as it is. Blanks are kept. A
// name that is empty after stripping, as with "" or "[]", is refused.
TEST(SelectStatement, TableNameLosesItsBracketsOnly) {
  const struct {
    const wchar_t* text;
    bool ok;
    const wchar_t* table;
  } cases[] = {
      {L"Table1", true, L"Table1"},
      {L"[Steel Bars]", true, L"Steel Bars"},
      {L" Table1 ", true, L" Table1 "},
      {L"[a]b]", true, L"a]b"},
      {L"[x", true, L"[x"},
      {L"", false, L"untouched"},
      {L"[]", false, L"untouched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    std::wstring table = L"untouched";
    EXPECT_EQ(c.ok, ParseTableName(c.text, table));
    EXPECT_EQ(c.table, table);
  }
}

}  // namespace
