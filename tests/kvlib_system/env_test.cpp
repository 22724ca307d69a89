// getEnv and setEnv on a registry in a temporary folder, with the process's variables restored
// after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kvlib/environment.h"
#include "kvlib/registry.h"
#include "kvplat/registry.h"
#include "kvtest_support.h"

namespace {

// The user-scope variables key under HKEY_CURRENT_USER.
const char kUserKey[] = "Environment";
// The machine-scope variables key under HKEY_LOCAL_MACHINE.
const char kMachineKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// Each test gets its own registry folder, PATH set to "/usr/bin" and KVTEST_VAR unset, so process
// results are predictable.
class Env : public ::testing::Test {
 protected:
  std::string User(const char* name) { return Read(HKEY_CURRENT_USER, kUserKey, name); }
  std::string Machine(const char* name) { return Read(HKEY_LOCAL_MACHINE, kMachineKey, name); }
  // The stored text, or "<none>" when the value does not exist.
  static std::string Read(HKEY root, const char* key, const char* name) {
    DWORD type = 0, size = 0;
    // The first call passes no buffer only to learn the stored size; any failure here is taken to
    // mean the value does not exist.
    if (KRegShowContent(root, key, name, &type, nullptr, &size) != ERROR_SUCCESS) return "<none>";
    std::string buf(size, '\0');
    KRegShowContent(root, key, name, &type, reinterpret_cast<BYTE*>(buf.data()), &size);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Going through c_str() cuts the text at its first NUL, so a terminator counted in size does
    // not end up in the returned string.
    return buf.c_str();
  }
  static std::string Process(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "<none>";
  }
  void SetUser(const char* name, const char* value) {
    HKEY k;
    // The key is created first because the temporary registry starts empty and the user
    // Environment key may not exist yet.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kUserKey, &k), ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(KRegSetString(HKEY_CURRENT_USER, kUserKey, name, value), ERROR_SUCCESS);
  }
  void SetMachine(const char* name, const char* value) {
    ASSERT_EQ(KRegSetString(HKEY_LOCAL_MACHINE, kMachineKey, name, value), ERROR_SUCCESS);
  }

  // dir_ must be declared before registry_, which is initialised from dir_.path(); members are
  // built in declaration order.
  kvtest::TempDir dir_;
  kvtest::ScopedEnv registry_{"KVLIB_REGISTRY_DIR", dir_.path()};
  kvtest::ScopedEnv path_{"PATH", "/usr/bin"};
  kvtest::ScopedEnv var_{"KVTEST_VAR", nullptr};
};

TEST_F(Env, ListEditsOfTheUserPath) {
  const struct {
    const char* what;
    const char* before;  // null: no value
    const char* item;
    DWORD flags;
    const char* after;  // "<none>": deleted
    int result;
  } kCases[] = {
      // Flags 0 add the item unless an entry already is it (case and blanks ignored).
      {"already there", "C:\\A;c:\\tools", "C:\\Tools", 0, "C:\\A;c:\\tools", 3},
      {"appended", "C:\\A", "C:\\Tools", 0, "C:\\A;C:\\Tools", 3},
      {"first item", nullptr, "C:\\Tools", 0, "C:\\Tools", 3},
      {"part of an entry is not the entry", "C:\\A;C:\\Tools", "C:\\T", 0, "C:\\A;C:\\Tools;C:\\T", 3},
      {"repeats dropped", "a;A; b ;;b", "c", 0, "a;b;c", 3},
      // Front and end move an existing entry.
      {"to the front", "C:\\A;C:\\T", "C:\\T", KENV_USER | KENV_LIST_ADD | KENV_LIST_FRONT, "C:\\T;C:\\A", 3},
      {"to the end", "C:\\T;C:\\A", "c:\\t", KENV_USER | KENV_LIST_ADD | KENV_LIST_END, "C:\\A;c:\\t", 3},
      {"front of itself", "C:\\T", "C:\\T", KENV_USER | KENV_LIST_ADD | KENV_LIST_FRONT, "C:\\T", 3},
      // Removal takes whole entries with their blanks, every one of them.
      {"removed", "C:\\A; C:\\Tools ;C:\\B", "C:\\Tools", KENV_USER | KENV_LIST_REMOVE, "C:\\A;C:\\B", 3},
      {"adjacent repeats removed", "a;X;x ;X;b", "X", KENV_USER | KENV_LIST_REMOVE, "a;b", 3},
      {"regex characters are literal", "a.b;axb", "a.b", KENV_USER | KENV_LIST_REMOVE, "axb", 3},
      {"last entry removed deletes", "C:\\T", "c:\\t", KENV_USER | KENV_LIST_REMOVE, "<none>", 3},
      {"removing from nothing", nullptr, "C:\\T", KENV_USER | KENV_LIST_REMOVE, "<none>", 3},
      {"GBK entries", "\xD6\xD0;\xCE\xC4", "\xCE\xC4", KENV_USER | KENV_LIST_REMOVE, "\xD6\xD0", 3},
      {"a trail byte 0x5C is no escape", "a;\x95\x5C;b", "\x95\x5C", KENV_USER | KENV_LIST_REMOVE, "a;b", 3},
      // Without list bits the value replaces the variable.
      {"replaced", "C:\\A", "x;y", KENV_USER, "x;y", 3},
      {"replaced and tidied", "C:\\A", " x ;;X; y", KENV_USER | KENV_DROP_REPEATS, "x;y", 3},
      // An empty item with list bits changes nothing; without them it deletes.
      {"empty item", "C:\\A", "", KENV_USER | KENV_LIST_ADD, "C:\\A", 3},
      {"deleted", "C:\\A", nullptr, KENV_USER, "<none>", 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Deleting first makes each case start from its own before value, not the previous case's
    // result.
    KRegDeleteValue(HKEY_CURRENT_USER, kUserKey, "PATH");
    if (c.before) SetUser("PATH", c.before);
    EXPECT_EQ(setEnv("PATH", c.item, c.flags), c.result);
    EXPECT_EQ(User("PATH"), c.after);
    // None of these flags select the machine scope, so the machine PATH must stay absent.
    EXPECT_EQ(Machine("PATH"), "<none>");
  }
}

TEST_F(Env, TheProcessGetsTheSameChange) {
  SetUser("PATH", "C:\\A;c:\\tools");
  // The process PATH gets the same list edit: "/usr/bin" does not hold the item, so ";C:\Tools" is
  // appended there.
  EXPECT_EQ(setEnv("PATH", "C:\\Tools", 0), KENV_USER | KENV_PROCESS);
  EXPECT_EQ(Process("PATH"), "/usr/bin;C:\\Tools");

  // No registry place selected, none changed: the process is left alone.
  EXPECT_EQ(setEnv("KVTEST_VAR", "v", KENV_LIST_ADD), 0);
  EXPECT_EQ(Process("KVTEST_VAR"), "<none>");
}

TEST_F(Env, ProcessOnly) {
  EXPECT_EQ(setEnv("KVTEST_VAR", "a;b", KENV_PROCESS), KENV_PROCESS);
  EXPECT_EQ(Process("KVTEST_VAR"), "a;b");
  // Removal ignores case in the process too: "A" removes the entry "a" and leaves "b".
  EXPECT_EQ(setEnv("KVTEST_VAR", "A", KENV_PROCESS | KENV_LIST_REMOVE), KENV_PROCESS);
  EXPECT_EQ(Process("KVTEST_VAR"), "b");
  EXPECT_EQ(User("KVTEST_VAR"), "<none>");
  EXPECT_EQ(setEnv("KVTEST_VAR", nullptr, KENV_PROCESS), KENV_PROCESS);
  EXPECT_EQ(Process("KVTEST_VAR"), "<none>");
  // A name containing '=' and a null name are both refused with 0.
  EXPECT_EQ(setEnv("BAD=NAME", "v", KENV_PROCESS), 0);
  EXPECT_EQ(setEnv(nullptr, "v", KENV_PROCESS), 0);

  // Narrow text is GBK; the process environment holds UTF-8.
  EXPECT_EQ(setEnv("KVTEST_VAR", "\xD6\xD0\xCE\xC4", KENV_PROCESS), KENV_PROCESS);
  EXPECT_EQ(Process("KVTEST_VAR"), "中文");
  KvLib::KString v;
  // Reading back converts the UTF-8 process value to the narrow text that was set.
  EXPECT_EQ(getEnv("KVTEST_VAR", v, KENV_PROCESS), KENV_PROCESS);
  EXPECT_EQ(v, "\xD6\xD0\xCE\xC4");
}

TEST_F(Env, NullValueWithFlagsZeroDeletesEverywhere) {
  SetUser("KVTEST_VAR", "u");
  SetMachine("KVTEST_VAR", "m");
  kvtest::ScopedEnv process("KVTEST_VAR", "p");
  // A null value with flags 0 deletes the variable in all three places and reports each of them.
  EXPECT_EQ(setEnv("KVTEST_VAR", nullptr, 0), KENV_PROCESS | KENV_USER | KENV_MACHINE);
  EXPECT_EQ(User("KVTEST_VAR"), "<none>");
  EXPECT_EQ(Machine("KVTEST_VAR"), "<none>");
  EXPECT_EQ(Process("KVTEST_VAR"), "<none>");
  // Nothing left to delete: no place changed.
  EXPECT_EQ(setEnv("KVTEST_VAR", "", 0), 0);
}

TEST_F(Env, GetLooksInTheProcessThenTheUserThenTheMachine) {
  KvLib::KString v = "old";
  // Asking only the process answers KENV_PROCESS even for a missing variable and leaves v as it
  // was.
  EXPECT_EQ(getEnv("KVTEST_VAR", v, KENV_PROCESS), KENV_PROCESS) << "answers even when missing";
  EXPECT_EQ(v, "old");
  // With flags 0 every place is searched; when none holds the variable the result is 0 and v is
  // emptied.
  EXPECT_EQ(getEnv("KVTEST_VAR", v, 0), 0);
  EXPECT_EQ(v, "");

  SetMachine("KVTEST_VAR", "machine");
  EXPECT_EQ(getEnv("KVTEST_VAR", v, 0), KENV_MACHINE);
  EXPECT_EQ(v, "machine");
  SetUser("KVTEST_VAR", "user");
  // The user value outranks the machine one, and the name matches despite its case.
  EXPECT_EQ(getEnv("kvtest_var", v, 0), KENV_USER) << "registry names ignore case";
  EXPECT_EQ(v, "user");
  // Naming one place restricts the search to it, so the machine value is returned although a user
  // value exists.
  EXPECT_EQ(getEnv("KVTEST_VAR", v, KENV_MACHINE), KENV_MACHINE);
  EXPECT_EQ(v, "machine");

  kvtest::ScopedEnv empty("KVTEST_VAR", "");
  // An empty process value is skipped and the search goes on to the user registry.
  EXPECT_EQ(getEnv("KVTEST_VAR", v, 0), KENV_USER) << "an empty process variable does not answer";
  kvtest::ScopedEnv process("KVTEST_VAR", "process");
  EXPECT_EQ(getEnv("KVTEST_VAR", v, 0), KENV_PROCESS);
  EXPECT_EQ(v, "process");

  // Only text values answer.
  ASSERT_EQ(KRegSetDword(HKEY_LOCAL_MACHINE, kMachineKey, "KVTEST_NUM", 5), ERROR_SUCCESS);
  // A DWORD value is not text, so it is not returned and the result is 0.
  EXPECT_EQ(getEnv("KVTEST_NUM", v, KENV_MACHINE), 0);
}

TEST_F(Env, LongListsAreEditedWhole) {
  std::string list;
  // Builds entries "C:\Folder0;C:\Folder1;..." until the text reaches 6000 characters; pop_back
  // then drops the trailing ';'.
  for (int i = 0; list.size() < 6000; ++i) list += "C:\\Folder" + std::to_string(i) + ";";
  list.pop_back();
  SetUser("PATH", list.c_str());
  KvLib::KString v;
  EXPECT_EQ(getEnv("PATH", v, KENV_USER), KENV_USER);
  EXPECT_EQ(v, list);
  // Adding to the user scope also edits the process PATH, as the result shows.
  EXPECT_EQ(setEnv("PATH", "C:\\New", KENV_USER | KENV_LIST_ADD), KENV_USER | KENV_PROCESS);
  EXPECT_EQ(User("PATH"), list + ";C:\\New");
}

TEST_F(Env, MissingEntriesAreDroppedFromPathLists) {
  std::string folder = dir_ / "bin";
  std::string file = dir_.Write("tool.exe");
  kvtest::TempDir other;
  std::string gone = other / "gone";
  // Entries: an existing folder with a trailing '/', a path in another folder that does not exist,
  // an existing file, a blank entry and a wildcard pattern in an existing folder.
  std::string value = folder + "/;" + gone + ";" + file + "; ;" + dir_.path() + "/*.exe";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(setEnv("KVTEST_VAR", value.c_str(), KENV_USER | KENV_DROP_MISSING), KENV_USER | KENV_PROCESS);
  // Only the missing path and the blank entry are dropped; the folder, the file and the wildcard
  // pattern stay.
  EXPECT_EQ(User("KVTEST_VAR"), folder + "/;" + file + ";" + dir_.path() + "/*.exe");

  // Without a separator in the text nothing is taken for a path.
  EXPECT_EQ(setEnv("KVTEST_VAR", "a;b", KENV_USER | KENV_DROP_MISSING), KENV_USER | KENV_PROCESS);
  EXPECT_EQ(User("KVTEST_VAR"), "a;b");
}

}  // namespace
