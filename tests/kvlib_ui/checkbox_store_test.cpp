// The check-box store: key encoding, stored values, where the answers are read and written, and the
// exported store functions.
#include "checkbox_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kvlib/file.h"
#include "kvlib/ui.h"
#include "kvtest_support.h"

namespace {

using kvlib::ui_internal::StoreKey;
using kvlib::ui_internal::StorePaths;
using kvlib::ui_internal::StoreValue;

TEST(CheckBoxStore, KeyEncodesEachBytePlusFiveTimesItsPosition) {
  // 'a' (97) at 0 -> 33 -> '7'; 'b' (98) at 1 -> 103 % 64 = 39 -> 'd'; 0xD6 (214) at 0 -> 22 -> 'W';
  // 0xD0 (208) at 1 -> 213 % 64 = 21 -> 'V'; '9' and '8' close the alphabet at 62 and 63.
  EXPECT_EQ(StoreKey("ab", 7), "7d7");
  EXPECT_EQ(StoreKey("\xD6\xD0", -2), "WV-2");
  EXPECT_EQ(StoreKey("", 0), "0");
  EXPECT_EQ(StoreKey("\x3E\x3A", 12),
            "98"
            "12");                // 62, then 58 + 5 = 63
  std::string longKey(600, 'A');  // cut to 490 bytes
  EXPECT_EQ(StoreKey(longKey.c_str(), 1).size(), 491u);
}

TEST(CheckBoxStore, ValueHoldsBaseButtonIdAndHighestCheckBit) {
  struct Case {
    unsigned result;
    int base;
    unsigned value;
  } cases[] = {
      {0x01000006, 0, 0x01000006},  // Yes, asked
      {0x01000007, 0, 0x01000007},  // No stays No
      {0x02000001, 0, 0x02000001},
      {0x84000001, 0, 0x04000001},  // chosen by the time-out: the id without the time-out bit
      {0x03000002, 0x10, 0x02000012},
      {0x00000017, 0, 0x00000017},  // a custom button, no check bit
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoreValue(static_cast<int>(c.result), c.base), c.value) << std::hex << c.result;
}

class StoreFiles : public testing::Test {
 protected:
  kvtest::TempDir dir_{"kvui-store"};
  StorePaths paths_{dir_ / "app/prog.ini", dir_ / "config/kvlib/prog.ini"};
};

TEST_F(StoreFiles, WritesBesideTheProgramKeepingTheOtherEntries) {
  dir_.Write("app/prog.ini", "[Window]\r\nwidth=300\r\n");
  ASSERT_TRUE(kvlib::ui_internal::WriteStore(paths_, "KEY1", 0x01000006));
  EXPECT_EQ(kvtest::ReadFile(paths_.program),
            "[DoNotAsk]\r\nKEY1=01000006\r\n\r\n[Window]\r\nwidth=300\r\n\r\n");
  EXPECT_EQ(kvlib::ui_internal::ReadStore(paths_, "KEY1"), 0x01000006u);
  EXPECT_EQ(kvlib::ui_internal::ReadStore(paths_, "KEY2"), 0u);
  EXPECT_FALSE(std::filesystem::exists(paths_.user));
  // Only the file itself is left in the folder: the new text went in beside it and was renamed over.
  EXPECT_EQ(kvtest::ListDir(dir_ / "app"), std::vector<std::string>{"prog.ini"});
}

TEST_F(StoreFiles, ProgramFolderThatCannotBeWrittenSendsAnswersToTheUser) {
  // No program folder at all stands for one that cannot be written (tests may run as root).
  ASSERT_TRUE(kvlib::ui_internal::WriteStore(paths_, "KEY1", 0x02000007));
  EXPECT_FALSE(std::filesystem::exists(paths_.program));
  EXPECT_EQ(kvtest::ReadFile(paths_.user), "[DoNotAsk]\r\nKEY1=02000007\r\n\r\n");
  EXPECT_EQ(kvlib::ui_internal::ReadStore(paths_, "KEY1"), 0x02000007u);

  // An answer beside the program is read first.
  dir_.Write("app/prog.ini", "[donotask]\r\nkey1=01000001\r\n");
  EXPECT_EQ(kvlib::ui_internal::ReadStore(paths_, "KEY1"), 0x01000001u);

  StorePaths nowhere{dir_ / "missing/prog.ini", ""};
  EXPECT_FALSE(kvlib::ui_internal::WriteStore(nowhere, "KEY1", 1));
}

// The exported functions use the file beside this test program (and the user's folder of a scoped
// XDG_CONFIG_HOME, should the build folder be read-only).
class StoreApi : public testing::Test {
 protected:
  void SetUp() override {
    char buf[MAX_PATH];
    ASSERT_GT(GetAppIniPath2Buf(buf, sizeof buf), 0);
    ini_ = buf;
    std::filesystem::remove(ini_);
  }
  void TearDown() override { std::filesystem::remove(ini_); }
  kvtest::TempDir config_{"kvui-config"};
  kvtest::ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path()};
  std::string ini_;
};

// One test: the file beside the program is shared, and the test runner may run tests side by side.
TEST_F(StoreApi, SetAndGetUseTheProgramsIniFile) {
  // A null name or key only computes the value.
  EXPECT_EQ(XMessageBoxSetCheckBox(nullptr, "k", 1, 0x01000006, 0x100), 0x01000106);
  EXPECT_EQ(XMessageBoxSetCheckBox("s", nullptr, 1, 0x01000006, 0), 0x01000006);
  EXPECT_EQ(XMessageBoxSetCheckBoxEx(nullptr, 0x04000001, 0), 0x04000001);
  EXPECT_FALSE(std::filesystem::exists(ini_));
  EXPECT_EQ(XMessageBoxGetCheckBox(nullptr, "k", 1), 0);
  EXPECT_EQ(XMessageBoxGetCheckBoxEx(nullptr), 0);

  EXPECT_EQ(XMessageBoxGetCheckBox("Corvane", "Delete?", 3), 0);
  EXPECT_EQ(XMessageBoxSetCheckBox("Corvane", "Delete?", 3, 0x01000007, 0), 0x01000007);
  EXPECT_EQ(XMessageBoxGetCheckBox("Corvane", "Delete?", 3), 0x01000007);
  EXPECT_EQ(XMessageBoxGetCheckBox("Corvane", "Delete?", 4), 0);
  EXPECT_NE(kvtest::ReadFile(ini_).find("[DoNotAsk]\r\n" + StoreKey("Delete?", 3) + "=01000007\r\n"),
            std::string::npos);

  XMSGBOXPARAMS p;
  std::strcpy(p.szStoreName, "Corvane");
  p.pszKeyText = "Delete?";
  p.nKeyNumber = 3;
  EXPECT_EQ(XMessageBoxGetCheckBoxEx(&p), 0x01000007);
  EXPECT_EQ(XMessageBoxSetCheckBoxEx(&p, 0x02000006, 0), 0x02000006);
  EXPECT_EQ(XMessageBoxGetCheckBox("Corvane", "Delete?", 3), 0x02000006);
}

}  // namespace
