// Trimming the redundant zeros of number text, and checking variable names.
#pragma once

#include <kvlib/export.h>

KVLIB_EXTERN_C_BEGIN

// Removes the zeros ending the text after its last '.', and the point itself when nothing else
// follows it: 1.500 -> 1.5, 2.000 -> 2, 3. -> 3; text without a point is unchanged. Purely
// textual (1.0e10 -> 1.0e1). Returns text (null for null).
KVLIB_API char* KStrFormatNumA(char* text);
KVLIB_API wchar_t* KStrFormatNumW(wchar_t* text);

// Whether the first character may start a variable name: an ASCII letter, '_' or an ideograph
// U+4E00..U+9FA5 (a double-byte character of the ANSI code page in the narrow form). `next`, when
// given, receives the position after that character (the text itself when it is empty).
KVLIB_API bool KVariableVerifyFirstCharA(const char* text, const char** next);
KVLIB_API bool KVariableVerifyFirstCharW(const wchar_t* text, const wchar_t** next);

// Whether the whole text is a variable name: an acceptable first character followed by blanks,
// word characters and ideographs U+4E00..U+9FA5 only.
KVLIB_API bool KVariableVerifyA(const char* text);
KVLIB_API bool KVariableVerifyW(const wchar_t* text);

KVLIB_EXTERN_C_END
