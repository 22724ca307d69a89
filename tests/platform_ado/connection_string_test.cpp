// Connection strings read into the settings the data-access layer uses.
#include "connection_string.h"

#include <gtest/gtest.h>

namespace {

using kvplat::ado_internal::ConnectionSettings;
using kvplat::ado_internal::ParseConnectionString;

struct Expected {
  const char* provider = "";
  const char* dataSource = "";
  const char* userId = "";
  bool hasUserId = false;
  const char* password = "";
  bool hasPassword = false;
  const char* dbPassword = "";
};

void ExpectSettings(const Expected& want, const ConnectionSettings<char>& got) {
  EXPECT_EQ(want.provider, got.provider);
  EXPECT_EQ(want.dataSource, got.dataSource);
  EXPECT_EQ(want.userId, got.userId);
  EXPECT_EQ(want.hasUserId, got.hasUserId);
  EXPECT_EQ(want.password, got.password);
  EXPECT_EQ(want.hasPassword, got.hasPassword);
  EXPECT_EQ(want.dbPassword, got.dbPassword);
}

TEST(ConnectionString, ReadsTheKeysTheLayerUses) {
  const struct {
    const char* cs;
    Expected want;
  } cases[] = {
      {"Provider=P;Data Source=/d/a.mdb;User ID=Admin;Password=;Jet OLEDB:Database Password=pw;",
       {"P", "/d/a.mdb", "Admin", true, "", true, "pw"}},
      // Keys ignore case and the blanks around them; values lose their outer blanks only.
      {" provider = P ;DATA SOURCE=  /d/a b.mdb  ; uid=u; pwd = x y ",
       {"P", "/d/a b.mdb", "u", true, "x y", true, ""}},
      // Quoted values keep ';', '=', blanks and the other quote; a doubled quote is one quote;
      // what follows the closing quote up to ';' is dropped.
      {"Data Source=\"/d/x;y=z 'q'.mdb\" junk;Provider=P", {"P", "/d/x;y=z 'q'.mdb"}},
      {"Jet OLEDB:Database Password='it''s'", {.dbPassword = "it's"}},
      {"Jet OLEDB:Database Password=\"a\"\"b\"", {.dbPassword = "a\"b"}},
      {"Data Source='unclosed;Provider=P", {.dataSource = "unclosed;Provider=P"}},
      // A key given twice: the later one counts. An empty value still counts as given.
      {"Provider=A;Provider=B;User ID=", {.provider = "B", .hasUserId = true}},
      // Unknown keys and parts without '=' set nothing.
      {"Persist Security Info=False;Mode=Read;Provider=P", {"P"}},
      {"junk;Provider=P", {}},
      {"Provider", {}},
      {"", {}},
      {";;;", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cs);
    ExpectSettings(c.want, ParseConnectionString<char>(c.cs));
  }
}

TEST(ConnectionString, WideTextReadsAsNarrow) {
  const auto s = ParseConnectionString<wchar_t>(L"Provider=P; Data Source='/数据/钢材.mdb';UID=u");
  EXPECT_EQ(L"P", s.provider);
  EXPECT_EQ(L"/数据/钢材.mdb", s.dataSource);
  EXPECT_EQ(L"u", s.userId);
  EXPECT_TRUE(s.hasUserId);
  EXPECT_FALSE(s.hasPassword);
}

}  // namespace
