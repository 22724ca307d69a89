/*
 * Tests the code-page layer: start-up code pages read from the environment, the CP_ACP,
 * CP_THREAD_ACP and CP_OEMCP aliases following the setters, whole-text conversions that fail
 * without touching their output, the counted-buffer calls, file-system names kept in UTF-8, and
 * conversions from several threads. The fixture sets both code pages to 936 around each test and
 * clears the two environment variables, so every test starts from GBK. The byte macros give each
 * character in GBK and in UTF-8, and the tests compare against them.
 */
#include <gtest/gtest.h>
#include <kvplat/codepage.h>
#include <kvplat/win32types.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "kvtest_support.h"

namespace {

// The same character in two encodings shows which code page an alias reached: ZH comes out only
// under 936, and ZH_UTF8 only under 65001.
#define ZH "\xD6\xD0"   // 中 in GBK
#define WEN "\xCE\xC4"  // 文 in GBK
#define ZH_UTF8 "\xE4\xB8\xAD"

// Every test starts from code page 936 for both and leaves it so.
class CodePage : public testing::Test {
 protected:
  void SetUp() override {
    kvplat::SetAnsiCodePage(936);
    kvplat::SetOemCodePage(936);
  }
  // The setters change state that outlives the test, so a test that switches to 65001 would
  // otherwise change what the next test's aliases mean.
  void TearDown() override {
    kvplat::SetAnsiCodePage(936);
    kvplat::SetOemCodePage(936);
  }
  // The start-up code pages are read from these; each test starts without them.
  kvtest::ScopedEnv acp_{"KVLIB_ACP", nullptr};
  // As members, these take effect before SetUp runs.
  kvtest::ScopedEnv oem_{"KVLIB_OEMCP", nullptr};
};

TEST_F(CodePage, StartUpValueComesFromTheEnvironment) {
  // With both variables unset, the start-up value falls back to 936.
  kvplat::SetAnsiCodePage(CP_ACP);
  kvplat::SetOemCodePage(CP_ACP);
  EXPECT_EQ(936u, kvplat::AnsiCodePage());
  EXPECT_EQ(936u, kvplat::OemCodePage());
  struct Case {
    const char* value;
    unsigned expected;
  } const cases[] = {{"65001", 65001}, {"437", 437}, {"", 936},  {"abc", 936},
                     {"65001x", 936},  {"0", 936},   {"3", 936}, {"70000", 936}};
  for (const auto& c : cases) {
    // The variables are read again each time an alias is set, so each case sees its own value
    // rather than one fixed at start-up.
    kvtest::ScopedEnv acp("KVLIB_ACP", c.value);
    kvtest::ScopedEnv oem("KVLIB_OEMCP", c.value);
    kvplat::SetAnsiCodePage(CP_ACP);  // an alias puts back the start-up value
    kvplat::SetOemCodePage(CP_OEMCP);
    EXPECT_EQ(c.expected, kvplat::AnsiCodePage()) << c.value;
    EXPECT_EQ(c.expected, kvplat::OemCodePage()) << c.value;
  }
}

TEST_F(CodePage, AliasesFollowTheSetters) {
  std::wstring w;
  ASSERT_TRUE(kvplat::MultiByteToWide(CP_ACP, ZH, w));
  EXPECT_EQ(L"\u4E2D", w);
  // CP_THREAD_ACP follows the ANSI setter, so the same character is now read from its UTF-8 bytes.
  kvplat::SetAnsiCodePage(65001);
  ASSERT_TRUE(kvplat::MultiByteToWide(CP_THREAD_ACP, ZH_UTF8, w));
  EXPECT_EQ(L"\u4E2D", w);
  std::string n;
  ASSERT_TRUE(kvplat::WideToMultiByte(CP_OEMCP, L"\u4E2D", n));
  EXPECT_EQ(ZH, n);  // OEM is still 936
  // The OEM page moves only with its own setter.
  kvplat::SetOemCodePage(65001);
  ASSERT_TRUE(kvplat::WideToMultiByte(CP_OEMCP, L"\u4E2D", n));
  EXPECT_EQ(ZH_UTF8, n);
}

TEST_F(CodePage, WholeTextConversionIsStrict) {
  std::wstring w = L"kept";
  // A failed whole-text call leaves w as it was, while the buffer call below puts U+FFFD in place
  // of the bad byte.
  EXPECT_FALSE(kvplat::MultiByteToWide(936, "a\xD6", w));  // cut-off lead byte
  EXPECT_EQ(L"kept", w);
  EXPECT_FALSE(kvplat::MultiByteToWide(12345, "a", w));  // unknown code page
  std::string n = "kept";
  EXPECT_FALSE(kvplat::WideToMultiByte(936, L"\u0E01", n));  // not in GBK
  EXPECT_EQ("kept", n);
  // The string_view length counts, so an embedded NUL is converted and does not end the text.
  ASSERT_TRUE(kvplat::MultiByteToWide(936, std::string_view("a\0b", 3), w));
  EXPECT_EQ(std::wstring(L"a\0b", 3), w);
  ASSERT_TRUE(kvplat::MultiByteToWide(936, "", w));
  EXPECT_EQ(L"", w);
}

TEST_F(CodePage, MultiByteToWideCharCallingConvention) {
  using kvplat::MultiByteToWideChar;
  // ZH WEN is four bytes and two characters; a length of -1 also counts the terminating NUL, which
  // makes three.
  EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, ZH WEN, -1, nullptr, 0));  // counts the NUL
  // An explicit length of 4 stops before the NUL, so no terminator is counted; 2 bytes give one
  // character.
  EXPECT_EQ(2, MultiByteToWideChar(CP_ACP, 0, ZH WEN, 4, nullptr, 0));
  EXPECT_EQ(1, MultiByteToWideChar(CP_ACP, 0, ZH WEN, 2, nullptr, 0));
  wchar_t buf[4] = {L'#', L'#', L'#', L'#'};
  // A buffer too small gives 0 and writes nothing, so buf[0] is still '#'.
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, ZH WEN, -1, buf, 2));  // too small
  EXPECT_EQ(L'#', buf[0]);
  EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, ZH WEN, -1, buf, 3));
  EXPECT_STREQ(L"\u4E2D\u6587", buf);
  // A capacity of exactly 3 holds both characters and the NUL, and buf[3] shows that nothing is
  // written past the capacity.
  EXPECT_EQ(L'#', buf[3]);
  // Bad bytes: U+FFFD, or failure when asked to.
  EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "a\xD6", -1, buf, 4));
  EXPECT_STREQ(L"a\uFFFD", buf);
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\xD6", -1, buf, 4));
  // A null source, a length of 0 or below -1, a null buffer with a nonzero capacity, and an
  // unknown code page each give 0.
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, nullptr, -1, buf, 4));
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "a", 0, buf, 4));
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "a", -2, buf, 4));
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "a", -1, nullptr, 4));
  EXPECT_EQ(0, MultiByteToWideChar(12345, 0, "a", -1, buf, 4));
}

TEST_F(CodePage, WideCharToMultiByteUsesTheDefaultCharacter) {
  using kvplat::WideCharToMultiByte;
  char buf[8] = "#######";
  bool used = true;
  // Two GBK characters take four bytes, plus one for the NUL; the report is false because every
  // character maps.
  EXPECT_EQ(5, WideCharToMultiByte(CP_OEMCP, 0, L"\u4E2D\u6587", -1, nullptr, 0, nullptr, &used));
  EXPECT_FALSE(used);
  // A capacity of 4 leaves no room for the NUL, so the call fails before writing.
  EXPECT_EQ(0, WideCharToMultiByte(CP_OEMCP, 0, L"\u4E2D\u6587", -1, buf, 4, nullptr, nullptr));
  EXPECT_EQ('#', buf[0]);
  EXPECT_EQ(5, WideCharToMultiByte(CP_OEMCP, 0, L"\u4E2D\u6587", -1, buf, 5, nullptr, nullptr));
  EXPECT_STREQ(ZH WEN, buf);
  // U+0E01 has no GBK form, so '?' stands in when no default is given, and used is set.
  EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, L"a\u0E01b", -1, buf, 8, nullptr, &used));
  EXPECT_STREQ("a?b", buf);
  EXPECT_TRUE(used);
  EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, L"a\u0E01b", -1, buf, 8, "*", nullptr));
  EXPECT_STREQ("a*b", buf);
  // The strict flag turns the unmappable character into a failure.
  EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, L"a\u0E01b", -1, buf, 8, nullptr, nullptr));
  EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, nullptr, -1, buf, 8, nullptr, nullptr));
  // Vietnamese writes U+1EA0 as 'A' and a combining dot: a character may take two bytes even
  // in a code page of single bytes, and a buffer that holds them is enough.
  EXPECT_EQ(3, WideCharToMultiByte(1258, 0, L"\u1EA0", -1, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(3, WideCharToMultiByte(1258, 0, L"\u1EA0", -1, buf, 3, nullptr, nullptr));
  EXPECT_EQ('A', buf[0]);
}

TEST_F(CodePage, FileSystemNamesAreUtf8) {
  // ANSI names become UTF-8 for the file system, and UTF-8 names come back as ANSI.
  EXPECT_EQ("/tmp/" ZH_UTF8 ".txt", kvplat::AnsiToFsName("/tmp/" ZH ".txt"));
  EXPECT_EQ("/tmp/" ZH ".txt", kvplat::FsNameToAnsi("/tmp/" ZH_UTF8 ".txt"));
  EXPECT_EQ("plain/ascii", kvplat::AnsiToFsName("plain/ascii"));
  // What does not convert is kept as it is.
  EXPECT_EQ("a\xD6", kvplat::AnsiToFsName("a\xD6"));
  EXPECT_EQ("\xE0\xB8\x81", kvplat::FsNameToAnsi("\xE0\xB8\x81"));  // Thai, not in GBK
  EXPECT_EQ("\xFF", kvplat::FsNameToAnsi("\xFF"));
  // Under 65001 the two encodings are the same, so both directions return their input.
  kvplat::SetAnsiCodePage(65001);
  EXPECT_EQ(ZH_UTF8, kvplat::AnsiToFsName(ZH_UTF8));
  EXPECT_EQ(ZH_UTF8, kvplat::FsNameToAnsi(ZH_UTF8));
}

TEST_F(CodePage, ThreadsConvertIndependently) {
  std::vector<std::thread> threads;
  // Each thread counts only its own failures, so the threads never write to a shared counter.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        std::wstring w;
        std::string n;
        if (!kvplat::MultiByteToWide(936, ZH WEN "abc", w) || w != L"\u4E2D\u6587abc" ||
            !kvplat::WideToMultiByte(65001, w, n) ||
            n != ZH_UTF8
                "\xE6\x96\x87"
                "abc")
          ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(0, f);
}

}  // namespace
