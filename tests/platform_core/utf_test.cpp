/*
 * Tests the UTF-8 decoders to wchar_t and to UTF-16 and the encoder from wide text back to UTF-8.
 * Strict calls refuse malformed input and leave their output as it was, while Malformed::kReplace
 * turns each bad byte or bad code point into U+FFFD and carries on. The code points at each
 * boundary of encoded length, and a surrogate pair in UTF-16, are also checked.
 */
#include <gtest/gtest.h>
#include <kvplat/utf.h>

#include <string>

namespace {

// Sequences every caller must refuse: not the shortest form, surrogates, beyond U+10FFFF, cut
// short, stray continuation bytes and bytes that never start a sequence.
const char* const kMalformed[] = {
    "\xC0\xAF",          // '/' in two bytes
    "\xE0\x80\xAF",      // '/' in three bytes
    "\xF0\x80\x80\xAF",  // '/' in four bytes
    "\xC1\xBF",
    "\xED\xA0\x80",      // U+D800
    "\xED\xBF\xBF",      // U+DFFF
    "\xF4\x90\x80\x80",  // U+110000
    "\xE4\xB8",          // 中 cut short
    "\x80",
    "\xBF",
    "\xF8\x88\x80\x80\x80",
    "\xFF",
    "a\xE4-",
};

TEST(Utf8Decode, RefusesEveryMalformedSequence) {
  for (const char* bad : kMalformed) {
    SCOPED_TRACE(testing::PrintToString(std::string(bad)));
    std::wstring w = L"kept";
    std::u16string u = u"kept";
    EXPECT_FALSE(kvplat::Utf8ToWide(bad, w));
    EXPECT_FALSE(kvplat::Utf8ToUtf16(bad, u));
    EXPECT_EQ(L"kept", w);
    EXPECT_EQ(u"kept", u);
  }
}

// There is one U+FFFD per bad byte, not per sequence: the two-byte overlong form and the cut-short
// pair give two each, and the encoded surrogate gives three.
TEST(Utf8Decode, ReplacingTurnsEachBadByteIntoOneReplacementCharacter) {
  std::wstring w;
  ASSERT_TRUE(
      kvplat::Utf8ToWide("a\xC0\xAF"
                         "b\xE4\xB8",
                         w, kvplat::Malformed::kReplace));
  EXPECT_EQ(
      L"a\xFFFD\xFFFD"
      L"b\xFFFD\xFFFD",
      w);
  ASSERT_TRUE(kvplat::Utf8ToWide("\xED\xA0\x80", w, kvplat::Malformed::kReplace));
  EXPECT_EQ(L"\xFFFD\xFFFD\xFFFD", w);
}

TEST(Utf8Decode, DecodesBoundariesOfEachLength) {
  std::wstring w;
  ASSERT_TRUE(
      kvplat::Utf8ToWide("\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", w));
  EXPECT_EQ(
      (std::wstring{L'\x7F', L'\x80', L'\x7FF', L'\x800', L'\xFFFF', wchar_t(0x10000), wchar_t(0x10FFFF)}),
      w);
  std::u16string u;
  ASSERT_TRUE(kvplat::Utf8ToUtf16("\xE4\xB8\xAD\xF0\x9F\x98\x80", u));
  EXPECT_EQ(u"\u4E2D\U0001F600", u);
  // The emoji lies beyond U+FFFF, so UTF-16 needs two units for it, which makes three in all.
  EXPECT_EQ(3u, u.size());  // a surrogate pair for the emoji
}

TEST(WideToUtf8, RoundTripsCharactersAndRefusesNonCharacters) {
  std::wstring all = {L'a', L'\x4E2D', wchar_t(0x1F600), wchar_t(0x10FFFF)};
  std::string s;
  ASSERT_TRUE(kvplat::WideToUtf8(all, s));
  EXPECT_EQ("a\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", s);
  std::wstring back;
  ASSERT_TRUE(kvplat::Utf8ToWide(s, back));
  EXPECT_EQ(all, back);
  // Strict encoding leaves out untouched, while replacing writes one U+FFFD (EF BF BD) for the bad
  // unit and keeps the characters around it.
  for (wchar_t bad : {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0x110000)}) {
    std::string out = "kept";
    EXPECT_FALSE(kvplat::WideToUtf8(std::wstring(L"a") + bad, out));
    EXPECT_EQ("kept", out);
    ASSERT_TRUE(kvplat::WideToUtf8(std::wstring(L"a") + bad + L"b", out, kvplat::Malformed::kReplace));
    EXPECT_EQ(
        "a\xEF\xBF\xBD"
        "b",
        out);
  }
}

}  // namespace
