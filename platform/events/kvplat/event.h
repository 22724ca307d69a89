// Waitable handles of the platform layer: objects behind a HANDLE whose file descriptor polls readable
// while they are signalled, so that a wait and the GLib main loop can watch them together. The event
// object (manual or automatic reset, on an eventfd) is the first of them.
#pragma once

#include <cstdint>

#include "kvplat/win32types.h"

// The handle table must be one per process: a library that links this layer exports it, so that every
// module of the process finds the same table.
#define KVPLAT_EVENTS_API __attribute__((visibility("default")))

namespace kvplat {

// Time-out meaning "wait for ever".
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Base of every waitable object of the layer.
class KVPLAT_EVENTS_API Waitable {
 public:
  virtual ~Waitable() = default;
  // Descriptor that polls readable (POLLIN) while the object is signalled.
  virtual int PollFd() const = 0;
  // Called once PollFd() polled readable: true when the wait is satisfied. An automatic-reset
  // object takes its signal here, so that of several waiters exactly one is released.
  virtual bool Acquire() = 0;
};

// Hands the object over to the handle table and returns its handle (owned by the table until
// CloseHandle). Null when w is null.
KVPLAT_EVENTS_API HANDLE RegisterWaitable(Waitable* w);
// The object behind a live handle, or null for a null, closed or foreign handle.
KVPLAT_EVENTS_API Waitable* WaitableFromHandle(HANDLE h);
// Destroys the object behind a handle; false when the handle is not live.
KVPLAT_EVENTS_API bool CloseHandle(HANDLE h);

// A new event, signalled or not; a manual-reset event stays signalled until ResetEvent, an
// automatic-reset one releases one wait and resets. Null when the system refuses an eventfd.
KVPLAT_EVENTS_API HANDLE CreateEvent(bool manualReset, bool initialState);
// False when the handle is not a live event.
KVPLAT_EVENTS_API bool SetEvent(HANDLE h);
KVPLAT_EVENTS_API bool ResetEvent(HANDLE h);

// Waits for the object up to timeoutMs (kInfinite: for ever): 1 when it was signalled, 0 on time-out,
// -1 for a handle that is not live or a failed wait.
KVPLAT_EVENTS_API int WaitForObject(HANDLE h, uint32_t timeoutMs);

}  // namespace kvplat
