// Environment variables in the process and in the user's and the machine's environment kept in
// the registry, with editing of ';'-separated lists; and a walk over the process's arguments.
//
// Registry places: the user's environment is HKEY_CURRENT_USER "Environment", the machine's is
// HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Control\Session Manager\Environment". Names and
// values are narrow text in the ANSI code page; the process environment holds UTF-8 and is
// converted at the boundary. Nothing here tells other programs about a change: there is no
// system-wide settings broadcast to send on this system.
#pragma once

#include <kvlib/export.h>
#include <kvlib/types.h>
#include <kvplat/win32types.h>

// Places (also the bits of the results of getEnv and setEnv).
#define KENV_PROCESS 0x001u
#define KENV_USER 0x002u
#define KENV_MACHINE 0x004u
// List editing with setEnv; the value is then one item of the list.
#define KENV_LIST_ADD 0x008u      // add the item unless the list holds it already
#define KENV_LIST_FRONT 0x010u    // with KENV_LIST_ADD: move or put the item first
#define KENV_LIST_END 0x020u      // with KENV_LIST_ADD: move or put the item last
#define KENV_LIST_REMOVE 0x040u   // remove the item
#define KENV_DROP_MISSING 0x080u  // then drop items naming nothing on disk (lists holding \ or /)
#define KENV_DROP_REPEATS 0x100u  // then drop repeated items (first stays; case ignored)

KVLIB_EXTERN_C_BEGIN

// getEnv(): reads a variable into value; returns the place that answered (1, 2 or 4), 0 if none.
// - KENV_PROCESS: the process's variable (value unchanged when it is missing); always 1.
// - flags 0: the process's variable when it is not empty, else as KENV_USER | KENV_MACHINE.
// - KENV_USER, KENV_MACHINE: the first non-empty text value of the selected registry places, the
//   user's first, not expanded. When none answers, value is left empty.
KVLIB_API int getEnv(const char* name, KvLib::KString& value, DWORD flags);

// setEnv(): changes a variable; returns the bits of the places changed (0 for none).
// - KENV_PROCESS: the process only.
// - flags 0: KENV_USER | KENV_LIST_ADD | KENV_DROP_REPEATS with a value, KENV_USER | KENV_MACHINE
//   without one (null or empty: delete).
// - Each registry place selected (user first) is edited; when any was changed, the process gets
//   the same change (bit 1).
// Without list bits, a value replaces the variable and an empty one deletes it. List items match
// whole entries, ignoring case and the blanks around them; an edit that empties a list deletes the
// variable. Registry values are written as REG_SZ; a place whose value cannot be read is not
// written.
KVLIB_API int setEnv(const char* name, const char* value, DWORD flags);

// ParseCmdLine(): calls back once for each argument of this process after the program's own name:
// the text without one leading '-' or '/', whether it had one (the switch flag), whether it is the
// last argument, and user. Nothing for a null callback.
typedef void (*KCmdLineCallback)(const char* arg, BOOL isSwitch, BOOL isLast, DWORD user);
KVLIB_API void ParseCmdLine(KCmdLineCallback callback, DWORD user);

KVLIB_EXTERN_C_END
