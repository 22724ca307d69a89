// CString and CStringArray: substrings, searches that respect two-byte characters, trimming.
#include <kvplat/afx.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// "\xB1\x5C" is one GBK character whose second byte is '\'.
constexpr const char* kTrailBackslash = "a\xB1\x5C\\b";

TEST(CString, Substrings) {
  CString s("abcdef");
  struct Case {
    CString got;
    const char* want;
  };
  // Each case pairs a result with its expected text, and counts or starts out of range are clamped
  // rather than rejected. For example, Mid(-3, 2) starts at 0 and still takes two bytes, giving
  // "ab". Mid(2, 99) stops at the end, giving "cdef". A start past the end or a negative count
  // gives empty text.
  const Case cases[] = {
      {s.Left(2), "ab"},    {s.Left(-1), ""},        {s.Left(99), "abcdef"}, {s.Mid(4), "ef"},
      {s.Mid(-3, 2), "ab"}, {s.Mid(2, 99), "cdef"},  {s.Mid(9), ""},         {s.Mid(1, -2), ""},
      {s.Right(2), "ef"},   {s.Right(99), "abcdef"}, {s.Right(-1), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.want, c.got.GetString());
}

TEST(CString, SearchesSkipTheSecondByteOfACharacter) {
  // The bytes are 'a' at 0, the two-byte character at 1 and 2, a real backslash at 3 and 'b' at 4.
  // Byte 2 has the backslash value but is never matched, because searches step over whole
  // characters.
  CString s(kTrailBackslash);
  EXPECT_EQ(3, s.Find('\\'));
  EXPECT_EQ(3, s.ReverseFind('\\'));
  EXPECT_EQ(3, s.Find("\\b"));
  // Starting at index 4 is past the only real backslash, so nothing is found.
  EXPECT_EQ(-1, s.Find('\\', 4));
  // A lead byte on its own still matches, because index 1 is where a character begins.
  EXPECT_EQ(1, s.Find("\xB1"));
}

TEST(CString, FindEdges) {
  CString s("a,b,c");
  EXPECT_EQ(1, s.Find(','));
  EXPECT_EQ(3, s.Find(',', 2));
  EXPECT_EQ(-1, s.Find(',', 9));
  // Empty text is found at the start position itself, and position 5 (the length) is still
  // allowed. Position 6 is past the end, so it gives -1.
  EXPECT_EQ(0, s.Find(""));
  EXPECT_EQ(5, s.Find("", 5));
  EXPECT_EQ(-1, s.Find("", 6));
  EXPECT_EQ(-1, s.Find("c,"));
  EXPECT_EQ(1, s.FindOneOf(",;"));
  EXPECT_EQ(-1, CString().Find(','));
}

TEST(CString, EditsRespectTwoByteCharacters) {
  CString s(kTrailBackslash);
  EXPECT_EQ(1, s.Replace('\\', '/'));
  EXPECT_STREQ("a\xB1\x5C/b", s.GetString());
  CString r(kTrailBackslash);
  EXPECT_EQ(1, r.Remove('\\'));
  EXPECT_STREQ(
      "a\xB1\x5C"
      "b",
      r.GetString());
  // The bytes are a real backslash, then a two-byte character ending in the backslash value.
  // TrimRight leaves the string alone because that trailing byte belongs to the character.
  // TrimLeft strips only the real backslash at the front.
  CString t("\\\xB1\x5C");
  t.TrimRight('\\');
  EXPECT_STREQ("\\\xB1\x5C", t.GetString());
  t.TrimLeft('\\');
  EXPECT_STREQ("\xB1\x5C", t.GetString());
  // The trail byte 0x41 has the value of 'A', but neither case change alters it. Only the
  // single-byte 'x' and 'y' change.
  CString u("x\xB1\x41y");
  u.MakeLower();
  EXPECT_STREQ("x\xB1\x41y", u.GetString());
  u.MakeUpper();
  EXPECT_STREQ("X\xB1\x41Y", u.GetString());
  // Reversing keeps the two bytes of a character in their order and reverses only whole
  // characters.
  CString v(
      "a\xB1\x5C"
      "b");
  v.MakeReverse();
  EXPECT_STREQ(
      "b\xB1\x5C"
      "a",
      v.GetString());
}

TEST(CString, TrimFormatAndCompare) {
  CString s(" \t x y \r\n");
  // With no argument, Trim removes spaces, tabs, carriage returns and line feeds from both ends.
  s.Trim();
  EXPECT_STREQ("x y", s.GetString());
  CString p("--x--");
  EXPECT_STREQ("x", p.Trim('-').GetString());
  CString f;
  f.Format("%d-%s-%.2f", 7, "z", 1.5);
  EXPECT_STREQ("7-z-1.50", f.GetString());
  f.AppendFormat("%c", '!');
  EXPECT_STREQ("7-z-1.50!", f.GetString());
  EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
  EXPECT_LT(CString("a").Compare("\xB1"), 0);  // bytes compare unsigned
  EXPECT_TRUE("abc" == CString("abc"));
  // The string form of Replace returns the number of matches replaced: two dots give 2.
  EXPECT_EQ(2, CString("a.b.c").Replace(".", "::"));
}

TEST(CString, BuffersAndTokens) {
  CString s;
  // GetBuffer(10) leaves room for 10 characters plus a terminator, hence the 11 passed to
  // snprintf. ReleaseBuffer with no length then measures up to the terminator.
  char* p = s.GetBuffer(10);
  snprintf(p, 11, "%s", "hello");
  s.ReleaseBuffer();
  EXPECT_EQ(5, s.GetLength());
  s.GetBuffer(10);
  s.ReleaseBuffer(2);
  EXPECT_STREQ("he", s.GetString());
  // Index 2 equals the length after ReleaseBuffer(2), so it is out of range.
  EXPECT_THROW(s.GetAt(2), std::out_of_range);

  // Tokenize skips leading and repeated separators, so ",a,,b" yields "a" then "b". The call after
  // the last token returns empty text and sets pos to -1.
  CString t(",a,,b");
  int pos = 0;
  EXPECT_STREQ("a", t.Tokenize(",", pos).GetString());
  EXPECT_STREQ("b", t.Tokenize(",", pos).GetString());
  EXPECT_STREQ("", t.Tokenize(",", pos).GetString());
  EXPECT_EQ(-1, pos);
}

TEST(CString, WideTextGoesThroughTheAnsiCodePage) {
  CString s(L"\u4E2D\u6587x");
  EXPECT_STREQ("\xD6\xD0\xCE\xC4x", s.GetString());
  // AllocSysString converts back to wide text, and the BSTR it returns must be released with
  // SysFreeString.
  BSTR b = s.AllocSysString();
  ASSERT_NE(nullptr, b);
  EXPECT_STREQ(L"\u4E2D\u6587x", b);
  SysFreeString(b);
}

TEST(CStringArray, AddInsertRemove) {
  CStringArray a;
  // Add returns the index the new element got.
  EXPECT_EQ(0, a.Add("x"));
  EXPECT_EQ(1, a.Add("z"));
  a.InsertAt(1, "y");
  ASSERT_EQ(3, a.GetSize());
  EXPECT_STREQ("y", a[1].GetString());
  a.RemoveAt(0);
  EXPECT_STREQ("y", a.GetAt(0).GetString());
  EXPECT_THROW(a.GetAt(2), std::out_of_range);
  EXPECT_THROW(a.GetAt(-1), std::out_of_range);
  // After RemoveAt(0) only indices 0 and 1 exist, so removing two elements from index 1 reaches
  // past the end.
  EXPECT_THROW(a.RemoveAt(1, 2), std::out_of_range);
  // Appending the array to itself doubles it from 2 to 4.
  a.Append(a);
  EXPECT_EQ(4, a.GetSize());
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
}

}  // namespace
