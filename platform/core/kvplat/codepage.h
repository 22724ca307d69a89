// Code-page conversion through iconv, and the narrow <-> file-system (UTF-8) name boundary.
#pragma once

#include <string>
#include <string_view>

// Flags of the buffer conversions below (Windows values).
#ifndef MB_ERR_INVALID_CHARS
#define MB_ERR_INVALID_CHARS 0x00000008u
#endif
#ifndef WC_ERR_INVALID_CHARS
#define WC_ERR_INVALID_CHARS 0x00000080u
#endif

namespace kvplat {

// The process's ANSI and OEM code pages: 936 (GBK) unless KVLIB_ACP / KVLIB_OEMCP name another
// at start-up or a setter changes them. CP_ACP, CP_THREAD_ACP and CP_OEMCP resolve to them.
unsigned AnsiCodePage();
unsigned OemCodePage();
void SetAnsiCodePage(unsigned cp);
void SetOemCodePage(unsigned cp);

// The most bytes one character takes in a code page without shift states (GBK 2, UTF-8 4, the
// single-byte pages 1), or 0 when not known here.
unsigned MaxCharBytes(unsigned codePage);

// Convert a whole text; false (and out untouched) when the code page is unknown or the
// input holds a sequence that does not convert.
[[nodiscard]] bool MultiByteToWide(unsigned codePage, std::string_view in, std::wstring& out);
[[nodiscard]] bool WideToMultiByte(unsigned codePage, std::wstring_view in, std::string& out);

// Buffer conversions with the calling convention of the Windows services of the same name.
// srcLen -1 reads through the terminator, which is then converted and counted too. dstLen 0
// asks for the needed length (in units of the output) and writes nothing. Returns the number of
// units written or needed, or 0 on failure: null or zero-length source, unknown code page, output
// too small (nothing is written then), or, with the *_ERR_INVALID_CHARS flag, a sequence that does
// not convert. Without that flag a byte sequence that does not convert becomes U+FFFD, and a wide
// character without a mapping becomes defaultChar (or '?'); *usedDefault reports the latter.
// Code pages of one or two bytes a character are answered by tables made once per process from
// iconv's own conversions, with the same results (codepage_tables.h; about 190 KiB a code page).
int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* src, int srcLen, wchar_t* dst,
                        int dstLen);
int WideCharToMultiByte(unsigned codePage, unsigned flags, const wchar_t* src, int srcLen, char* dst,
                        int dstLen, const char* defaultChar, bool* usedDefault);

// Narrow paths in the ANSI code page to the file system's UTF-8 and back. A name that does not
// convert is returned unchanged (bytes on disk are taken as they are).
std::string AnsiToFsName(std::string_view ansi);
std::string FsNameToAnsi(std::string_view fsName);

}  // namespace kvplat
