// The rules of the extended message box, without a window: which buttons it has and what they are
// called, the default button, the icon, the check box, the counters, what Escape does and the text
// that Ctrl+C copies. The GTK dialog only shows a plan made here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kvlib/ui.h"

namespace kvlib::ui_internal {

// The caption table, in its order (index into Captions).
enum CaptionIndex {
  kAbort,
  kCancel,
  kContinue,
  kDoNotAsk,
  kDoNotTell,
  kDoNotShow,
  kHelp,
  kIgnore,
  kIgnoreAll,
  kNo,
  kNoToAll,
  kOK,
  kReport,
  kRetry,
  kSkip,
  kSkipAll,
  kTryAgain,
  kYes,
  kYesToAll,
  kCaptionCount
};
using Captions = std::array<std::string, kCaptionCount>;  // UTF-8, Windows mnemonics

enum class Icon { kNone, kStop, kQuestion, kExclamation, kInformation };

struct Button {
  int id;
  std::string caption;
};

struct MessageBoxPlan {
  std::string text;  // at most 65535 bytes of the caller's text
  std::string caption;
  std::vector<Button> buttons;  // left to right: the set (or custom buttons), Help, Report
  size_t defaultButton = 0;     // index into buttons
  Icon icon = Icon::kNone;
  std::string iconName;   // a custom icon (theme name or image file)
  unsigned checkBit = 0;  // the check box's result bit, 0: no check box
  std::string checkCaption;
  bool beep = true;
  int timeoutSeconds = 0;
  int delaySeconds = 0;
  // Escape and the close box: the result they give, 0 when they do nothing.
  int escapeResult = 0;
  bool systemModal = false, foreground = false, topmost = false;
};

// Text and caption arguments: a value of at most 0xFFFF is a string-resource id of module.
bool IsResourceId(const char* arg);
// ResolveText(): the argument's text (its resource when it is an id), cut to 65535 bytes at a
// character boundary; fallback when the argument is null or its resource is missing.
std::string ResolveText(const char* arg, HMODULE module, const char* fallback);

// The caption table for a type and parameters: defaults, string resources (unless XMB_NORESOURCE
// or user-defined captions), user-defined captions (non-empty entries, cut to 99 bytes), and the
// parameters' Report caption, which wins.
Captions LoadCaptions(UINT type, const XMSGBOXPARAMS& params);

// Values of 1000 seconds or more count as 10; negative ones as none.
int ClampSeconds(int seconds);

MessageBoxPlan PlanMessageBox(const char* text, const char* caption, UINT type, const XMSGBOXPARAMS& params);

// The button caption while the time-out runs: "OK = 3".
std::string CountdownCaption(const std::string& caption, int seconds);

// ClipboardText(): the box as Ctrl+C copies it (CR LF line breaks, '&' removed from captions).
std::string ClipboardText(const MessageBoxPlan& plan);

}  // namespace kvlib::ui_internal
