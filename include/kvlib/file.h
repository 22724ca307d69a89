// Program folder, existence tests, path splitting and normalisation, and small file chores on narrow
// paths in the ANSI code page.
//
// Conventions shared by every function here:
// - A path buffer has a working size of 260 bytes (MAX_PATH: 259 characters and the NUL). Functions that
//   only compute text work on a 260-byte private copy, so longer input is cut to 259 characters first,
//   and they cut an output to the caller's size minus one unless stated otherwise.
// - Functions that act on the file system refuse a path of 260 bytes or more (their failure result)
//   rather than act on a cut path, which would name another file. On disk '/' is the separator and a
//   '\' is an ordinary name character; the text functions accept both '\' and '/'.
// - "Directory form" is a folder path that ends with its separator.
// - Separators and dots are found under the double-byte character rule: a byte with the high bit set
//   followed by a non-NUL byte starts a two-byte character, which is never taken apart, even when its
//   second byte is '\' (0x5C).
// - BOOL results are 1 for success and 0 for failure unless stated otherwise; file sizes and offsets
//   are 64-bit, -1 meaning failure.
#pragma once

#include <cstdint>

#include "kvlib/export.h"
#include "kvlib/types.h"
#include "kvplat/win32types.h"

KVLIB_EXTERN_C_BEGIN

// ---------------------------------------------------------------------------------------------------
// Program folder and existence tests

// Writes the folder of the running program in directory form ("/opt/app/"); returns the characters
// written, or 0 (and an empty buffer when size > 0) if the name cannot be read or does not fit.
KVLIB_API int GetAppDir2Buf(char* buf, int size);
// Writes the parent of the program folder in directory form; returns GetPathParent's result.
KVLIB_API BOOL GetAppParentDir(char* buf, int size);
// Writes the program folder, the program's base name and ".ini" ("/opt/app/viewer.ini"); returns the
// characters written, or 0 if the name cannot be read or does not fit.
KVLIB_API int GetAppIniPath2Buf(char* buf, int size);

// Parent folder of a path, in directory form: "C:\a\b\" and "C:\a\b" give "C:\a\"; a last component
// that looks like a file name ("C:\a\b.txt") is first reduced to its folder, giving "C:\". A path
// without any separator keeps its text and gets the separator appended ("abc" gives "abc\"). src and
// dst may be the same buffer. Returns 0 for a null or empty src, a null dst or a size below 1.
KVLIB_API BOOL GetPathParent(const char* src, char* dst, int size, char sep);

// Appends sep unless the path is empty, already ends with sep, or the buffer has no room; returns path.
KVLIB_API char* FormatDirPathAdd(char* path, int size, char sep);
KVLIB_API const char* FormatDirPathAddKS(KvLib::KString& path, char sep);
// Removes one trailing sep; returns path.
KVLIB_API char* FormatDirPathTrim(char* path, char sep);
KVLIB_API const char* FormatDirPathTrimKS(KvLib::KString& path, char sep);

// 1 if anything (file or folder) matches the path; '*' and '?' in the last component match as a
// directory search does.
KVLIB_API BOOL FileExist(const char* path);
// 1 if the path (one trailing '\' or '/' allowed) is an existing folder.
KVLIB_API BOOL DirExist(const char* path);
// Deletes a file, read-only or not; 1 if there was nothing to delete, 0 on failure.
KVLIB_API BOOL KDeleteFile(const char* path);

// ---------------------------------------------------------------------------------------------------
// Path splitting. Output buffers may be null; each one given is cleared over its whole size.

// Splits a full path at its last separator into file name and folder (directory form). An existing
// folder is all folder; a text containing "://" is split without touching the file system. Returns 0
// if the folder part does not fit its buffer.
KVLIB_API BOOL PartFileAndPathByFullPath(const char* fullPath, char* fileName, int fileNameSize, char* folder,
                                         int folderSize);
KVLIB_API BOOL PartFileAndPathByFullPathKS(const char* fullPath, KvLib::KString* fileName,
                                           KvLib::KString* folder);
// Splits a name at its last dot (only a dot after the last separator counts) into base and extension
// without the dot; "name." keeps its dot in the base. Returns 0 if the base does not fit.
KVLIB_API BOOL PartFileAndExtensionName(const char* name, char* base, int baseSize, char* ext, int extSize);
KVLIB_API BOOL PartFileAndExtensionNameKS(const char* name, KvLib::KString* base, KvLib::KString* ext);
// Both splits: "C:\a\b.txt" gives "C:\a\", "b" and "txt".
KVLIB_API BOOL PartPathAndFileAndExtensionName(const char* fullPath, char* folder, int folderSize, char* base,
                                               int baseSize, char* ext, int extSize);
KVLIB_API BOOL PartPathAndFileAndExtensionNameKS(const char* fullPath, KvLib::KString* folder,
                                                 KvLib::KString* base, KvLib::KString* ext);

// ---------------------------------------------------------------------------------------------------
// Path shaping

// Normalises "." and ".." components and repeated separators in place; absolute mode (nonzero) first
// turns the other separator into sep. The result ends with sep exactly when the input did, and is
// written back only if it is not longer than the input. Returns path.
KVLIB_API char* FormatAbsolute(char* path, char sep, int absoluteMode);
// Absolute: contains ':' or starts with "\\" or "//" (text rule), or starts with '/' (this system's
// root). A null path is relative.
KVLIB_API bool DirIsAbsolute(const char* path);
KVLIB_API bool DirIsRelative(const char* path);
// Puts base (null: the current directory) in front of a relative path and normalises; 0 if the current
// directory cannot be read.
KVLIB_API BOOL DirToAbsoluteKS(KvLib::KString& path, const char* base);
// Rewrites an absolute path relative to base (null: the current directory): base "C:\a\x\" turns
// "C:\a\b\c" into "..\b\c". A relative path is only normalised.
KVLIB_API void DirToRelativeKS(KvLib::KString& path, const char* base);
// Makes a text usable as a file name (wholeName nonzero: separators replaced too) or as a path (drive,
// leading and trailing separators kept); ':', '*', '?', '"', '<', '>' and '|' become repl. Returns path.
KVLIB_API char* StandardizationFileForPathName(char* path, int size, int wholeName, char repl);

// ---------------------------------------------------------------------------------------------------
// Files and folders

// Creates every missing folder before the last '/' of the path ("a/b/file.txt" creates "a" and "a/b");
// returns a pointer into path after that '/', or null when a folder cannot be created.
KVLIB_API char* MakeSureDirectory(const char* path);
// Deletes a folder tree, read-only entries included; 1 if the folder no longer exists afterwards.
KVLIB_API BOOL DeleteDirectory(const char* path);
// Copies a file, creating the destination's folder; 1 without copying when both name the same file.
KVLIB_API BOOL KCopyFile(const char* src, const char* dst, BOOL failIfExists);
// Moves a file, creating the destination's folder and replacing an existing (even read-only)
// destination unless failIfExists; 1 without moving when both name the same file.
KVLIB_API BOOL KMoveFile(const char* src, const char* dst, BOOL failIfExists);
// Size of a file in bytes, or -1.
KVLIB_API int64_t GetFileLength(const char* path);
// Size of the open file behind a descriptor passed as a handle ((HANDLE)(intptr_t)fd), or -1.
KVLIB_API int64_t GetFileLengthByHandle(HANDLE file);
// Opens with the stream mode text ("wb", "ab", "r+b" ...), seeks to offset when it is 0 or more and
// writes count bytes; returns count, or -1 if anything fails.
KVLIB_API int64_t WriteDataToFile(const char* path, const void* data, int64_t count, const char* mode,
                                  int64_t offset);
// Opens with "rb", seeks to offset when it is 0 or more and reads up to count bytes; returns the bytes
// read, or -1 if opening or seeking fails.
KVLIB_API int64_t ReadDataFromFile(const char* path, void* buf, int64_t count, int64_t offset);

// ---------------------------------------------------------------------------------------------------
// Shell folders: the addresses of SHGetFolderPathA/W from the platform's shell-folder library, loaded
// by name on first use; null when the platform has none.
KVLIB_API void* GetFuncPtr_SHGetFolderPathA(void);
KVLIB_API void* GetFuncPtr_SHGetFolderPathW(void);
// Unloads that library; nonzero if it was loaded and is now unloaded.
KVLIB_API BOOL FreeSHFolder(void);

KVLIB_EXTERN_C_END
