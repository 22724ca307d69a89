// KvLib::Common of KvMfcLib100: system message texts and new GUIDs as CStrings.
#pragma once

#include <kvmfclib/export.h>
#include <kvplat/afx.h>

namespace KvLib::Common {

// The system's text for an error code (KvLib::Common::KFormatMessage of KvLib100: the user's
// language where there is a translation, ending in CR LF); "" for a code without text.
KVMFC_API CString CFormatMessage(DWORD code);

// A new random (version 4) GUID in the registry form: 38 characters, "{" + 8-4-4-4-12 upper-case
// hexadecimal digits + "}". "" when the system has no random bytes to give.
KVMFC_API CString NewGuidString();

}  // namespace KvLib::Common
