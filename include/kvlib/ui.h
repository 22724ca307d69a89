// KvLib::UI: the modal input box, the extended message box with its remembered check-box answers,
// and the program's table of string resources that both take their texts from.
//
// Conventions:
// - Narrow texts are in the ANSI code page (GBK by default); the dialogs show them through GTK 3.
// - An HWND is the X window id of a window. An owner that is a window of this process is made
//   insensitive (input box) or kept behind the modal box (message box) while the dialog is open.
// - Both dialogs run the thread's GLib main loop until they close, so the program's other windows,
//   timers and idle work keep running. Without a display they return 0.
#pragma once

#include <cstdint>

#include "kvlib/export.h"
#include "kvlib/types.h"
#include "kvplat/win32types.h"

typedef DWORD COLORREF;  // 0x00BBGGRR

// ---------------------------------------------------------------------------------------------------
// String resources

KVLIB_EXTERN_C_BEGIN

// KSetStringResource(): gives module (null: the program) the string resource id with the narrow text
// (copied); a null text removes it. The dialogs below look their captions and texts up here.
KVLIB_API void KSetStringResource(HMODULE module, UINT id, const char* text);
// KLoadString(): copies the string resource id of module into buf (at most size - 1 bytes and a NUL,
// never cutting a double-byte character) and returns the bytes copied; 0 and an empty buffer when the
// resource is missing.
KVLIB_API int KLoadString(HMODULE module, UINT id, char* buf, int size);

KVLIB_EXTERN_C_END

// ---------------------------------------------------------------------------------------------------
// Input box

// Extra styles of the input box's edit field (Windows edit-style values). The others have no meaning
// for a one-line GTK entry and are ignored.
#ifndef ES_CENTER
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_READONLY 0x0800
#define ES_NUMBER 0x2000
#endif

namespace KvLib::UI {

// CInputBox: a modal one-line prompt of 400 x 125 pixels centred on the screen: the prompt, an edit
// field, "确定(&O)" and "取消(&C)". Enter anywhere in the box confirms, Escape and the close box
// cancel, Tab moves edit -> OK -> Cancel -> edit. One box is open at a time per process.
class KVLIB_API CInputBox {
 public:
  // owner: the window kept insensitive while the box is open (null: none).
  explicit CInputBox(HWND owner);
  virtual ~CInputBox();
  CInputBox(const CInputBox&) = delete;
  CInputBox& operator=(const CInputBox&) = delete;

  // DoModal(): shows prompt (null: "输入值") under title (null: "输入") with initialText in the edit
  // field (null: the text entered last time with this object), all selected; style adds ES_* bits.
  // Returns 1 when confirmed (the field's text is then m_szText), 2 when cancelled or closed (m_szText
  // unchanged), 0 when the box cannot be shown (no display, or another input box is open).
  int DoModal(const char* prompt, const char* title, const char* initialText, DWORD style);

  // The text entered last (ANSI code page), owned by the object; null until something was entered.
  char* m_szText;

  // Shared by all objects: the owner of the box being shown, the box's own window while it is open
  // (0 otherwise) and the extra edit style of the last DoModal.
  static HWND m_hWndParent;
  static HWND m_hWndInputBox;
  static DWORD m_dwStyle;
};

}  // namespace KvLib::UI

// ---------------------------------------------------------------------------------------------------
// Extended message box

// Type bits beyond the system message box's (button sets 0-6, icons 0x10-0x40, default button
// 0x000-0x500, 0x1000 system modal, 0x4000 Help, 0x10000 foreground, 0x40000 topmost).
#define XMB_CONTINUEABORT 0x00000007u
#define XMB_SKIPSKIPALLCANCEL 0x00000008u
#define XMB_IGNOREIGNOREALLCANCEL 0x00000009u
#define XMB_DONOTASKAGAIN 0x01000000u
#define XMB_DONOTTELLAGAIN 0x02000000u
#define XMB_DONOTSHOWAGAIN 0x04000000u
#define XMB_YESTOALL 0x08000000u
#define XMB_NOTOALL 0x10000000u
#define XMB_NORESOURCE 0x20000000u
#define XMB_NOSOUND 0x40000000u

// Result ids beyond the system's (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No, 10 Try
// again, 11 Continue), and the bit of a result chosen by the time-out.
#define XMB_IDSKIP 14
#define XMB_IDSKIPALL 15
#define XMB_IDIGNOREALL 16
#define XMB_IDYESTOALL 19
#define XMB_IDNOTOALL 20
#define XMB_IDCUSTOM1 23  // to 26: the custom buttons in order
#define XMB_IDHELP 300
#define XMB_IDREPORT 301
#define XMB_IDCHECKBOX 5555
#define XMB_TIMEOUT 0x80000000u

// Option bits of XMSGBOXPARAMS::nOptions.
#define XMB_OPT_RIGHTALIGNBUTTONS 1  // the button row ends 16 pixels from the right edge
#define XMB_OPT_VISTASTYLE 2         // the newer layout constants (always set here)
#define XMB_OPT_NARROW 4             // text at most a third of the screen wide

// Button captions in the order of the caption table: an empty entry keeps the default.
struct CUserDefinedButtonCaptions {
  char szAbort[260];
  char szCancel[260];
  char szContinue[260];
  char szDoNotAskAgain[260];
  char szDoNotTellAgain[260];
  char szDoNotShowAgain[260];
  char szHelp[260];
  char szIgnore[260];
  char szIgnoreAll[260];
  char szNo[260];
  char szNoToAll[260];
  char szOK[260];
  char szReport[260];
  char szRetry[260];
  char szSkip[260];
  char szSkipAll[260];
  char szTryAgain[260];
  char szYes[260];
  char szYesToAll[260];
};

typedef void (*XMessageBoxReportFunc)(const char* text, int value);

struct KVLIB_API XMSGBOXPARAMS {
  // Zeroes every field and sets both colours to -1 (none).
  XMSGBOXPARAMS();

  int nHelpContextId;
  int nTimeoutSeconds;       // 0: none; 1000 or more count as 10
  int nDelaySeconds;         // buttons disabled this long; 0: none; 1000 or more count as 10
  int x, y;                  // either non-zero: the box's screen position; else centred over its owner
  int nOptions;              // XMB_OPT_*
  HINSTANCE hStringsModule;  // string resources of captions and texts (null: the program)
  HINSTANCE hIconModule;
  int nIconId;
  // An icon-theme name ("dialog-password") or an image file; replaces the icon of the type bits.
  char szIconName[260];
  int nCustomButtonsId;       // string resource of the custom-button text; 0: szCustomButtons
  char szCustomButtons[260];  // up to four captions separated by '\n' (ids 23 to 26)
  int nReportCaptionId;
  char szReportCaption[260];
  char szStoreName[260];   // the check-box store; only tested for being set
  const char* pszKeyText;  // the question's key in the store
  int nKeyNumber;
  int nReportValue;
  XMessageBoxReportFunc pfnReport;  // adds the Report button
  COLORREF crText;
  COLORREF crBackground;
  int bUseUserDefinedCaptions;
  CUserDefinedButtonCaptions UserDefinedCaptions;
};

KVLIB_EXTERN_C_BEGIN

// XMessageBox(): shows text (or the string resource of that id when the value is at most 0xFFFF)
// under caption (likewise; null: "Error") and returns the chosen button's id, or-ed with the
// check-box bit when the box was ticked and with XMB_TIMEOUT when the time-out chose it. A remembered
// answer of the check box is returned at once; 0 when the box cannot be shown (no display).
KVLIB_API int XMessageBox(HWND owner, const char* text, const char* caption, UINT type,
                          XMSGBOXPARAMS* params);

// The check-box store: section "DoNotAsk" of the program's INI file (see kvlib/ui/checkbox_store.h
// for where the answers go when the program folder cannot be written).
// XMessageBoxGetCheckBox(): the stored value of the question, 0 when none (or a null name or key).
KVLIB_API int XMessageBoxGetCheckBox(const char* storeName, const char* keyText, int keyNumber);
// XMessageBoxSetCheckBox(): base or-ed with the chosen button's id and the check-box bit of result;
// stores it when storeName and keyText are given, and returns it in every case.
KVLIB_API int XMessageBoxSetCheckBox(const char* storeName, const char* keyText, int keyNumber, int result,
                                     int base);
KVLIB_API int XMessageBoxGetCheckBoxEx(const XMSGBOXPARAMS* params);
KVLIB_API int XMessageBoxSetCheckBoxEx(const XMSGBOXPARAMS* params, int result, int base);

KVLIB_EXTERN_C_END
