// Window iterators over the display's top-level windows, the window of a process by title and
// class, and bringing a window forward.
#include <string>

#include "kvlib/process.h"
#include "kvplat/codepage.h"
#include "kvplat/x11.h"
#include "window_match.h"

namespace KvLib::Process {
namespace {

// What the window list asks of OnWindow's answer.
constexpr DWORD kTake = 1;
constexpr DWORD kGoOn = 2;

// A window that does not name its process (no _NET_WM_PID) belongs to none: id 0 is no process.
bool OwnedBy(const kvplat::x11::WindowInfo& w, DWORD pid) { return w.pid != 0 && w.pid == pid; }

}  // namespace

CWindowIterator::CWindowIterator(DWORD capacity) : m_hwnds(new HWND[capacity]), m_capacity(capacity) {}

CWindowIterator::~CWindowIterator() { delete[] m_hwnds; }

BOOL CWindowIterator::OnEnumProc(HWND hwnd) {
  DWORD answer = OnWindow(hwnd);
  if ((answer & kTake) && m_count < m_capacity) m_hwnds[m_count++] = hwnd;
  return (answer & kGoOn) ? TRUE : FALSE;
}

DWORD CWindowIterator::OnWindow(HWND) { return kTake | kGoOn; }

BOOL CWindowIterator::StartEnumWindows() {
  m_count = 0;
  m_current = 0;
  m_stoppedEarly = FALSE;
  if (!kvplat::x11::HasDisplay()) return FALSE;
  for (kvplat::x11::WindowId w : kvplat::x11::TopLevelWindows()) {
    if (!EnumProc(kvplat::x11::ToHwnd(w), reinterpret_cast<LPARAM>(this))) {
      m_stoppedEarly = TRUE;
      return FALSE;
    }
  }
  return TRUE;
}

HWND CWindowIterator::First() {
  if (!m_stoppedEarly) StartEnumWindows();
  m_current = 0;
  return Next();
}

HWND CWindowIterator::Next() {
  if (!m_hwnds || m_current >= m_count) return nullptr;
  return m_hwnds[m_current++];
}

BOOL CWindowIterator::EnumProc(HWND hwnd, LPARAM lparam) {
  return reinterpret_cast<CWindowIterator*>(lparam)->OnEnumProc(hwnd);
}

CMainWindowIterator::CMainWindowIterator(DWORD pid, DWORD capacity) : CWindowIterator(capacity), m_pid(pid) {}

DWORD CMainWindowIterator::OnWindow(HWND hwnd) {
  kvplat::x11::WindowInfo w = kvplat::x11::QueryWindow(kvplat::x11::FromHwnd(hwnd));
  return w.visible && OwnedBy(w, m_pid) ? kTake : kGoOn;
}

CMyWindowIterator::CMyWindowIterator(DWORD pid, const char* title, const char* className)
    : CWindowIterator(1024), m_pid(pid), m_title(title), m_className(className) {}

DWORD CMyWindowIterator::OnWindow(HWND hwnd) {
  kvplat::x11::WindowInfo w = kvplat::x11::QueryWindow(kvplat::x11::FromHwnd(hwnd));
  if (!w.visible || !OwnedBy(w, m_pid)) return kGoOn;
  if (m_title && WindowTitleToAnsi(w.title) != m_title) return kGoOn;
  // A null class name stands for any class, as a null title stands for any title.
  if (m_className && w.className != m_className) return kGoOn;
  return kTake;
}

std::string WindowTitleToAnsi(const std::string& utf8) {
  if (utf8.empty()) return utf8;
  int units = kvplat::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (units <= 0) return std::string();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  kvplat::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  int bytes = kvplat::WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string ansi(static_cast<size_t>(bytes), '\0');
  kvplat::WideCharToMultiByte(CP_ACP, 0, wide.data(), units, ansi.data(), bytes, nullptr, nullptr);
  return ansi;
}

}  // namespace KvLib::Process

using KvLib::Process::CMyWindowIterator;

HWND GetThreadWindowHandle(DWORD pid, const char* title, const char* className) {
  CMyWindowIterator it(pid, title, className);
  return it.First();
}

int WindowFocus(HWND hwnd) {
  // A handle that is no window is a failure, not something already done.
  return kvplat::x11::ActivateWindow(kvplat::x11::FromHwnd(hwnd)) ? 1 : 0;
}
