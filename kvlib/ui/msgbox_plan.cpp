// The extended message box's rules: caption table, button sets, default button, check box, Escape,
// counters and the Ctrl+C text. Texts are turned into UTF-8 here, once, for the dialog.
#include "msgbox_plan.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kvplat/gtk_ui.h"
#include "kvplat/string_resources.h"
#include "text/dbcs.h"

namespace kvlib::ui_internal {
namespace {

using kvplat::gtk::Utf8FromAnsi;

// One row of the caption table: a string-resource id looked up in the strings module, and the
// UTF-8 text kept when no resource or user caption replaces it.
struct CaptionEntry {
  UINT resourceId;
  const char* utf8Default;
};

// In the order of CaptionIndex.
constexpr CaptionEntry kCaptionTable[kCaptionCount] = {
    {9005, "终止(&A)"},     {9002, "取消"},     {9009, "继续(&C)"},   {9010, "不再询问"},
    {9011, "不再通知"},     {9012, "不再显示"}, {9006, "帮助(&H)"},   {9003, "忽略(&I)"},
    {9017, "忽略全部(&g)"}, {9008, "否(&N)"},   {9014, "全部否(&o)"}, {9001, "确定"},
    {9016, "报告(&p)"},     {9004, "重试(&R)"}, {9018, "掉过(&S)"},   {9019, "掉过全部(&k)"},
    {9015, "重试(&T)"},     {9007, "是(&Y)"},   {9013, "全部是(&e)"},
};

const char* const kSeparator = "---------------------------\r\n";

// ANSI text cut to at most max bytes without splitting a double-byte character.
std::string CutAnsi(const char* text, size_t max) {
  // Advances one whole character at a time, as CharWidth measures it, and stops at the terminator
  // or before the first character that would pass max; with max 99 and a two-byte character
  // starting at byte 98, the result is 98 bytes.
  size_t n = 0;
  while (text[n] != '\0') {
    size_t w = kvlib::text_internal::CharWidth(text + n);
    if (n + w > max) break;
    n += w;
  }
  return std::string(text, n);
}

// index must lie in 0 to kCaptionCount - 1; callers bound each entry with strnlen(c, 259) rather
// than relying on a terminator inside its 260 bytes.
const char* UserCaption(const CUserDefinedButtonCaptions& c, int index) {
  // The structure is 19 arrays of 260 bytes in table order.
  return reinterpret_cast<const char*>(&c) + static_cast<size_t>(index) * 260;
}

struct SetEntry {
  int id;
  int caption;
};

// The low four bits of type pick the set, and each caption is a CaptionIndex that PlanMessageBox
// resolves; set 3 with XMB_YESTOALL gives Yes, Yes to all, No, Cancel, set 4 the same without
// Cancel, and 0 or 10 to 15 give OK alone.
std::vector<SetEntry> ButtonSet(UINT type) {
  const bool yesToAll = type & XMB_YESTOALL, noToAll = type & XMB_NOTOALL;
  switch (type & 0xF) {
    case 1: return {{1, kOK}, {2, kCancel}};
    case 2: return {{3, kAbort}, {4, kRetry}, {5, kIgnore}};
    case 3:
    case 4: {
      std::vector<SetEntry> set{{6, kYes}};
      if (yesToAll) set.push_back({XMB_IDYESTOALL, kYesToAll});
      set.push_back({7, kNo});
      if (noToAll) set.push_back({XMB_IDNOTOALL, kNoToAll});
      if ((type & 0xF) == 3) set.push_back({2, kCancel});
      return set;
    }
    case 5: return {{4, kRetry}, {2, kCancel}};
    case 6: return {{2, kCancel}, {10, kTryAgain}, {11, kContinue}};
    case 7: return {{11, kContinue}, {3, kAbort}};
    case 8: return {{XMB_IDSKIP, kSkip}, {XMB_IDSKIPALL, kSkipAll}, {2, kCancel}};
    case 9: return {{5, kIgnore}, {XMB_IDIGNOREALL, kIgnoreAll}, {2, kCancel}};
    default: return {{1, kOK}};
  }
}

// The custom-button text split at line feeds: at most four non-empty captions.
std::vector<std::string> CustomCaptions(const XMSGBOXPARAMS& p) {
  std::string text;
  // A nonzero resource id wins over the inline text; when its resource is missing the text stays
  // empty, so no custom captions result and the standard set is used.
  if (p.nCustomButtonsId != 0) {
    std::string res;
    if (kvplat::LoadStringResource(p.hStringsModule, static_cast<UINT>(p.nCustomButtonsId), res))
      text = CutAnsi(res.c_str(), 259);
  } else {
    text = CutAnsi(std::string(p.szCustomButtons, strnlen(p.szCustomButtons, 259)).c_str(), 259);
  }
  std::vector<std::string> out;
  size_t start = 0;
  // The condition start <= size lets the piece after the last line feed be read; a trailing CR is
  // dropped so CR LF lines work, and empty pieces are skipped without counting, so "A\n\nB" gives
  // A and B, while a fifth caption is ignored.
  while (start <= text.size() && out.size() < 4) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    if (!piece.empty()) out.push_back(Utf8FromAnsi(piece));
    start = end + 1;
  }
  return out;
}

}  // namespace

// Any pointer value up to 0xFFFF counts as an id, so text can never be passed at such an address.
bool IsResourceId(const char* arg) { return reinterpret_cast<uintptr_t>(arg) <= 0xFFFF; }

std::string ResolveText(const char* arg, HMODULE module, const char* fallback) {
  if (arg == nullptr) return fallback;
  std::string ansi;
  if (IsResourceId(arg)) {
    if (!kvplat::LoadStringResource(module, static_cast<UINT>(reinterpret_cast<uintptr_t>(arg)), ansi))
      return fallback;
  } else {
    // Reading at most 65536 bytes is enough for CutAnsi to keep up to 65535 of them at a character
    // boundary.
    ansi.assign(arg, strnlen(arg, 65536));
  }
  return Utf8FromAnsi(CutAnsi(ansi.c_str(), 65535));
}

Captions LoadCaptions(UINT type, const XMSGBOXPARAMS& p) {
  Captions out;
  // User-defined captions switch resource lookup off, so their empty entries fall back to the
  // built-in defaults, not to resources.
  const bool fromResources = !(type & XMB_NORESOURCE) && !p.bUseUserDefinedCaptions;
  for (int i = 0; i < kCaptionCount; ++i) {
    out[static_cast<size_t>(i)] = kCaptionTable[i].utf8Default;
    std::string res;
    if (fromResources && kvplat::LoadStringResource(p.hStringsModule, kCaptionTable[i].resourceId, res))
      out[static_cast<size_t>(i)] = Utf8FromAnsi(CutAnsi(res.c_str(), 99));
  }
  if (p.bUseUserDefinedCaptions) {
    for (int i = 0; i < kCaptionCount; ++i) {
      const char* c = UserCaption(p.UserDefinedCaptions, i);
      if (c[0] != '\0')
        out[static_cast<size_t>(i)] = Utf8FromAnsi(CutAnsi(std::string(c, strnlen(c, 259)).c_str(), 99));
    }
  }
  // The Report caption comes last so it overrides both passes: a nonzero id whose resource loads
  // wins, otherwise a non-empty inline caption, otherwise the table's value stays.
  std::string report;
  if (p.nReportCaptionId != 0 &&
      kvplat::LoadStringResource(p.hStringsModule, static_cast<UINT>(p.nReportCaptionId), report)) {
    out[kReport] = Utf8FromAnsi(CutAnsi(report.c_str(), 99));
  } else if (p.szReportCaption[0] != '\0') {
    out[kReport] =
        Utf8FromAnsi(CutAnsi(std::string(p.szReportCaption, strnlen(p.szReportCaption, 259)).c_str(), 99));
  }
  return out;
}

int ClampSeconds(int seconds) {
  if (seconds <= 0) return 0;
  return seconds >= 1000 ? 10 : seconds;
}

MessageBoxPlan PlanMessageBox(const char* text, const char* caption, UINT type, const XMSGBOXPARAMS& p) {
  MessageBoxPlan plan;
  plan.text = ResolveText(text, p.hStringsModule, "");
  plan.caption = ResolveText(caption, p.hStringsModule, "Error");
  const Captions captions = LoadCaptions(type, p);

  std::vector<std::string> custom = CustomCaptions(p);
  // Custom captions replace the standard set entirely and get ids from XMB_IDCUSTOM1 upwards in
  // their order, at most four of them.
  if (!custom.empty()) {
    for (size_t i = 0; i < custom.size(); ++i)
      plan.buttons.push_back({XMB_IDCUSTOM1 + static_cast<int>(i), custom[i]});
  } else {
    for (const SetEntry& e : ButtonSet(type))
      plan.buttons.push_back({e.id, captions[static_cast<size_t>(e.caption)]});
  }
  if (type & 0x4000) plan.buttons.push_back({XMB_IDHELP, captions[kHelp]});
  if (p.pfnReport) plan.buttons.push_back({XMB_IDREPORT, captions[kReport]});

  // Bits 8 to 11 give an index among all buttons, Help and Report included; an index above 5 or
  // past the end falls back to the first button, so 0x200 with only OK and Cancel selects OK.
  size_t def = (type & 0xF00) >> 8;
  plan.defaultButton = def <= 5 && def < plan.buttons.size() ? def : 0;

  // Icon values not listed, such as 0x30 or 0x50, all show the exclamation icon.
  switch (type & 0xF0) {
    case 0x00: plan.icon = Icon::kNone; break;
    case 0x10: plan.icon = Icon::kStop; break;
    case 0x20: plan.icon = Icon::kQuestion; break;
    case 0x40: plan.icon = Icon::kInformation; break;
    default: plan.icon = Icon::kExclamation; break;
  }
  if (p.szIconName[0] != '\0')
    plan.iconName = Utf8FromAnsi(std::string(p.szIconName, strnlen(p.szIconName, 259)));

  // One check box; when several are asked for, the last of the table's order wins.
  if (type & XMB_DONOTSHOWAGAIN) {
    plan.checkBit = XMB_DONOTSHOWAGAIN;
    plan.checkCaption = captions[kDoNotShow];
  } else if (type & XMB_DONOTTELLAGAIN) {
    plan.checkBit = XMB_DONOTTELLAGAIN;
    plan.checkCaption = captions[kDoNotTell];
  } else if (type & XMB_DONOTASKAGAIN) {
    plan.checkBit = XMB_DONOTASKAGAIN;
    plan.checkCaption = captions[kDoNotAsk];
  }

  plan.beep = !(type & XMB_NOSOUND);
  plan.timeoutSeconds = ClampSeconds(p.nTimeoutSeconds);
  plan.delaySeconds = ClampSeconds(p.nDelaySeconds);

  // Escape gives 2 when any button has that id, as the Cancel entries of the sets do; a standard
  // set that is OK alone gives 1; otherwise, as for Yes and No without Cancel, Escape does
  // nothing.
  bool hasCancel = false;
  for (const Button& b : plan.buttons) hasCancel = hasCancel || b.id == 2;
  const UINT set = type & 0xF;
  const bool okOnly = custom.empty() && (set == 0 || set > 9);
  plan.escapeResult = hasCancel ? 2 : okOnly ? 1 : 0;

  plan.systemModal = type & 0x1000;
  plan.foreground = type & 0x10000;
  plan.topmost = type & 0x40000;
  return plan;
}

std::string CountdownCaption(const std::string& caption, int seconds) {
  return caption + " = " + std::to_string(seconds);
}

// Each '&' byte is dropped, so "&&" loses both, and every button caption, the last included, is
// followed by three spaces.
std::string ClipboardText(const MessageBoxPlan& plan) {
  std::string out = kSeparator;
  out += plan.caption + "\r\n";
  out += kSeparator;
  out += plan.text + "\r\n";
  out += kSeparator;
  for (const Button& b : plan.buttons) {
    for (char c : b.caption)
      if (c != '&') out += c;
    out += "   ";
  }
  out += "\r\n";
  out += kSeparator;
  return out;
}

}  // namespace kvlib::ui_internal
