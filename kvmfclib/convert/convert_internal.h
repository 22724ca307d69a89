// Helpers shared by the conversion sources.
#pragma once

#include <kvplat/variant.h>

#include <string>

namespace kvmfclib::convert_internal {

// Wide text up to its terminator in the ANSI code page; characters without a mapping become '?'.
// A null pointer gives "". Throws _com_error when the code page can't convert at all.
std::string WideToAnsi(const wchar_t* text);

// The text of a variant of the string rows (VT_BSTR, VT_LPSTR, VT_LPWSTR) in the ANSI code page.
// VT_BSTR is read as it is; the others go through the automation conversion, which rejects them
// (_com_error).
std::string StringRowText(const VARIANT& var);

// Whether the variant is a byte array, and its element count.
bool IsByteArray(const VARIANT& var, size_t* count);

}  // namespace kvmfclib::convert_internal
