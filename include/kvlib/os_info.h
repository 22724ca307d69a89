// The running operating system named for display and logs, and its OS code.
//
// The OS code names a Windows version (1 to 6 for Windows 9x, 101 to 117 for Windows NT to
// Windows 7 and Server 2008 R2, 201 for Windows CE); 0 means unknown. This system is not Windows,
// so the code here is always 0 and the description names the running Linux system: the
// distribution's name from os-release, the kernel release and the machine, for example
// "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-26-amd64, x86-64".
#pragma once

#include <kvlib/export.h>
#include <kvlib/types.h>
#include <kvplat/win32types.h>

KVLIB_EXTERN_C_BEGIN

// GetOSInfoKS(): appends the description to text (which is not cleared first); returns the code.
KVLIB_API int GetOSInfoKS(KvLib::KString& text);
// GetOSInfo(): copies the description into buf, cut to size - 1 bytes and terminated (nothing is
// written for a null buf or a size below 1); returns the code in any case.
KVLIB_API int GetOSInfo(char* buf, int size);
// GetOSVer(): the code alone.
KVLIB_API int GetOSVer(void);
// Is64bit(): nonzero for a 32-bit process on a 64-bit system; a 64-bit process gets 0.
KVLIB_API BOOL Is64bit(void);

KVLIB_EXTERN_C_END
