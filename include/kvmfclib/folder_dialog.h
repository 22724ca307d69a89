// CXFolderDialog: a folder picker with a history of the folders chosen before.
//
// On this platform the dialog is the desktop's own folder chooser (GTK's file chooser in folder
// mode) with a row under it: the label "Folder name:", a combo box with the history of chosen
// folders, and an OK button. OK accepts the folder typed in the combo or, when it is blank, the
// chooser's folder; an empty choice or one that is not an existing folder is refused with a
// message, and the dialog stays open. Picking a folder from the combo moves the chooser there.
//
// The history is kept in the profile of the library's application object, section "FolderHistory",
// entries Folder0000, Folder0001, ... (most recent first, at most 50, duplicates ignoring case
// merged to the top) and the last choice under "Folder"; folders that no longer exist are not
// shown. The profile is the current user's registry, one per program:
// HKEY_CURRENT_USER\Software\KvMfcLib100\<program's file name>\FolderHistory.
//
// View modes: the chooser has no view modes to restore, so SetViewMode, GetViewMode and
// EnableRegistry only keep the number. With the profile enabled, DoModal reads it from
// section "XFolderDialog", entry "ViewMode", when none was set, and the destructor writes it back
// when both the profile and the restoring are on (SetViewMode(mode != -1) turns on both).
//
// Works in any host program: without a wxWidgets application, DoModal starts one for its length.
#pragma once

#include <kvmfclib/export.h>
#include <kvmfclib/wnd.h>
#include <kvplat/afx.h>

// The dialog style of the operating system. Kept for callers; this platform has one style.
enum XFILEDIALOG_OS_VERSION {
  XFILEDIALOG_OS_DETECT = 0,
  XFILEDIALOG_OS_OLD_STYLE = 1,
  XFILEDIALOG_OS_WIN2000_STYLE = 2
};

// Messages accepted by the protected GetPath(UINT): the selected item's path, the current folder.
#ifndef CDM_GETFILEPATH
#define CDM_GETFILEPATH 0x0465u
#define CDM_GETFOLDERPATH 0x0466u
#endif

class KVMFC_API CXFolderDialog {
 public:
  // lpszInitialFolder: where the chooser opens (null or empty: its default). dwFlags are kept for
  // callers and have no effect here. pParentWnd: the owner window (may be null).
  explicit CXFolderDialog(const char* lpszInitialFolder = nullptr, DWORD dwFlags = 0,
                          CWnd* pParentWnd = nullptr);
  virtual ~CXFolderDialog();
  CXFolderDialog(const CXFolderDialog&) = delete;
  CXFolderDialog& operator=(const CXFolderDialog&) = delete;

  // Shows the dialog until a folder is accepted (IDOK, the history saved) or the dialog is
  // cancelled or cannot be shown (IDCANCEL, nothing saved).
  virtual INT_PTR DoModal();

  // The folder accepted (narrow, ANSI code page; empty before OK).
  CString GetPath() const;
  // The caption; an empty or null title means "Select Folder".
  void SetTitle(const char* lpszTitle);
  // A view-mode number kept for the caller (see above); -1 turns restoring and the profile off.
  void SetViewMode(int nViewMode);
  int GetViewMode() const;
  void EnableRegistry(int bEnable);
  void SetOsVersion(XFILEDIALOG_OS_VERSION eOsVersion);
  XFILEDIALOG_OS_VERSION GetOsVersion() const;

 protected:
  // True for the Windows 2000 style or for detection (this platform counts as a recent system).
  BOOL IsWin2000() const;
  // While the dialog runs: the chooser's selected path (CDM_GETFILEPATH) or current folder
  // (CDM_GETFOLDERPATH); "" for other messages or when it has none.
  CString GetPath(UINT nMessage) const;

  // Called when the dialog has been built: loads the history and sets the caption.
  virtual BOOL OnInitDialog();
  // The OK button: accepts the folder (saving the history) or shows why not.
  virtual void OnOK();

 private:
  struct Impl;
  Impl* m_pImpl;
  CWnd* m_pParentWnd;
  [[maybe_unused]] DWORD m_dwFlags;
  CString m_strInitialFolder;
  CString m_strTitle;
  CString m_strPath;
  XFILEDIALOG_OS_VERSION m_eOsVersion = XFILEDIALOG_OS_DETECT;
  int m_nViewMode = 0;
  bool m_bRestoreViewMode = false;
  bool m_bUseRegistry = false;
};
