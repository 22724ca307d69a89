// Regular-expression wrappers of KvLib100.
//
// Every wrapper builds its expression from the pattern for each call and reports through its
// result only: no exception other than std::bad_alloc leaves a wrapper. The flag word is the
// engine's syntax-option word: 0 is the Perl syntax, KREGEX_ICASE ignores case, and
// KREGEX_REPEAT is the library's own request to replace again until the pattern no longer occurs
// (the engine ignores it). Match options are fixed by each wrapper.
//
// Narrow text follows the double-byte character rule: a high-bit byte followed by a non-NUL byte
// is one character, for the text, the pattern and the format alike. A match therefore never starts
// or ends inside a double-byte character, '.' or a negated set takes a whole double-byte
// character, and a double-byte character of the ANSI code page stands for its Unicode character,
// so a narrow pattern may name ideographs or ranges of them as GBK text. Positions and lengths
// reported for narrow text are in bytes, for wide text in units.
#pragma once

#include <kvlib/export.h>
#include <kvlib/types.h>

#include <cstdint>
#include <vector>

#define KREGEX_ICASE 0x00100000u
#define KREGEX_REPEAT 0x02000000u

namespace KvLib {

// Offsets of a match from the start of the searched text; `end` is exclusive.
struct KRegexPos {
  uint32_t start;
  uint32_t end;
};
using KRegexPosArray = std::vector<KRegexPos>;

}  // namespace KvLib

KVLIB_EXTERN_C_BEGIN

// True when the whole text matches. False for a null or empty text or pattern and on a pattern
// error.
KVLIB_API bool KRegexMachA(const char* text, const char* pattern, uint32_t flags);
KVLIB_API bool KRegexMachW(const wchar_t* text, const wchar_t* pattern, uint32_t flags);

// Start of the first match inside `text`, or null (also for a null or empty text or pattern and
// on a pattern error). When `matchEnd` is given it receives the position just after the match.
KVLIB_API const char* KRegexSearchFirstA(const char* text, const char* pattern, const char** matchEnd,
                                         uint32_t flags);
KVLIB_API const wchar_t* KRegexSearchFirstW(const wchar_t* text, const wchar_t* pattern,
                                            const wchar_t** matchEnd, uint32_t flags);

// Appends every match (and, when `positions` is given, its offsets) and returns the number found
// by this call. Each search starts where the previous match ended, with that place taken as the
// start of the text. After an empty match the next search starts one character further on, so a
// pattern that can match the empty string still ends. 0 for a null or empty text or pattern and
// on a pattern error (an error while matching keeps what was appended before it).
KVLIB_API int KRegexSearchA(const char* text, const char* pattern, KvLib::KStringList& out,
                            KvLib::KRegexPosArray* positions, uint32_t flags);
KVLIB_API int KRegexSearchW(const wchar_t* text, const wchar_t* pattern, KvLib::KWStringList& out,
                            KvLib::KRegexPosArray* positions, uint32_t flags);

// Appends the fields of the text cut at each match: without capture groups the text between
// matches, with groups the text of each group; the rest after the last match when the pattern has
// no groups and the rest is not empty. Returns the number appended; 0 for a null or empty text or
// pattern and on a pattern error.
KVLIB_API int KRegexSplitA(const char* text, const char* pattern, KvLib::KStringList& out, uint32_t flags);
KVLIB_API int KRegexSplitW(const wchar_t* text, const wchar_t* pattern, KvLib::KWStringList& out,
                           uint32_t flags);

// Replaces every match in `text` using the Perl format syntax (null format: empty). True when the
// replacement ran, also when nothing matched; false (text unchanged) for a null or empty pattern
// or a pattern error.
KVLIB_API bool KRegexReplaceKS(KvLib::KString& text, const char* pattern, const char* format, uint32_t flags);

// As KRegexReplaceKS; with KREGEX_REPEAT in `flags` the replacement is run again while the
// pattern still occurs in the text. It runs once when the format itself holds a match of the
// pattern. Repetition ends, with true, when a pass leaves the text as it was (no match remains,
// or every further pass would give the same text). A repetition that would not end (the text
// keeps changing after as many passes as it had characters plus two, or grows beyond what
// replacing each of its characters by the format could give) is refused: false, and the text is
// as it was before the call. So it is when the engine gives up during any pass.
KVLIB_API bool KRegexReplaceTryMoreKS(KvLib::KString& text, const char* pattern, const char* format,
                                      uint32_t flags);

KVLIB_EXTERN_C_END

namespace KvLib::String {

// A new string holding `text` with every match replaced (null format: empty). A null text counts
// as empty; a null or empty pattern or a pattern error gives a copy of the text.
KVLIB_API KString KRegexReplaceA(const char* text, const char* pattern, const char* format, uint32_t flags);
KVLIB_API KWString KRegexReplaceW(const wchar_t* text, const wchar_t* pattern, const wchar_t* format,
                                  uint32_t flags);

}  // namespace KvLib::String
