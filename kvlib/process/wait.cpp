// Waiting for threads and processes of the platform layer.
#include <vector>

#include "kvlib/process.h"
#include "kvplat/tasks.h"

namespace {

// A negative time is the Windows "for ever" (-1) or, as there, a very long wait.
uint32_t Timeout(int milliseconds) { return static_cast<uint32_t>(milliseconds); }

}  // namespace

int WaitForThreadEnd(HANDLE thread, int milliseconds, int terminate) {
  return WaitForAllThreadEnd(1, &thread, milliseconds, terminate);
}

int WaitForAllThreadEnd(DWORD count, HANDLE* threads, int milliseconds, int terminate) {
  if (!threads) return 1;
  // Null, closed and foreign handles count as ended.
  std::vector<HANDLE> live;
  for (DWORD i = 0; i < count; ++i)
    if (kvplat::WaitableFromHandle(threads[i])) live.push_back(threads[i]);
  if (kvplat::WaitForAllObjects(live.data(), live.size(), Timeout(milliseconds)) != 0) return 1;
  if (terminate) {
    // Processes are killed; threads of this process run on (see kvplat::TerminateHandle).
    for (HANDLE h : live) kvplat::TerminateHandle(h);
  }
  return 0;
}
