// The iterator behind GetThreadWindowHandle, and the title conversion it compares with.
#pragma once

#include <string>

#include "kvlib/process.h"

namespace KvLib::Process {

// Takes the first visible window of process `pid` with the given title and class (null: any) and
// stops there. The texts are the caller's and must outlive the iterator.
class CMyWindowIterator : public CWindowIterator {
 public:
  CMyWindowIterator(DWORD pid, const char* title, const char* className);
  DWORD OnWindow(HWND hwnd) override;

 private:
  DWORD m_pid;
  const char* m_title;
  const char* m_className;
};

// A window title (UTF-8 on the display) in the ANSI code page; characters the code page lacks
// become '?'.
std::string WindowTitleToAnsi(const std::string& utf8);

}  // namespace KvLib::Process
