// Editing functions on the library's narrow string objects. Functions returning a text pointer
// return the object's own text, valid until the object next changes. "Its text" means the object's
// content up to its first NUL.
#pragma once

#include <kvlib/export.h>
#include <kvlib/types.h>

KVLIB_EXTERN_C_BEGIN

// Erases everything from `length` on when the object is longer; length (unsigned)-1 stands for the
// length of its text, so that the object matches its text after an in-place edit.
KVLIB_API const char* KStrRemoveEndMoreKS(KvLib::KString& text, unsigned length);

// Replaces every occurrence of `pattern`, left to right without overlap. An empty text or pattern
// leaves the object unchanged.
KVLIB_API const char* KStrReplaceKS(KvLib::KString& text, const KvLib::KString& pattern,
                                    const KvLib::KString& replacement);

// When the text starts and ends with `ch` (a one-character text counts as both), removes both and
// returns true; else false and no change. False for ch NUL.
KVLIB_API bool KStrTrimFrontBackOnceKS(KvLib::KString& text, char ch);

// Removes pairs of `ch` standing at both ends; returns the number of pairs removed. The middle
// character of an odd-length text made only of `ch` stays.
KVLIB_API int KStrTrimFrontBackAllKS(KvLib::KString& text, char ch);

// Takes the first token off the text into `token` and leaves the rest in `text`.
// A text starting with `quote` that holds a second one gives the text between them, and the rest
// starts just after the closing quote. Otherwise bytes of `delimiters` before the token are
// skipped, the token runs to the next delimiter, and the rest starts after that delimiter (empty
// when the token ends the text). A text of delimiters only gives two empty texts. Double-byte
// characters are never delimiters. Returns the rest.
KVLIB_API const char* KStrGetSubKS(KvLib::KString& text, KvLib::KString& token, char quote,
                                   const char* delimiters);

// Removes the first occurrence of `pattern` together with the `flank` characters that stand
// around it in equal numbers on both sides (x--y--z without y and '-' gives xz).
KVLIB_API const char* KStrRemoveSubKS(KvLib::KString& text, const char* pattern, char flank);

// The process's command line without the program's own path, blanks trimmed at both ends.
KVLIB_API const char* GetCommandLineParamKS(KvLib::KString& out);

// Replaces `out` with the integers of the text separated by `separator`. Blank-only segments are
// skipped; each value reads as atoi does (leading digits with a sign, 0 for other text), values
// beyond 32 bits clamped to the nearest limit.
KVLIB_API void KStr2IntArray(const KvLib::KString& text, KvLib::KIntArray& out, char separator);

// Replaces `out` with the integers written in decimal and separated by `separator`. Separator
// characters at both ends of the result are removed.
KVLIB_API const char* KIntArray2Str(const KvLib::KIntArray& values, KvLib::KString& out, char separator);

KVLIB_EXTERN_C_END
