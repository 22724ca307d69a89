// CFormatMessage, NewGuidString and IniParserAfx (run with LANG=C, KVLIB_ACP=936, KVLIB_OEMCP=936).
#include <kvmfclib/common.h>
#include <kvmfclib/ini.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <set>
#include <string>

#include "kvtest_support.h"

namespace {

// ENOENT comes back as the system's message text followed by CRLF, and a code with no message text
// gives an empty string rather than a placeholder.
TEST(CFormatMessage, SystemTextWithLineBreak) {
  EXPECT_EQ(KvLib::Common::CFormatMessage(ENOENT), "No such file or directory\r\n");
  EXPECT_EQ(KvLib::Common::CFormatMessage(0xFFFFFFF0u), "");
}

// The pattern wants uppercase hex inside braces, a version digit of 4 and a variant digit of 8, 9,
// A or B; the set must end with 64 entries, so any repeated GUID among the 64 draws fails the
// test.
TEST(NewGuidString, RandomVersion4InRegistryForm) {
  const std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    std::string g = KvLib::Common::NewGuidString().str();
    EXPECT_TRUE(std::regex_match(g, form)) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 64u);
}

// Narrow and wide getString: value, default, empty; Chinese text back in GBK.
TEST(IniParserAfx, GetStringNarrowAndWide) {
  kvtest::TempDir t("kvini");
  // "名称=钢材" in GBK.
  std::string path = t.Write("a.ini", "[S]\r\nk=v1\r\nempty=\r\n\xC3\xFB\xB3\xC6=\xB8\xD6\xB2\xC4\r\n");
  // The parser reads the file once here; every lookup below goes through this single object.
  KvLib::Ini::IniParserAfx ini(path.c_str(), false);
  CString out("old");
  const struct {
    const char* key;
    const char* def;
    const char* value;
  } narrow[] = {{"k", "d", "v1"},      {"K", nullptr, "v1"},
                {"missing", "d", "d"}, {"missing", nullptr, ""},
                {"empty", "d", ""},    {"\xC3\xFB\xB3\xC6", nullptr, "\xB8\xD6\xB2\xC4"}};
  // Each call's return value must equal the byte length of what it wrote to out. "K" finding "k"
  // shows that key lookup ignores case. A missing key gives the default, or "" when the default is
  // null, while a present but empty value wins over the default.
  for (const auto& c : narrow) {
    EXPECT_EQ(ini.getString("S", c.key, c.def, out), static_cast<long>(std::strlen(c.value))) << c.key;
    EXPECT_EQ(out, c.value) << c.key;
  }
  const struct {
    const wchar_t* key;
    const wchar_t* def;
    const char* value;
  } wide[] = {{L"k", L"d", "v1"},
              {L"missing", L"d", "d"},
              {L"missing", nullptr, ""},
              {L"empty", L"d", ""},
              {L"名称", nullptr, "\xB8\xD6\xB2\xC4"}};
  for (const auto& c : wide) {
    // out is reset before every wide call, so a call that skipped the assignment would be caught.
    out = "old";
    EXPECT_EQ(ini.getString(L"S", c.key, c.def, out), static_cast<long>(std::strlen(c.value)));
    EXPECT_EQ(out, c.value);
  }
  // A parser with no file still answers with the default: "x", length 1.
  KvLib::Ini::IniParserAfx empty(false);
  EXPECT_EQ(empty.getString("S", "k", "x", out), 1);
}

}  // namespace
