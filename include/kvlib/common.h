// Message pump of the calling thread (its GLib main context), waiting while the pump runs, and two
// small text functions.
#pragma once

#include "kvlib/export.h"
#include "kvlib/types.h"
#include "kvplat/win32types.h"

KVLIB_EXTERN_C_BEGIN

// Dispatches the pending events of the thread's main context until none is left; returns 0.
KVLIB_API DWORD DoEvents(void);
// Dispatches pending events one at a time: 0 once none is left, or the elapsed milliseconds as soon
// as, after an event, more than limitMs have passed. At least one pending event is handled.
KVLIB_API DWORD DoEventsTime(DWORD limitMs);
// Waits up to timeoutMs (0xFFFFFFFF: for ever) for a waitable handle of the platform layer (an event
// of kvplat/event.h) while dispatching the thread's events: 1 when it was signalled, 0 on time-out, for
// a handle that is not live, or when the wait fails.
KVLIB_API BOOL WaitWithMessageLoop(HANDLE object, DWORD timeoutMs);
// Dispatches events for ms milliseconds, polling between them without sleeping.
KVLIB_API void Delay(DWORD ms);
// Decimal text of n with "," between groups of three digits ("4,294,967,295"). The text lives in one
// static buffer shared by all callers, valid until the next call.
KVLIB_API const char* FormatWithCommas(DWORD n);

KVLIB_EXTERN_C_END

namespace KvLib::Common {

// The system's text for an errno-style code, in the user's language where the C library has a
// translation (narrow, ANSI code page), ending in CR LF; empty for a code without text.
KVLIB_API KString KFormatMessage(DWORD code);

}  // namespace KvLib::Common
