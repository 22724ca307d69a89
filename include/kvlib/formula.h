// Formula text: canonical spacing, substitution of a variable by whole tokens, escaping for the
// regular-expression engine, and the next name of a numbered or lettered sequence. Nothing here
// evaluates arithmetic. Flag words are those of <kvlib/regex.h>.
#pragma once

#include <kvlib/export.h>
#include <kvlib/regex.h>
#include <kvlib/types.h>

KVLIB_EXTERN_C_BEGIN

// Removes blanks around brackets, puts one space on each side of + - * / =, strips trailing zeros
// of decimal fractions (one per number, or all with KREGEX_REPEAT in `flags`) and points left at
// the end of the text: "a=b+( c )" -> "a = b + (c)", "y=2.000" -> "y = 2" (with the repeat bit).
// Returns the text.
KVLIB_API const char* KFormatFormulaKS(KvLib::KString& formula, uint32_t flags);

// Substitutes `value` (taken literally) for `name` wherever the name stands as a whole token:
// preceded by the start of the text or by characters other than word characters and '.', and
// followed likewise. The name is a pattern. With KREGEX_REPEAT, later passes pick up occurrences
// that shared a delimiter with a replaced one, unless the value holds the name. True when the
// replacement ran; false for a null or empty name or a pattern error.
KVLIB_API bool KRegexReplaceFormulaKS(KvLib::KString& formula, const char* name, const char* value,
                                      uint32_t flags);

// Puts a backslash before each of \ + - * ? . : | ^ $ [ ] { } ( ).
KVLIB_API void KRegexFormatNormalKS(KvLib::KString& text);

KVLIB_EXTERN_C_END

namespace KvLib::Formula {

// The next name of a sequence: the last run of digits counted up by one (Item9 -> Item10,
// R007 -> R8), else the last run of capitals stepped like a column name (AZ -> BA, ZZ -> AAA),
// else the text followed by "2". `flags` reaches the engine (KREGEX_ICASE lets lower-case letters
// form the run). A null text counts as empty.
KVLIB_API KString calNextNum(const char* text, uint32_t flags);

}  // namespace KvLib::Formula
