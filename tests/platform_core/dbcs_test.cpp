#include <gtest/gtest.h>
#include <kvplat/dbcs.h>

#include <string>

namespace {

TEST(DbcsCharWidth, HighByteWithAnyNonNulTrailIsOneCharacter) {
  struct Case {
    std::string text;
    size_t at;
    size_t width;
  } const kCases[] = {
      {"a", 0, 1},
      {"\xD6\xD0", 0, 2},  // GBK 中
      {"\x95\x5C", 0, 2},  // trail byte '\\' belongs to the pair
      {"\x81"
       "a",
       0, 2},                             // trail byte an ASCII letter
      {"\xD6", 0, 1},                     // high byte at the end
      {std::string("\xD6\0b", 3), 0, 1},  // high byte before a NUL
      {"a\xD6\xD0", 1, 2},
      {"\xD6\xD0", 1, 1},  // no look behind: callers walk from the start of the text
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " at " + std::to_string(c.at));
    EXPECT_EQ(c.width, kvplat::DbcsCharWidth(std::string_view(c.text), c.at));
    if (c.text.find('\0') == std::string::npos) {
      EXPECT_EQ(c.width, kvplat::DbcsCharWidth(c.text.c_str() + c.at));
    }
  }
}

}  // namespace
