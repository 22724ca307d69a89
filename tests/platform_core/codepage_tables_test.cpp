// The buffer conversions answered by the code-page tables against the same calls answered by iconv:
// same result, same bytes, same default-character report, whatever the text and the capacity.
#include <gtest/gtest.h>
#include <kvplat/codepage.h>
#include <kvplat/win32types.h>

#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "codepage_routes.h"

namespace {

using kvplat::core_internal::HasConversionTables;
using kvplat::core_internal::SetConversionTablesEnabled;

using codepage_routes::BothRoutes;
using codepage_routes::Outcome;
using codepage_routes::ToNarrow;
using codepage_routes::ToWide;

void ExpectSame(const Outcome& iconvRoute, const Outcome& tableRoute, bool strict) {
  EXPECT_EQ(iconvRoute.result, tableRoute.result);
  EXPECT_EQ(iconvRoute.usedDefault, tableRoute.usedDefault);
  if (codepage_routes::BufferCounts(iconvRoute, strict)) {
    EXPECT_EQ(iconvRoute.buffer, tableRoute.buffer);
  }
}

class CodePageTables : public testing::Test {
 protected:
  void SetUp() override {
    kvplat::SetAnsiCodePage(936);
    kvplat::SetOemCodePage(936);
  }
  void TearDown() override { SetConversionTablesEnabled(true); }
};

// The code pages of one or two bytes a character; each must get its tables.
constexpr unsigned kTablePages[] = {936, 950, 1250, 1251, 1252, 1253, 1254, 1256, 1257, 20127, 28591, 10000};

TEST_F(CodePageTables, CodePagesOfOneOrTwoBytesGetTablesAndOthersKeepIconv) {
  for (unsigned cp : kTablePages) EXPECT_TRUE(HasConversionTables(cp)) << cp;
  EXPECT_TRUE(HasConversionTables(CP_ACP));
  for (unsigned cp : {65001u, 54936u, 1255u, 1258u, 12345u}) EXPECT_FALSE(HasConversionTables(cp)) << cp;
  SetConversionTablesEnabled(false);
  EXPECT_FALSE(HasConversionTables(936));
}

// The first conversions in a code page may come from several threads at once: its tables are made
// once, and every thread gets iconv's answer.
TEST_F(CodePageTables, ThreadsThatMakeTheTablesTogetherAgree) {
  const std::wstring text = L"\u011Fabc\u4E2D";  // in code page 1254: one byte, ASCII, none
  const std::string big5 =                       // in Big5: a character, ASCII, a byte that starts none
      "\xD6\xD0"
      "abc\x80";
  SetConversionTablesEnabled(false);
  Outcome narrow = ToNarrow(1254, 0, text, -1, 16);
  Outcome wide = ToWide(950, 0, big5, -1, 16);
  SetConversionTablesEnabled(true);
  std::latch start(4);
  std::vector<int> disagreements(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < 100; ++i) {
        Outcome n = ToNarrow(1254, 0, text, -1, 16);
        Outcome w = ToWide(950, 0, big5, -1, 16);
        if (n.buffer != narrow.buffer || n.result != narrow.result || w.buffer != wide.buffer)
          ++disagreements[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int d : disagreements) EXPECT_EQ(0, d);
  EXPECT_TRUE(HasConversionTables(1254));
}

TEST_F(CodePageTables, EveryBmpCodePointAloneGivesTheSameBytes) {
  for (unsigned cp : {936u, 950u, 1252u}) {
    for (unsigned c = 1; c <= 0xFFFF; ++c) {
      std::wstring text(1, static_cast<wchar_t>(c));
      auto [iconvRoute, tableRoute] = BothRoutes([&] { return ToNarrow(cp, 0, text, -1, 3); });
      if (iconvRoute.buffer != tableRoute.buffer || iconvRoute.result != tableRoute.result ||
          iconvRoute.usedDefault != tableRoute.usedDefault)
        ADD_FAILURE() << "code page " << cp << ", U+" << std::hex << c;
    }
  }
}

TEST_F(CodePageTables, TheWholeBmpInOneTextGivesTheSameBytes) {
  std::wstring bmp;  // without surrogates, which send a whole text to iconv
  for (unsigned c = 1; c <= 0xFFFF; ++c)
    if (c < 0xD800 || c > 0xDFFF) bmp += static_cast<wchar_t>(c);
  int n = static_cast<int>(bmp.size());
  for (unsigned cp : kTablePages) {
    SCOPED_TRACE(cp);
    for (int srcLen : {-1, n}) {
      auto [need, unused] = BothRoutes([&] { return ToNarrow(cp, 0, bmp, srcLen, 0); });
      ExpectSame(need, unused, false);
      for (int dstLen : {need.result - 1, need.result, 2 * n + 1}) {
        auto [iconvRoute, tableRoute] = BothRoutes([&] { return ToNarrow(cp, 0, bmp, srcLen, dstLen, "*"); });
        ExpectSame(iconvRoute, tableRoute, false);
      }
      auto [iconvStrict, tableStrict] =
          BothRoutes([&] { return ToNarrow(cp, WC_ERR_INVALID_CHARS, bmp, srcLen, 2 * n + 1); });
      ExpectSame(iconvStrict, tableStrict, true);
    }
  }
}

TEST_F(CodePageTables, EveryByteAndEveryPairReadsTheSame) {
  for (unsigned cp : {936u, 950u, 1252u}) {
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned t = 0; t < 256; ++t) {
        std::string pair{static_cast<char>(b), static_cast<char>(t)};
        for (unsigned flags : {0u, MB_ERR_INVALID_CHARS}) {
          for (int srcLen : {1, 2}) {
            if (srcLen == 1 && t != 0) continue;  // a byte alone, or a lead cut off by the end
            auto [iconvRoute, tableRoute] = BothRoutes([&] { return ToWide(cp, flags, pair, srcLen, 3); });
            if (iconvRoute.buffer != tableRoute.buffer || iconvRoute.result != tableRoute.result)
              ADD_FAILURE() << "code page " << cp << std::hex << ", bytes " << b << " " << t << ", flags "
                            << flags;
          }
        }
      }
    }
  }
}

// Malformed and unmappable input at every capacity from none to more than the longest result.
TEST_F(CodePageTables, MalformedTextsAtEveryCapacity) {
  const std::wstring wideTexts[] = {
      L"a\u4E2D\u6587b",          // plain
      std::wstring(L"a\xD800z"),  // lone high surrogate
      std::wstring(L"\xDC00"),    // lone low surrogate
      L"a\u0E01b\u4E2D",          // Thai: not in GBK
      L"\U0001F600x",             // beyond the BMP
      std::wstring(L"ab\0c\u4E2D", 5),
      L"abcdefgh\u4E2D\u0E01ijklmnop",  // groups of four around an unmappable one
  };
  for (const std::wstring& text : wideTexts) {
    int n = static_cast<int>(text.size());
    for (int srcLen : {-1, n}) {
      for (unsigned flags : {0u, WC_ERR_INVALID_CHARS}) {
        for (const char* def : {static_cast<const char*>(nullptr), "*"}) {
          for (int dstLen = 0; dstLen <= 2 * n + 3; ++dstLen) {
            SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(text) << ", srcLen "
                                            << srcLen << ", flags " << flags << ", capacity " << dstLen);
            auto [iconvRoute, tableRoute] =
                BothRoutes([&] { return ToNarrow(936, flags, text, srcLen, dstLen, def); });
            ExpectSame(iconvRoute, tableRoute, flags != 0);
          }
        }
      }
    }
  }
  const std::string narrowTexts[] = {
      "a\xD6",                   // lead byte cut off by the terminator
      "\xD6\xD0\xCE",            // and by the end of an explicit length
      "\x81\x20x",               // a lead before a byte that is no trail
      "\x80\xFF\xD6\xD0",        // bytes that start no character
      "abcdefgh\xD6\xD0ijklmn",  // an ASCII run longer than eight bytes
      std::string("a\0b\xD6\xD0", 5),
  };
  for (const std::string& text : narrowTexts) {
    int n = static_cast<int>(text.size());
    for (int srcLen : {-1, n}) {
      for (unsigned flags : {0u, MB_ERR_INVALID_CHARS}) {
        for (int dstLen = 0; dstLen <= n + 2; ++dstLen) {
          SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(text) << ", srcLen " << srcLen
                                          << ", flags " << flags << ", capacity " << dstLen);
          auto [iconvRoute, tableRoute] =
              BothRoutes([&] { return ToWide(936, flags, text, srcLen, dstLen); });
          ExpectSame(iconvRoute, tableRoute, flags != 0);
        }
      }
    }
  }
}

// Texts mixed at random from ASCII, GBK characters, unmappable ones, surrogates and characters
// beyond the BMP (and bytes of every kind the other way), at the capacities that decide the route.
TEST_F(CodePageTables, RandomTextsAtTheDecidingCapacities) {
  std::mt19937 rng(20);
  const wchar_t wideAlphabet[] = {L'a',
                                  L'b',
                                  L' ',
                                  L'\u4E2D',
                                  L'\u6587',
                                  L'\u00E9',
                                  L'\u20AC',
                                  L'\u0E01',
                                  static_cast<wchar_t>(0xD800),
                                  static_cast<wchar_t>(0x1F600),
                                  L'\u00FF'};
  const char narrowAlphabet[] = {'a', 'b', ' ', '\xD6', '\xD0', '\x81', '\x40', '\x80', '\xFF', '\x7F'};
  for (int round = 0; round < 400; ++round) {
    size_t length = rng() % 40;
    bool rare = round % 4 == 0;  // else only ASCII and GBK characters
    std::wstring wide;
    std::string narrow;
    for (size_t i = 0; i < length; ++i) {
      wide += wideAlphabet[rng() % (rare ? std::size(wideAlphabet) : 5)];
      narrow += narrowAlphabet[rng() % (rare ? std::size(narrowAlphabet) : 5)];
    }
    int n = static_cast<int>(length) + 1;
    auto [need, needOnTables] = BothRoutes([&] { return ToNarrow(936, 0, wide, -1, 0); });
    ExpectSame(need, needOnTables, false);
    for (int dstLen : {need.result - 1, need.result, need.result + 1, 2 * n - 2, 2 * n - 1, 2 * n}) {
      if (dstLen < 0) continue;
      SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(wide) << ", capacity " << dstLen);
      auto [iconvRoute, tableRoute] = BothRoutes([&] { return ToNarrow(936, 0, wide, -1, dstLen); });
      ExpectSame(iconvRoute, tableRoute, false);
    }
    auto [units, unitsOnTables] = BothRoutes([&] { return ToWide(936, 0, narrow, -1, 0); });
    ExpectSame(units, unitsOnTables, false);
    for (int dstLen : {units.result - 1, units.result, n - 1, n}) {
      if (dstLen < 0) continue;
      SCOPED_TRACE(testing::Message()
                   << "text " << testing::PrintToString(narrow) << ", capacity " << dstLen);
      auto [iconvRoute, tableRoute] = BothRoutes([&] { return ToWide(936, 0, narrow, -1, dstLen); });
      ExpectSame(iconvRoute, tableRoute, false);
    }
  }
}

}  // namespace
