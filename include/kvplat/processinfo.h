// The record a started program is described by: handles of the platform layer (closed by the
// caller with kvplat::CloseHandle) and the ids of the process and of its main thread.
#pragma once

#include "kvplat/win32types.h"

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;
