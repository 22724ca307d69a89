// Threads and processes behind handles of the layer (see kvplat/event.h): a thread's handle is
// signalled when its function returns, a process's (on a pidfd) when the process has ended, so the
// layer's waits and the GLib main loop watch them like any other handle. Every handle is closed with
// kvplat::CloseHandle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kvplat/event.h"
#include "kvplat/win32types.h"

namespace kvplat {

// Runs fn(arg) on a new thread. Returns its handle and puts the thread's id in *threadId (may be
// null); null when the system refuses a thread.
KVPLAT_EVENTS_API HANDLE CreateThread(void (*fn)(void* arg), void* arg, DWORD* threadId);

// A handle on the running process `pid`, whoever started it; null when there is no such process.
KVPLAT_EVENTS_API HANDLE OpenProcess(DWORD pid);

// A program started by SpawnProcess: handles of the process and of its main thread (both signalled
// when the process ends; the caller closes both) and their ids.
struct SpawnedProcess {
  HANDLE process = nullptr;
  HANDLE thread = nullptr;
  DWORD processId = 0;
  DWORD threadId = 0;
};

// Starts `file` with `argv` (argv[0] included), the caller's environment and inherited descriptors,
// in `folder` (null or empty: the caller's current folder). With searchPath a file name without '/'
// is looked for along $PATH. False, with *error set to the errno value, when it cannot be started.
KVPLAT_EVENTS_API bool SpawnProcess(const std::string& file, const std::vector<std::string>& argv,
                                    bool searchPath, const char* folder, SpawnedProcess* out, int* error);

// The exit status of an ended child started by SpawnProcess (its exit code, or 128 + the signal
// that ended it); false while it runs or for any other handle. An ended child is kept (as a zombie)
// until its last handle is closed, as a process object lives while a handle names it; a child whose
// handles were all closed while it ran is reaped by a later SpawnProcess once it has ended.
KVPLAT_EVENTS_API bool GetExitStatus(HANDLE h, int* status);

// Ends what the handle stands for when that is safe. A process (or its main thread) is killed; a
// thread of this process cannot be stopped from outside without leaving its locks and memory in an
// unknown state, so for a thread, as for any other handle, nothing is done and the result is false.
KVPLAT_EVENTS_API bool TerminateHandle(HANDLE h);

// Waits until every handle is signalled at the same time, then takes them all (an automatic-reset
// event is taken only together with the rest), up to timeoutMs (kInfinite: for ever). 1 when all
// were signalled (also for count 0), 0 on time-out, -1 for a handle that is not live or a failed
// wait.
KVPLAT_EVENTS_API int WaitForAllObjects(const HANDLE* handles, size_t count, uint32_t timeoutMs);

}  // namespace kvplat
