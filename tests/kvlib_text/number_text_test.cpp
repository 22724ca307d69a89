/*
 * Tests the in-place trimming of number text and the checks on variable names, each in narrow GBK
 * and wide forms. Trimming drops trailing zeros after the last point, and then a point left at the
 * end, returning its argument. A valid name starts with an ASCII letter, an underscore or an
 * ideograph, and then allows word characters, blanks and ideographs.
 */
#include <gtest/gtest.h>
#include <kvlib/number_text.h>

#include <cstring>
#include <string>
#include <vector>

#include "gbk.h"

namespace {

TEST(KStrFormatNum, TrimsZerosAfterTheLastPoint) {
  struct Case {
    const char* in;
    const char* expected;
  } const cases[] = {
      {"1.500", "1.5"},    {"2.000", "2"}, {"3.", "3"}, {"100.0", "100"},    {"1.05", "1.05"}, {"10", "10"},
      {"1.0e10", "1.0e1"}, {".0", ""},     {"", ""},    {"1.2.30", "1.2.3"}, {"0.0", "0"},
  };
  // Each case runs on a narrow copy and a wide copy, both edited in place. For "1.0e10" the last
  // point is at index 1, so only the final zero goes, giving "1.0e1". For ".0" the zero and then
  // the bare point go, leaving an empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::vector<char> a(c.in, c.in + std::strlen(c.in) + 1);
    EXPECT_EQ(a.data(), KStrFormatNumA(a.data()));
    EXPECT_STREQ(c.expected, a.data());
    std::wstring w(c.in, c.in + std::strlen(c.in));
    std::wstring we(c.expected, c.expected + std::strlen(c.expected));
    EXPECT_EQ(w.data(), KStrFormatNumW(w.data()));
    EXPECT_EQ(we, std::wstring(w.c_str()));
  }
  EXPECT_EQ(nullptr, KStrFormatNumA(nullptr));
  EXPECT_EQ(nullptr, KStrFormatNumW(nullptr));
}

TEST(KVariableVerifyFirstChar, AcceptsLettersUnderscoreAndIdeographs) {
  struct Case {
    const char* text;
    bool expected;
    int advance;
  } const cases[] = {
      {"_x", true, 1},    {"x", true, 1},    {"1x", false, 1},
      {" x", false, 1},   {ZH "x", true, 2}, {"\xA3\xC1", false, 2},  // full-width A is no ideograph
      {"\xD6", false, 1}, {"", false, 0},
  };
  // next moves past the first character: one byte for ASCII or a lone high byte, two for a
  // double-byte character, and none for empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* next = nullptr;
    EXPECT_EQ(c.expected, KVariableVerifyFirstCharA(c.text, &next));
    EXPECT_EQ(c.text + c.advance, next);
  }
  EXPECT_FALSE(KVariableVerifyFirstCharA(nullptr, nullptr));

  const wchar_t* next = nullptr;
  const wchar_t* w = L"\u4e2dx";
  EXPECT_TRUE(KVariableVerifyFirstCharW(w, &next));
  EXPECT_EQ(w + 1, next);
  EXPECT_FALSE(KVariableVerifyFirstCharW(L"\u00e9", nullptr));  // only ASCII letters count
  // The accepted ideograph range ends at U+9FA5, so U+9FA6 is refused.
  EXPECT_TRUE(KVariableVerifyFirstCharW(L"\u9fa5", nullptr));
  EXPECT_FALSE(KVariableVerifyFirstCharW(L"\u9fa6", nullptr));
  EXPECT_FALSE(KVariableVerifyFirstCharW(L"\U00014e00", nullptr));
  EXPECT_FALSE(KVariableVerifyFirstCharW(nullptr, nullptr));
}

TEST(KVariableVerify, ChecksTheWholeName) {
  struct Case {
    const char* narrow;
    const wchar_t* wide;
    bool expected;
  } const cases[] = {
      {ZH WEN "_1", L"\u4e2d\u6587_1", true},
      {"a", L"a", true},
      {"_", L"_", true},
      {"x1 y_2", L"x1 y_2", true},  // blanks are admitted after the first character
      {"a" ZH, L"a\u4e2d", true},
      {"a-b", L"a-b", false},
      {"1a", L"1a", false},
      {"", L"", false},
      {"a"
       "\xA3\xA1",
       L"a\uff01", false},  // full-width '!'
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.narrow);
    EXPECT_EQ(c.expected, KVariableVerifyA(c.narrow));
    EXPECT_EQ(c.expected, KVariableVerifyW(c.wide));
  }
  // Narrow text uses GBK lead bytes, so a lone high byte at the end is no character. Wide text
  // takes Latin letters such as U+00D6 as word characters after the first, even though a first
  // character must be ASCII.
  EXPECT_FALSE(KVariableVerifyA("a\xD6"));    // a lone high byte before the end
  EXPECT_TRUE(KVariableVerifyW(L"a\u00d6"));  // wide word characters are Unicode's
  EXPECT_FALSE(KVariableVerifyA(nullptr));
  EXPECT_FALSE(KVariableVerifyW(nullptr));
}

}  // namespace
