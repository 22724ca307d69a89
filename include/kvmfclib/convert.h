// Variant, time and byte-array conversions for framework programs, and two string splitters.
//
// Failures: automation conversions that fail throw _com_error; the time conversions throw
// COleException. The plain functions are exported under their bare names.
#pragma once

#include <kvmfclib/export.h>
#include <kvplat/afx.h>
#include <kvplat/variant.h>

#include <cstdint>

namespace KvLib::Convert {

// The display text of a variant: integers as "%d" (bytes read unsigned, 64-bit values by their low
// 32 bits), VT_VOID as "%8x", VT_R4 as "%.4g", VT_R8 and VT_DECIMAL as "%.8g", currency as its
// exact digits ("12.5"), dates as "YYYY-MM-DD HH:MM:SS" ("Invalid DateTime" outside the years
// 100 to 9999), text in the ANSI code page (cut at the first NUL; a null string gives ""),
// booleans as "TRUE"/"FALSE", blobs and byte arrays as "[BLOB]", everything else "".
// Throws _com_error for VT_LPSTR/VT_LPWSTR, which a variant may not hold.
KVMFC_API CString var2Str(const _variant_t& var);

// Local time of a text in one of the automation date forms ("2012-07-23 14:05:09", "2012-07-23",
// "7/23/2012", ...). "" gives time 0, and so does a date before 1900 (a time of day alone is on
// 1899-12-30). Throws COleException: the conversion's status for text that is not a date,
// E_INVALIDARG for a local time before 1970 or after 3000.
KVMFC_API CTime str2Time(const CString& str);

// Local time as "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD" and "HH:MM:SS". Throw COleException
// (E_INVALIDARG) for a time before 1970 or after 3000.
KVMFC_API CString time2Str(const CTime& t);
KVMFC_API CString time2StrDate(const CTime& t);
KVMFC_API CString time2StrTime(const CTime& t);

// Local time as an automation date (in a VT_DATE variant). Throw COleException (E_INVALIDARG) for a
// time before 1970 or after 3000, as the text forms do.
KVMFC_API _variant_t time2Var(const CTime& t);

// The whole file as a byte array (VT_ARRAY | VT_UI1, lower bound 0). VT_EMPTY for a null path, a
// file that doesn't exist or can't be read, and a file of 2 GB or more.
KVMFC_API _variant_t FileToBinary(const char* path);

}  // namespace KvLib::Convert

namespace KvLib::Time {

// The time t (0: now) as "YYYY-MM-DD HH:MM:SS" in local time.
KVMFC_API CString GetCurTimeStringCS(int64_t t);

}  // namespace KvLib::Time

extern "C" {

// 1 for VT_EMPTY and VT_NULL, else 0.
KVMFC_API int varIsNull(const _variant_t& var);

// Numbers read by type code; types not listed below give 0 (false).
//   VT_I2, VT_BOOL, VT_UI2: the 16 bits sign-extended (true and a VT_UI2 of 65535 give -1)
//   VT_I4, VT_UI4, VT_INT: the 32 bits as signed (var2Int, var2Long, var2Double)
//   VT_I1: the byte unsigned; VT_UI1: the byte unsigned, except var2Long which gives 0
//   VT_R4, VT_R8: var2Int truncates, var2Long adds 0.5 and truncates (toward zero); a value out of
//     the 32-bit range (or NaN) gives INT32_MIN
//   VT_CY, VT_DECIMAL: var2Int 0; var2Long and var2Double by the automation conversion (throws
//     _com_error on overflow)
//   VT_BSTR: atoi / atol / atof of the ANSI text (results beyond 32 bits are clamped)
// var2Bool is true only for a VT_BOOL whose value is non-zero.
KVMFC_API int var2Int(const _variant_t& var);
KVMFC_API LONG var2Long(const _variant_t& var);
KVMFC_API float var2Float(const _variant_t& var);
KVMFC_API double var2Double(const _variant_t& var);
KVMFC_API bool var2Bool(const _variant_t& var);

// time2Var's value as a bare double.
KVMFC_API DATE time2Date(const CTime& t);

// Writes the first count bytes of a byte-array variant to the file, replacing it whole (the data
// goes to a new file beside it, which is then renamed over it). An empty or null path writes a new
// temporary file "~kv*" in the temporary folder, whose name is not reported. A variant that is not
// a byte array leaves the file created and empty. Returns 0, touching no file, for a count of 0 or
// below, a count beyond the array's size and a file that can't be written; else 1.
// Throws CFileException when writing fails midway (the old file is then kept).
KVMFC_API int BinaryToFile(_variant_t var, LONG count, const char* path);

// Copies the first count bytes of a byte-array variant to buf and adds a 0 byte after them when
// size > count. Returns 0 without writing when size < count (compared unsigned), when count is
// beyond the array's size or buf is null; else 1 (also for a variant that is not a byte array,
// which leaves buf untouched).
KVMFC_API int BinaryToChar(_variant_t var, LONG count, char* buf, ULONG size);

// The text in the ANSI code page, without its terminator, as a new byte array in *out. The previous
// content of *out is overwritten without being freed (it may be uninitialised). A null text gives
// an empty array.
KVMFC_API void CharToBinary(const wchar_t* text, VARIANT* out);

// Cut text at each separator into out (emptied first): "a,,b" gives "a", "", "b"; "a,b," gives "a",
// "b", ""; "" gives nothing. The search skips the second bytes of two-byte characters. With an
// empty separator, String2Array gives the whole text as one element. Both return 1.
KVMFC_API int String2ArrayForChar(const CString& text, CStringArray& out, char sep);
KVMFC_API int String2Array(const CString& text, CStringArray& out, CString sep);

// Writes the time t (0: now) as "YYYY-MM-DD HH:MM:SS" in local time into buf and returns its length
// (19). A buffer too small for the whole text (size below 20) gets "" and the result -1; a null
// buffer or a size of 0 or below gives -1. Throws COleException (E_INVALIDARG) for a time before
// 1970 or after 3000.
KVMFC_API int GetCurTimeString(char* buf, int size, int64_t t);

}  // extern "C"
