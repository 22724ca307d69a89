// Processes, modules and top-level windows; starting programs; synthesised key strokes; waits.
//
// Windows are those of the X display named by $DISPLAY, and an HWND is the X window id. Without a
// display the window functions give their empty results. Handles (processes, threads) are handles
// of the platform layer, closed with kvplat::CloseHandle.
#pragma once

#include "kvlib/export.h"
#include "kvplat/processinfo.h"
#include "kvplat/win32types.h"

namespace KvLib::Process {

// The top-level windows of the display, topmost first, through a list of fixed capacity.
// OnWindow decides for each window: bit 0 takes it into the list (while there is room; further
// windows are dropped), bit 1 goes on to the next window. First enumerates again, unless the last
// enumeration was stopped by OnWindow, in which case it only rewinds.
class KVLIB_API CWindowIterator {
 public:
  explicit CWindowIterator(DWORD capacity = 1024);
  ~CWindowIterator();
  CWindowIterator(const CWindowIterator&) = delete;
  CWindowIterator& operator=(const CWindowIterator&) = delete;

  // Called for each window by EnumProc: asks OnWindow, keeps the window if told to, returns the
  // "go on" answer.
  virtual BOOL OnEnumProc(HWND hwnd);
  // The base class takes every window and goes on (3).
  virtual DWORD OnWindow(HWND hwnd);
  // Clears the list and enumerates; FALSE when the enumeration was stopped by OnWindow or there
  // is no display.
  virtual BOOL StartEnumWindows();
  virtual HWND First();
  virtual HWND Next();  // null past the end

  DWORD GetCount() const { return m_count; }
  // The enumeration callback: lparam is the iterator.
  static BOOL EnumProc(HWND hwnd, LPARAM lparam);

 protected:
  HWND* m_hwnds;
  DWORD m_capacity;
  DWORD m_count = 0;
  DWORD m_current = 0;
  BOOL m_stoppedEarly = FALSE;
};

// The first visible top-level window of a process, topmost first.
class KVLIB_API CMainWindowIterator : public CWindowIterator {
 public:
  explicit CMainWindowIterator(DWORD pid, DWORD capacity = 1024);
  DWORD OnWindow(HWND hwnd) override;

 protected:
  DWORD m_pid;
};

// The running processes (never id 0), read from the system by each First; at most 1024.
class KVLIB_API CProcessIterator {
 public:
  CProcessIterator();
  ~CProcessIterator();
  CProcessIterator(const CProcessIterator&) = delete;
  CProcessIterator& operator=(const CProcessIterator&) = delete;

  DWORD First();  // 0 when there is none
  DWORD Next();   // 0 past the end
  DWORD GetCount() const { return m_count; }

 private:
  DWORD* m_pids = nullptr;
  DWORD m_count = 0;
  DWORD m_current = 0;
};

// The modules of a process: one entry per file mapped into it, the handle being the file's load
// address (for a library of this process, the base dladdr reports). A process that cannot be read
// has none. At most 1024.
class KVLIB_API CProcessModuleIterator {
 public:
  explicit CProcessModuleIterator(DWORD pid);
  ~CProcessModuleIterator();
  CProcessModuleIterator(const CProcessModuleIterator&) = delete;
  CProcessModuleIterator& operator=(const CProcessModuleIterator&) = delete;

  HINSTANCE First();  // null when there is none
  HINSTANCE Next();   // null past the end
  DWORD GetCount() const { return m_count; }
  // The process handle (owned by the iterator), null when the process could not be opened.
  HANDLE GetProcessHandle() const { return m_process; }

 private:
  DWORD m_pid;
  HANDLE m_process;
  HINSTANCE* m_modules = nullptr;
  DWORD m_count = 0;
  DWORD m_current = 0;
};

}  // namespace KvLib::Process

KVLIB_EXTERN_C_BEGIN

// The first visible top-level window of process `pid`, topmost first, whose title equals `title`
// byte for byte (null: any title) and whose class equals `className` (null: any class). Titles are
// in the ANSI code page. Null when there is none.
KVLIB_API HWND GetThreadWindowHandle(DWORD pid, const char* title, const char* className);

// Types `text` into the window that has the focus, key by key: letters, digits, blank, tab,
// backspace, line feed (as Enter) and the ASCII punctuation other than '_'; everything else is
// skipped. Returns the number of characters typed (0 without a display).
KVLIB_API int InputVirtualString(const char* text);
// Presses and releases the key of one Windows virtual-key code.
KVLIB_API void InputVirtualControl(int vk);

// Starts a program. `application` (null: the first item of the command line, looked for along
// $PATH when it holds no '/') is run with the command line split as a Windows program splits its
// own, in the caller's folder and environment. Returns the process handle, null on failure; with
// `info` the caller receives, and must close, both handles.
KVLIB_API HANDLE StartProcess(const char* application, char* commandLine, PROCESS_INFORMATION* info);

// Opens a document, folder or URL with the desktop's opener, or starts a program with
// `parameters`, in `folder` (null: the caller's); %NAME% in the file and the folder is replaced by
// the environment variable's value. Verbs: null and "open"; any other fails. *instance
// (may be null) receives a code above 32 on success, else an error code (2 not found, 5 access
// denied, 31 nothing to open it with).
KVLIB_API BOOL StartShellExecute(const char* file, const char* parameters, const char* folder,
                                 const char* verb, int* instance);

// Raises the window and gives it the focus (through the window manager when one runs): non-zero on
// success, 0 when it failed or hwnd is not a window.
KVLIB_API int WindowFocus(HWND hwnd);

// Waits up to `milliseconds` (negative: for ever) for a thread or process handle of the platform
// layer: 1 when it ended (or the handle is null or not live), 0 on time-out. With `terminate` a
// process still running at the time-out is killed; a thread is never stopped from outside.
KVLIB_API int WaitForThreadEnd(HANDLE thread, int milliseconds, int terminate);
// The same for all of `count` handles together.
KVLIB_API int WaitForAllThreadEnd(DWORD count, HANDLE* threads, int milliseconds, int terminate);

KVLIB_EXTERN_C_END
