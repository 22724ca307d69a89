// Code-page conversion through iconv, and the narrow <-> file-system (UTF-8) name boundary.
#pragma once

#include <string>
#include <string_view>

namespace kvplat {

// The process's ANSI and OEM code pages: 936 (GBK) unless KVLIB_ACP / KVLIB_OEMCP name another
// at start-up or a setter changes them. CP_ACP, CP_THREAD_ACP and CP_OEMCP resolve to them.
unsigned AnsiCodePage();
unsigned OemCodePage();
void SetAnsiCodePage(unsigned cp);
void SetOemCodePage(unsigned cp);

// Convert a whole text; false (and out untouched) when the code page is unknown or the
// input holds a sequence that does not convert.
bool MultiByteToWide(unsigned codePage, std::string_view in, std::wstring& out);
bool WideToMultiByte(unsigned codePage, std::wstring_view in, std::string& out);

// Narrow paths in the ANSI code page to the file system's UTF-8 and back. A name that does not
// convert is returned unchanged (bytes on disk are taken as they are).
std::string AnsiToFsName(std::string_view ansi);
std::string FsNameToAnsi(std::string_view fsName);

}  // namespace kvplat
