// Text primitives of KvLib100: splitting, code-page conversion, automation strings, the
// double-byte character model and in-place editing of caller-owned, NUL-terminated buffers.
//
// Narrow ("A") text is in the library's ANSI code page. A narrow position holds a double-byte
// character when its byte has the high bit set and the next byte is not NUL; otherwise it holds a
// single-byte character. No code-page table is consulted for this rule. Wide ("W") text is
// wchar_t, one unit per character. Sizes are in bytes for narrow and in units for wide functions,
// always counting the terminator. A null text argument makes every function return null, 0 or
// false and change nothing.
#pragma once

#include <kvlib/export.h>
#include <kvlib/types.h>
#include <kvplat/oleauto.h>

#include <cstdarg>

namespace KvLib::String {

// KSplit() replaces `out` with the segments of `text` between separators. Every byte (unit) of
// `separators` is a separator on its own. Empty segments between separators are kept; a separator
// at the very end gives no empty last segment. A high-bit separator byte that is the trail byte of
// a double-byte character does not split; a double-byte separator is consumed whole. Returns
// out.size().
KVLIB_API unsigned KSplit(const KString& text, const KString& separators, KStringList& out);
KVLIB_API unsigned KSplit(const KWString& text, const KWString& separators, KWStringList& out);

}  // namespace KvLib::String

KVLIB_EXTERN_C_BEGIN

// ---- Code-page conversion and automation strings ---------------------------------------------

// MByteToWChar() converts the whole narrow text (ANSI code page), terminator included, into dst.
// Returns 1, or 0 without writing when `capacity` (units) is too small. A null source counts as
// the empty text.
KVLIB_API int MByteToWChar(const char* src, wchar_t* dst, unsigned capacity);
// WCharToMByte() converts the whole wide text into the OEM code page, terminator included.
// Returns 1, or 0 without writing when `capacity` (bytes) is too small. A null source counts as
// the empty text. Characters the code page lacks become '?'.
KVLIB_API int WCharToMByte(const wchar_t* src, char* dst, unsigned capacity);
// KAllocSysStringA() makes a BSTR from `length` bytes of narrow text (-1: through the terminator,
// which is then part of the BSTR's length). Free with SysFreeString; null when allocation fails.
KVLIB_API BSTR KAllocSysStringA(const char* src, int length);
// KAllocSysStringW() makes a BSTR of exactly `length` units copied from src (zeros when src is
// null). Null when allocation fails or length is negative.
KVLIB_API BSTR KAllocSysStringW(const wchar_t* src, int length);

// ---- Character model (narrow) ------------------------------------------------------------------

// True when `next` is not NUL and `ch` has the high bit set: ch starts a double-byte character.
KVLIB_API bool _KCharIsUnicodeA(unsigned char ch, unsigned char next);
// True when ch is above 0xFF.
KVLIB_API bool _KCharIsUnicodeW(wchar_t ch);
// Number of characters; the optional outs receive the single- and double-byte counts. 0 (outs
// untouched) for a null or empty text.
KVLIB_API unsigned KStrCountAsciiUnicodeA(const char* text, unsigned* asciiCount, unsigned* unicodeCount);
// Pointer to character `index` (from 0), with its (lead, trail) pair; a single-byte character
// gives lead 0. Null when there is no such character. Either out may be null.
KVLIB_API char* KGetUStrCharExA(const char* text, unsigned index, unsigned char* lead, unsigned char* trail);
// Replaces character `index` by (lead, trail) (lead 0: the single byte `trail`), moving the rest
// of the text when the width changes. Returns the character, or null (text unchanged) when there
// is no such character or a wider character would not fit in `size`.
KVLIB_API char* KSetUStrnCharA(char* text, unsigned size, unsigned index, unsigned char lead,
                               unsigned char trail);
// Exchanges characters i and j (i < j < character count), whatever their widths; the text keeps
// its length. Returns text, or null when refused.
KVLIB_API char* KUStrSwapCharA(char* text, unsigned i, unsigned j);
// Separates the single-byte characters and the double-byte pairs of the text, each sequence
// NUL-terminated. For each out pointer given: when it points at a buffer and its size is not 0,
// the sequence is copied there (0 when it does not fit); when it points at null or the size is 0,
// a new buffer (free with delete[]) is stored in it. Returns 1, or 0 when a buffer is too small or
// the text is null or empty.
KVLIB_API int KStrFilterCopyAsciiUnicodeA(const char* text, char** ascii, unsigned asciiSize, char** unicode,
                                          unsigned unicodeSize);
// Moves the bytes [first, last] by `shift`. Refused (null) when the buffer is null or starts with
// NUL, shift is 0, first > last, last >= size, last + shift >= size, or first + shift < 0.
// Returns buffer + first + shift.
KVLIB_API char* KStrnMoveA(char* buffer, unsigned size, unsigned first, unsigned last, int shift);

// ---- Searching ---------------------------------------------------------------------------------

KVLIB_API wchar_t* KStrrChrW(const wchar_t* text, wchar_t ch);
// First character of the text that is a member of `set`, or null.
KVLIB_API char* KStrCharsA(const char* text, const char* set);
KVLIB_API wchar_t* KStrCharsW(const wchar_t* text, const wchar_t* set);
// First occurrence of pattern ignoring the case of A-Z, as a pointer into text; null if none.
KVLIB_API char* KStrStrNoCaseA(const char* text, const char* pattern);
KVLIB_API wchar_t* KStrStrNoCaseW(const wchar_t* text, const wchar_t* pattern);
// Non-overlapping occurrences, counted left to right; 0 when either is null or empty.
KVLIB_API int KStrStrCountA(const char* text, const char* pattern);
KVLIB_API int KStrStrCountW(const wchar_t* text, const wchar_t* pattern);
// 1 when text ends with suffix (A-Z without case when ignoreCase != 0); 0 when either is null
// or empty.
KVLIB_API int KStrIsEndWithA(const char* text, const char* suffix, int ignoreCase);
KVLIB_API int KStrIsEndWithW(const wchar_t* text, const wchar_t* suffix, int ignoreCase);

// ---- Editing in place (each returns text unless stated) -----------------------------------------

// Remove leading / trailing occurrences of one byte (unit).
KVLIB_API char* KStrTrimLeftA(char* text, char ch);
KVLIB_API wchar_t* KStrTrimLeftW(wchar_t* text, wchar_t ch);
KVLIB_API char* KStrTrimRightA(char* text, char ch);
KVLIB_API wchar_t* KStrTrimRightW(wchar_t* text, wchar_t ch);
// Remove leading / trailing characters that are members of `set` (null or empty: no change).
KVLIB_API char* KStrTrimLeftCharsA(char* text, const char* set);
KVLIB_API wchar_t* KStrTrimLeftCharsW(wchar_t* text, const wchar_t* set);
KVLIB_API char* KStrTrimRightCharsA(char* text, const char* set);
KVLIB_API wchar_t* KStrTrimRightCharsW(wchar_t* text, const wchar_t* set);
// Keeps `count` bytes (units) from `start` (count 0: to the end). Callers keep start <= length
// and start + count <= length; outside that the text is cut at the end instead.
KVLIB_API char* KStrMidA(char* text, unsigned start, unsigned count);
KVLIB_API wchar_t* KStrMidW(wchar_t* text, unsigned start, unsigned count);
// Inserts `insert` at `position` when position <= length and the result fits in `size`.
KVLIB_API char* KStrInsertSA(char* text, unsigned size, unsigned position, const char* insert);
KVLIB_API wchar_t* KStrInsertSW(wchar_t* text, unsigned size, unsigned position, const wchar_t* insert);
// Appends one character when it fits in `size`.
KVLIB_API char* KStrCatSA(char* text, unsigned size, char ch);
KVLIB_API wchar_t* KStrCatSW(wchar_t* text, unsigned size, wchar_t ch);
// Reverses by characters (double-byte characters keep their byte order); null for null or empty.
KVLIB_API char* KStrReverseA(char* text);
KVLIB_API wchar_t* KStrReverseW(wchar_t* text);
// Replace every single-byte character (unit) equal to oldCh; returns the number replaced.
KVLIB_API int KStrReplaceCharA(char* text, char oldCh, char newCh);
KVLIB_API int KStrReplaceCharW(wchar_t* text, wchar_t oldCh, wchar_t newCh);
// Replace every member of `set` by newCh; returns the number of comparisons that replaced. A
// double-byte member found in the text becomes the single byte newCh and is not counted.
KVLIB_API int KStrReplaceCharsA(char* text, const char* set, char newCh);
KVLIB_API int KStrReplaceCharsW(wchar_t* text, const wchar_t* set, wchar_t newCh);
// Replaces occurrences of pattern (replacement null = empty) in place, as many as fit in `size`
// from the left. Null when nothing was replaced (text, pattern empty; no occurrence; the first
// replacement does not fit).
KVLIB_API char* KStrReplaceA(char* text, unsigned size, const char* pattern, const char* replacement);
KVLIB_API wchar_t* KStrReplaceW(wchar_t* text, unsigned size, const wchar_t* pattern,
                                const wchar_t* replacement);
// Two calls: with dst null or *size 0, stores the size the result needs (narrow: length + 1;
// wide: length + 2) and returns null. Then writes the result into dst, stores its length + 1
// (wide: + 2) and returns dst. A null or empty source or pattern stores 0 and returns null. With
// a size below the one asked for, output stops where it no longer fits (still terminated).
KVLIB_API char* KStrReplaceOutA(char* dst, unsigned* size, const char* src, const char* pattern,
                                const char* replacement);
KVLIB_API wchar_t* KStrReplaceOutW(wchar_t* dst, unsigned* size, const wchar_t* src, const wchar_t* pattern,
                                   const wchar_t* replacement);
// Removes every occurrence of pattern.
KVLIB_API void KStrRemoveStringA(char* text, const char* pattern);
KVLIB_API void KStrRemoveStringW(wchar_t* text, const wchar_t* pattern);
// Removes every character that is a member of `set` (narrow: single-byte members only, and only
// single-byte characters of the text).
KVLIB_API void KStrRemoveCharsA(char* text, const char* set);
KVLIB_API void KStrRemoveCharsW(wchar_t* text, const wchar_t* set);
// Formats into buf, which is zero-filled and always terminated. Returns the characters written,
// or `size` when the output was cut; 0 (nothing written) for size 0.
KVLIB_API int KSnprintfA(char* buf, unsigned size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
KVLIB_API int KSnprintfW(wchar_t* buf, unsigned size, const wchar_t* format, ...);

KVLIB_EXTERN_C_END

namespace KvLib::String {

// First occurrence of the character at `ch` (double-byte when the rule holds there); null when
// text or ch is null or empty.
KVLIB_API char* KStrChrA(const char* text, const char* ch);
// First position holding byte `ch`, passing over the lead bytes of double-byte characters.
KVLIB_API char* KStrChrA(const char* text, char ch);
// First double-byte character (lead << 8 | trail).
KVLIB_API char* KStrChrA(const char* text, unsigned short wideChar);
// Last occurrence, as above. The byte and double-byte forms return text itself for a null or
// empty text; the pointer form returns null then.
KVLIB_API char* KStrrChrA(const char* text, const char* ch);
KVLIB_API char* KStrrChrA(const char* text, char ch);
KVLIB_API char* KStrrChrA(const char* text, unsigned short wideChar);

// Cuts the text after its first n bytes (units); nothing when n >= length.
KVLIB_API char* KStrLeftA(char* text, unsigned n);
KVLIB_API wchar_t* KStrLeftW(wchar_t* text, unsigned n);
// Copies the first min(length, n) bytes (units), terminated, into dst when they fit in `size`;
// returns dst (left empty when the copy does not fit).
KVLIB_API char* KStrLeftA(const char* src, unsigned n, char* dst, unsigned size);
KVLIB_API wchar_t* KStrLeftW(const wchar_t* src, unsigned n, wchar_t* dst, unsigned size);
// Keeps only the last n bytes (units); nothing when n >= length.
KVLIB_API char* KStrRightA(char* text, unsigned n);
KVLIB_API wchar_t* KStrRightW(wchar_t* text, unsigned n);
// Copies the last min(length, n) bytes (units), terminated, into dst; as KStrLeftA.
KVLIB_API char* KStrRightA(const char* src, unsigned n, char* dst, unsigned size);
KVLIB_API wchar_t* KStrRightW(const wchar_t* src, unsigned n, wchar_t* dst, unsigned size);

}  // namespace KvLib::String
