#include <gtest/gtest.h>
#include <kvlib/string.h>

#include "gbk.h"

namespace {

using KvLib::KStringList;
using KvLib::KWStringList;
using KvLib::String::KSplit;

struct NarrowCase {
  const char* text;
  const char* seps;
  KStringList expected;
};

TEST(KSplit, NarrowTextSplitsAtSingleByteAndWholeDoubleByteSeparators) {
  const NarrowCase cases[] = {
      // Empty segments are kept, except after a separator at the very end.
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {",", ",", {""}},
      {",a", ",", {"", "a"}},
      {"a,", ",", {"a"}},
      {"", ",", {}},
      // Empty separator set: the whole text.
      {"abc", "", {"abc"}},
      {"", "", {}},
      // Every byte of the separator string is a separator on its own.
      {"a\\b/c", "\\/", {"a", "b", "c"}},
      {"a\\/b", "/\\", {"a", "", "b"}},
      // A high-bit separator on a trail byte does not split...
      {ZH "a", "\xD0", {ZH "a"}},
      // ...unless it ends the text (then it is a single-byte character).
      {ZH, "\xD0", {"\xD6"}},
      // At the start of a character it splits and the whole character is consumed.
      {ZH WEN "x", "\xCE", {ZH, "x"}},
      {ZH WEN, "\xCE", {ZH}},
      {"a" WEN "b" WEN "c", WEN, {"a", "b", "c"}},
      // An ASCII separator splits even as the trail byte of a double-byte character.
      {"\x95\x5Cx\\y", "\\", {"\x95", "x", "y"}},
      // Three high bytes before the find: odd, so the find is a trail byte and void.
      {"\xB0\xB1\xB2\xB3z", "\xB3", {"\xB0\xB1\xB2\xB3z"}},
      // Two high bytes before: the find starts a character.
      {"\xB0\xB1\xB3z|", "\xB3", {"\xB0\xB1", "|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "text=\"" << c.text << "\" seps=\"" << c.seps << "\"");
    KStringList out{"old", "entries"};
    EXPECT_EQ(c.expected.size(), KSplit(c.text, c.seps, out));
    EXPECT_EQ(c.expected, out);
  }
}

TEST(KSplit, WideTextSplitsAtEachSeparatorCharacter) {
  struct Case {
    const wchar_t* text;
    const wchar_t* seps;
    KWStringList expected;
  } const cases[] = {
      {L"a,b,,c", L",", {L"a", L"b", L"", L"c"}},
      {L",", L",", {L""}},
      {L"a,", L",", {L"a"}},
      {L"", L",", {}},
      {L"abc", L"", {L"abc"}},
      {L"a\\b/c", L"/\\", {L"a", L"b", L"c"}},
      {L"\u4E2D\u6587\u4E2D", L"\u6587", {L"\u4E2D", L"\u4E2D"}},
  };
  for (const auto& c : cases) {
    KWStringList out{L"old"};
    EXPECT_EQ(c.expected.size(), KSplit(c.text, c.seps, out));
    EXPECT_EQ(c.expected, out);
  }
}

TEST(KSplit, KeepsEmbeddedNulBytesInsideSegments) {
  KStringList out;
  std::string text("a\0b,c", 5);
  EXPECT_EQ(2u, KSplit(text, ",", out));
  EXPECT_EQ(std::string("a\0b", 3), out[0]);
}

}  // namespace
