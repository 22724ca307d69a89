// Plain rules of the process family: command-line splitting, the key table, memory-map reading.
#include <X11/keysym.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_split.h"
#include "key_table.h"
#include "module_map.h"

namespace {

using kvlib::process_internal::KeyForCharacter;
using kvlib::process_internal::KeysymForVirtualKey;
using kvlib::process_internal::ModuleBasesFromMaps;
using kvlib::process_internal::SplitCommandLine;
using Args = std::vector<std::string>;

// A blank or empty line gives no arguments at all, not one empty argument. An unquoted program
// ends at the first blank, and a quote inside it is kept as it is.
TEST(SplitCommandLine, WindowsQuoteAndBackslashRules) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"prog", {"prog"}},
      {"  prog  a   b\tc ", {"prog", "a", "b", "c"}},
      // The program: to the closing quote, backslashes as they are.
      {"\"C:\\Program Files\\a.exe\" x", {"C:\\Program Files\\a.exe", "x"}},
      {"\"/opt/my app/run\"", {"/opt/my app/run"}},
      {"C:\\dir\\\"x y", {"C:\\dir\\\"x", "y"}},
      // Quotes group and vanish; "" inside quotes is a quote.
      {"p \"a b\" c\"d e\"f", {"p", "a b", "cd ef"}},
      {"p \"a \"\"b\"\" c\"", {"p", "a \"b\" c"}},
      {"p \"\"", {"p", ""}},
      {"p \"unclosed arg", {"p", "unclosed arg"}},
      // Backslashes: doubled before a quote halve, odd ones escape it, others stay.
      {"p a\\\\b a\\b", {"p", "a\\\\b", "a\\b"}},
      {"p a\\\"b", {"p", "a\"b"}},
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p \"C:\\dir\\\\\"", {"p", "C:\\dir\\"}},
  };
  // Each case compares the whole argument list, so an extra or missing empty argument also fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.args);
  }
}

// Types `text` on paper: the keysyms and shift flags the key table gives.
std::string KeysFor(const char* text) {
  // Characters the table has no key for are skipped. Each key is written as its number, with "S"
  // when shift is needed.
  std::string out;
  for (const char* p = text; *p; ++p) {
    auto key = KeyForCharacter(*p);
    if (!key) continue;
    out += std::to_string(key->vk) + (key->shift ? "S " : " ");
  }
  return out;
}

TEST(KeyTable, CharactersToVirtualKeys) {
  // An upper-case letter is its letter key with shift; a lower-case letter is the same key without
  // shift.
  EXPECT_EQ(KeysFor("Ab_1"), "65S 66 49 ");  // the underscore is not typed
  // The shifted digits follow the US layout, from '!' on shift+1 to ')' on shift+0, which is 48.
  EXPECT_EQ(KeysFor("!@#$%^&*()"), "49S 50S 51S 52S 53S 54S 55S 56S 57S 48S ");
  EXPECT_EQ(KeysFor("+-./"), "107 109 110 111 ");  // keypad keys
  // ':' shares 186 with ';', and '<' shares 188 with ','. '>' (190) and '?' (191) appear only
  // shifted here, because '.' and '/' go to the keypad.
  EXPECT_EQ(KeysFor(";=,:<>?"), "186 187 188 186S 188S 190S 191S ");
  EXPECT_EQ(KeysFor("[\\]'`{|}\"~"), "219 220 221 222 192 219S 220S 221S 222S 192S ");
  // Backspace, tab and space keep their codes; newline becomes the Return key, 13.
  EXPECT_EQ(KeysFor("\b\t\n "), "8 9 13 32 ");
  EXPECT_EQ(KeysFor("\r\x1b\x7f_\xd6\xd0"), "");  // CR, other controls, DEL, GBK bytes
}

TEST(KeyTable, VirtualKeysToKeysyms) {
  struct Case {
    int vk;
    unsigned long keysym;
  } cases[] = {
      {65, XK_a},
      {90, XK_z},
      {48, XK_0},
      {13, XK_Return},
      {107, XK_KP_Add},
      {110, XK_KP_Decimal},
      {111, XK_KP_Divide},
      {96, XK_KP_0},
      {112, XK_F1},
      {135, XK_F24},
      {186, XK_semicolon},
      {222, XK_apostrophe},
      {27, XK_Escape},
      {46, XK_Delete},
      {0, 0},
      {255, 0},
      {-1, 0},
  };
  // Codes outside the table, such as 0, 255 and -1, give keysym 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    EXPECT_EQ(KeysymForVirtualKey(c.vk), c.keysym);
  }
}

TEST(ModuleMap, OneBasePerMappedFileInAddressOrder) {
  // Lines in the format of /proc/<pid>/maps, with junk mixed in.
  const char* maps =
      "55d0c0000000-55d0c0001000 r--p 00000000 08:01 100 /usr/bin/prog\n"
      "55d0c0001000-55d0c0005000 r-xp 00001000 08:01 100 /usr/bin/prog\n"
      "55d0c1000000-55d0c1021000 rw-p 00000000 00:00 0          [heap]\n"
      "7f0000000000-7f0000001000 r--p 00000000 08:01 200 /usr/lib/with space/libx.so\n"
      "7f0000001000-7f0000002000 r-xp 00001000 08:01 200 /usr/lib/with space/libx.so\n"
      "7f0000003000-7f0000004000 rw-p 00000000 00:00 0 \n"
      "7f0000005000-7f0000006000 r--s 00000000 00:05 300 /memfd:buffer (deleted)\n"
      "7ffc00000000-7ffc00021000 rw-p 00000000 00:00 0 [stack]\n"
      "garbage line\n"
      "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0 [vsyscall]";
  // One base per mapped file: its lowest address. The heap, anonymous, stack and vsyscall lines
  // and the junk line are skipped. A path with a blank is read whole, and the memfd mapping counts
  // even though it is marked deleted.
  std::vector<uintptr_t> expected = {0x55d0c0000000, 0x7f0000000000, 0x7f0000005000};
  EXPECT_EQ(ModuleBasesFromMaps(maps, 1024), expected);
  // A limit of 2 keeps the first two bases in address order.
  EXPECT_EQ(ModuleBasesFromMaps(maps, 2), std::vector<uintptr_t>(expected.begin(), expected.begin() + 2));
  // Empty input gives no bases.
  EXPECT_TRUE(ModuleBasesFromMaps("", 1024).empty());
}

}  // namespace
