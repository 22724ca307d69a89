// The message box's rules without a window: button sets, captions, default button, Escape, icons,
// check box, counters and the Ctrl+C text.
#include "msgbox_plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvplat/string_resources.h"

namespace {

using kvlib::ui_internal::ClipboardText;
using kvlib::ui_internal::Icon;
using kvlib::ui_internal::PlanMessageBox;

// Collects the button ids in row order, so a whole row can be checked with one vector comparison.
std::vector<int> Ids(const kvlib::ui_internal::MessageBoxPlan& plan) {
  std::vector<int> ids;
  for (const auto& b : plan.buttons) ids.push_back(b.id);
  return ids;
}

// Resources set by a test are removed when it ends.
class ScopedResource {
 public:
  // Registers the string under the id for the given module, where nullptr is the default module;
  // the destructor removes the same module and id pair, so a failed EXPECT in mid-test still
  // leaves no resource behind for the next test.
  ScopedResource(UINT id, const char* text, HMODULE module = nullptr) : id_(id), module_(module) {
    kvplat::SetStringResource(module, id, text);
  }
  ~ScopedResource() { kvplat::RemoveStringResource(module_, id_); }

 private:
  UINT id_;
  HMODULE module_;
};

// Each case gives the type, whether a report callback is set, the exact id row and the Escape
// result. Across the table Escape gives id 2 where the row has it, else 1 where the row has 1,
// else 0: set 3 gives 6, 7, 2 and Escape 2, set 2 gives 3, 4, 5 with no 1 or 2 and Escape 0.
TEST(MessageBoxPlan, ButtonSetsAndExtraButtons) {
  auto report = [](const char*, int) {};
  struct Case {
    UINT type;
    bool withReport;
    std::vector<int> ids;
    int escape;  // the result of Escape, 0: nothing
  } cases[] = {
      {0, false, {1}, 1},
      {1, false, {1, 2}, 2},
      {2, false, {3, 4, 5}, 0},
      {3, false, {6, 7, 2}, 2},
      {3 | XMB_YESTOALL | XMB_NOTOALL, false, {6, 19, 7, 20, 2}, 2},
      {4 | XMB_NOTOALL, false, {6, 7, 20}, 0},
      {4, false, {6, 7}, 0},
      {5, false, {4, 2}, 2},
      {6, false, {2, 10, 11}, 2},
      {7, false, {11, 3}, 0},
      {8, false, {14, 15, 2}, 2},
      {9, false, {5, 16, 2}, 2},
      {0xA, false, {1}, 1},                  // an unknown set is OK alone
      {1 | XMB_YESTOALL, false, {1, 2}, 2},  // to-all buttons only where Yes / No are
      {0x4000, true, {1, 300, 301}, 1},      // Help, then Report
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    XMSGBOXPARAMS p;
    // Only the case with withReport gets a pfnReport; with type 0x4000 that yields 1, then Help
    // 300, then Report 301 at the end of the row.
    if (c.withReport) p.pfnReport = report;
    auto plan = PlanMessageBox("text", "caption", c.type, p);
    EXPECT_EQ(Ids(plan), c.ids);
    EXPECT_EQ(plan.escapeResult, c.escape);
  }
}

// The 0x100 to 0xF00 bits give a zero-based index counted over the whole row, to-all and Help
// buttons included; an index past the end falls back to 0. So 3|0x200 picks index 2 of 6, 7, 2,
// while 3|0x300 asks for a fourth of three buttons and gets 0.
TEST(MessageBoxPlan, DefaultButtonCountsTheWholeRowAndFallsBackToTheFirst) {
  struct Case {
    UINT type;
    size_t index;
  } cases[] = {
      {3 | 0x100, 1},
      {3 | 0x200, 2},
      {3 | 0x300, 0},  // three buttons: a fourth is not there
      {3 | XMB_YESTOALL | XMB_NOTOALL | 0x400, 4},
      {3 | XMB_YESTOALL | XMB_NOTOALL | 0x500, 0},  // sixth of five
      {1 | 0x4000 | 0x200, 2},                      // Help is in the count
      {3 | 0x600, 0},
      {3 | 0xF00, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    EXPECT_EQ(PlanMessageBox("t", "c", c.type, XMSGBOXPARAMS()).defaultButton, c.index);
  }
}

// With a null caption the plan uses "Error". When both DONOTASKAGAIN and DONOTSHOWAGAIN are set
// the check box takes DONOTSHOWAGAIN, and a type with neither bit has checkBit 0.
TEST(MessageBoxPlan, DefaultCaptionsAndTextsBecomeUtf8) {
  auto plan = PlanMessageBox("\xD6\xD0\xCE\xC4", nullptr, 3 | XMB_YESTOALL | XMB_NOTOALL | XMB_DONOTASKAGAIN,
                             XMSGBOXPARAMS());
  EXPECT_EQ(plan.text, "中文");
  EXPECT_EQ(plan.caption, "Error");
  std::vector<std::string> captions;
  for (const auto& b : plan.buttons) captions.push_back(b.caption);
  // Built-in captions keep their & accelerator marks; the to-all buttons sit right after Yes and
  // No.
  EXPECT_EQ(captions, (std::vector<std::string>{"是(&Y)", "全部是(&e)", "否(&N)", "全部否(&o)", "取消"}));
  EXPECT_EQ(plan.checkBit, XMB_DONOTASKAGAIN);
  EXPECT_EQ(plan.checkCaption, "不再询问");

  EXPECT_EQ(PlanMessageBox("", "", XMB_DONOTTELLAGAIN, XMSGBOXPARAMS()).checkCaption, "不再通知");
  auto both = PlanMessageBox("", "", XMB_DONOTASKAGAIN | XMB_DONOTSHOWAGAIN, XMSGBOXPARAMS());
  EXPECT_EQ(both.checkBit, XMB_DONOTSHOWAGAIN);
  EXPECT_EQ(both.checkCaption, "不再显示");
  EXPECT_EQ(PlanMessageBox("", "", 0, XMSGBOXPARAMS()).checkBit, 0u);
}

// Caption lookup: a string resource of the strings module beats the built-in caption unless
// XMB_NORESOURCE is set. Ids 9001 and 9007 are read for the OK and Yes captions, as types 0 and 4
// show.
TEST(MessageBoxPlan, CaptionsFromResourcesUserCaptionsAndTheReportCaption) {
  ScopedResource ok(9001, "Okay");
  ScopedResource yes(9007, "\xCA\xC7!");  // GBK "是!"
  HMODULE other = reinterpret_cast<HMODULE>(0x1234);
  ScopedResource otherOk(9001, "Other", other);

  EXPECT_EQ(PlanMessageBox("", "", 0, XMSGBOXPARAMS()).buttons[0].caption, "Okay");
  EXPECT_EQ(PlanMessageBox("", "", 4, XMSGBOXPARAMS()).buttons[0].caption, "是!");
  EXPECT_EQ(PlanMessageBox("", "", XMB_NORESOURCE, XMSGBOXPARAMS()).buttons[0].caption, "确定");
  XMSGBOXPARAMS fromOther;
  fromOther.hStringsModule = other;
  // With hStringsModule set, the lookup uses that module's table, so the same id 9001 gives
  // "Other" instead of "Okay".
  EXPECT_EQ(PlanMessageBox("", "", 0, fromOther).buttons[0].caption, "Other");

  // User-defined captions replace the entries they fill (cut to 99 bytes) and turn resources off.
  XMSGBOXPARAMS user;
  user.bUseUserDefinedCaptions = 1;
  std::strcpy(user.UserDefinedCaptions.szNo, "Nope");
  // 150 bytes of 'r' with no terminator among them; the plan keeps only the first 99.
  std::memset(user.UserDefinedCaptions.szReport, 'r', 150);
  user.pfnReport = [](const char*, int) {};
  // Type 4 with a report callback gives Yes, No, Report. Yes was not filled in, so it shows the
  // built-in caption even though resource 9007 is still registered: user-defined captions switch
  // resources off.
  auto plan = PlanMessageBox("", "", 4, user);
  EXPECT_EQ(plan.buttons[0].caption, "是(&Y)");
  EXPECT_EQ(plan.buttons[1].caption, "Nope");
  EXPECT_EQ(plan.buttons[2].caption, std::string(99, 'r'));

  // A Report caption of the parameters wins over the user-defined one; its resource over its text.
  std::strcpy(user.szReportCaption, "Send");
  EXPECT_EQ(PlanMessageBox("", "", 4, user).buttons[2].caption, "Send");
  // nReportCaptionId 77 names a resource, and that resource beats both szReportCaption and the
  // user-defined Report text.
  ScopedResource send(77, "Send it");
  user.nReportCaptionId = 77;
  EXPECT_EQ(PlanMessageBox("", "", 4, user).buttons[2].caption, "Send it");
}

// A pointer value of 0xFFFF or less is taken as a string id, not as text; a missing text id yields
// empty text and a missing caption id falls back to "Error".
TEST(MessageBoxPlan, TextAndCaptionArgumentsUpTo0xFFFFAreResourceIds) {
  ScopedResource text(100, "From the table");
  ScopedResource caption(0xFFFF, "Title");
  auto id = [](uintptr_t v) { return reinterpret_cast<const char*>(v); };
  auto plan = PlanMessageBox(id(100), id(0xFFFF), 0, XMSGBOXPARAMS());
  EXPECT_EQ(plan.text, "From the table");
  EXPECT_EQ(plan.caption, "Title");
  auto missing = PlanMessageBox(id(101), id(102), 0, XMSGBOXPARAMS());
  EXPECT_EQ(missing.text, "");
  EXPECT_EQ(missing.caption, "Error");
}

TEST(MessageBoxPlan, LongTextIsCutAt65535BytesWithoutSplittingACharacter) {
  // 65534 single bytes plus a two-byte character would end at byte 65536, over the 65535 limit, so
  // the whole character is dropped and 65534 bytes remain; single-byte text is cut at exactly
  // 65535.
  std::string text(65534, 'a');
  text += "\xD6\xD0";  // a double-byte character across the limit goes whole
  EXPECT_EQ(PlanMessageBox(text.c_str(), "", 0, XMSGBOXPARAMS()).text.size(), 65534u);
  text = std::string(70000, 'b');
  EXPECT_EQ(PlanMessageBox(text.c_str(), "", 0, XMSGBOXPARAMS()).text.size(), 65535u);
}

// szCustomButtons is split at line ends, with the \r of \r\n stripped and empty lines skipped:
// four captions get ids 23 to 26, then 0x4000 adds Help 300. 0x200 picks index 2, which is
// "Later".
TEST(MessageBoxPlan, CustomButtonsReplaceTheSet) {
  XMSGBOXPARAMS p;
  std::strcpy(p.szCustomButtons, "Save\nDon't save\n\nLater\r\nFifth");
  auto plan = PlanMessageBox("", "", 3 | 0x200 | 0x4000, p);
  EXPECT_EQ(Ids(plan), (std::vector<int>{23, 24, 25, 26, 300}));
  EXPECT_EQ(plan.buttons[1].caption, "Don't save");
  EXPECT_EQ(plan.buttons[2].caption, "Later");
  EXPECT_EQ(plan.defaultButton, 2u);
  EXPECT_EQ(plan.escapeResult, 0);  // no Cancel among them

  ScopedResource res(500, "One\nTwo");
  // The resource text named by nCustomButtonsId is used in place of szCustomButtons, which still
  // holds five lines.
  p.nCustomButtonsId = 500;
  EXPECT_EQ(Ids(PlanMessageBox("", "", 0, p)), (std::vector<int>{23, 24}));
}

// 0x10 to 0x40 map to the four icons; any other non-zero icon value, such as 0x50 or 0xF0, gives
// the exclamation icon.
TEST(MessageBoxPlan, IconsSoundAndCounters) {
  struct Case {
    UINT type;
    Icon icon;
  } icons[] = {{0, Icon::kNone},           {0x10, Icon::kStop},        {0x20, Icon::kQuestion},
               {0x30, Icon::kExclamation}, {0x40, Icon::kInformation}, {0x50, Icon::kExclamation},
               {0xF0, Icon::kExclamation}};
  for (const Case& c : icons)
    EXPECT_EQ(PlanMessageBox("", "", c.type, XMSGBOXPARAMS()).icon, c.icon) << c.type;

  EXPECT_TRUE(PlanMessageBox("", "", 0x30, XMSGBOXPARAMS()).beep);
  EXPECT_FALSE(PlanMessageBox("", "", 0x30 | XMB_NOSOUND, XMSGBOXPARAMS()).beep);

  // Timeout and delay follow one rule: zero or negative gives 0, 1 to 999 stay as they are, 1000
  // or more becomes 10.
  struct Seconds {
    int in, out;
  } seconds[] = {{0, 0}, {-5, 0}, {1, 1}, {999, 999}, {1000, 10}, {5000, 10}};
  for (const Seconds& s : seconds) {
    XMSGBOXPARAMS p;
    p.nTimeoutSeconds = s.in;
    p.nDelaySeconds = s.in;
    auto plan = PlanMessageBox("", "", 0, p);
    EXPECT_EQ(plan.timeoutSeconds, s.out) << s.in;
    EXPECT_EQ(plan.delaySeconds, s.out) << s.in;
  }
  EXPECT_EQ(kvlib::ui_internal::CountdownCaption("确定", 3), "确定 = 3");
}

// Lines end in \r\n and separators frame the caption, the text and the button row; the text keeps
// its own \n, and each button caption loses its & and is followed by three spaces.
TEST(MessageBoxPlan, ClipboardTextHasTheExactLayout) {
  XMSGBOXPARAMS p;
  p.pfnReport = [](const char*, int) {};
  auto plan = PlanMessageBox("Line 1\nLine 2", "Title", 4 | XMB_YESTOALL, p);
  const std::string sep = "---------------------------\r\n";
  EXPECT_EQ(ClipboardText(plan), sep + "Title\r\n" + sep + "Line 1\nLine 2\r\n" + sep +
                                     "是(Y)   全部是(e)   否(N)   报告(p)   \r\n" + sep);
}

// Everything is zero except the text and background colours, which are 0xFFFFFFFF.
TEST(MessageBoxParams, ConstructorZeroesAndSetsNoColours) {
  XMSGBOXPARAMS p;
  EXPECT_EQ(p.crText, 0xFFFFFFFFu);
  EXPECT_EQ(p.crBackground, 0xFFFFFFFFu);
  EXPECT_EQ(p.nTimeoutSeconds, 0);
  EXPECT_EQ(p.pszKeyText, nullptr);
  EXPECT_EQ(p.UserDefinedCaptions.szYesToAll[0], '\0');
}

}  // namespace
