// What the input box's edit field accepts, and the program's string-resource table.
#include "edit_style.h"

#include <gtest/gtest.h>

#include "kvlib/ui.h"

namespace {

TEST(EditStyle, FiltersTypedText) {
  struct Case {
    DWORD style;
    const char* in;
    const char* out;
  } cases[] = {
      {0, "a1 中", "a1 中"},
      {ES_NUMBER, "a1b2 3", "123"},
      {ES_NUMBER, "中文", ""},
      {ES_UPPERCASE, "abc中é", "ABC中É"},
      {ES_LOWERCASE, "ABC中É", "abc中é"},
      {ES_NUMBER | ES_UPPERCASE, "x9", "9"},
      {ES_PASSWORD | ES_READONLY, "Ab", "Ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(kvlib::ui_internal::FilterEditInput(c.style, c.in), c.out) << c.in;
}

TEST(StringResources, LoadCopiesWholeCharactersAndSetNullRemoves) {
  HMODULE mod = reinterpret_cast<HMODULE>(0x4321);
  KSetStringResource(mod, 7, "\xD6\xD0\xCE\xC4");  // two GBK characters
  char buf[8] = "xxxxxxx";
  EXPECT_EQ(KLoadString(mod, 7, buf, 5), 4);
  EXPECT_STREQ(buf, "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(KLoadString(mod, 7, buf, 4), 2);  // the second character does not fit whole
  EXPECT_STREQ(buf, "\xD6\xD0");
  EXPECT_EQ(KLoadString(nullptr, 7, buf, 8), 0);  // another module
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(KLoadString(mod, 7, nullptr, 8), 0);
  KSetStringResource(mod, 7, nullptr);
  EXPECT_EQ(KLoadString(mod, 7, buf, 8), 0);
}

}  // namespace
