// Font files: the system font folder, the file of a font named by its family or full name, and
// the names stored in a TrueType file.
#pragma once

#include <kvlib/export.h>
#include <kvlib/types.h>
#include <kvplat/win32types.h>

// The names GetFontProperties() reads: zero-terminated narrow text, at most 1023 bytes each.
struct KFontProperties {
  char fullName[1024];   // the full name, or the family name when the file has none
  char copyright[1024];  // legal notice (name 0)
  char trademark[1024];  // name 7
  char family[1024];     // name 1
};

KVLIB_EXTERN_C_BEGIN

// GetSysFontPath(): the system font folder in directory form ("/usr/share/fonts/"), cut to
// size - 1 bytes; returns buf (unchanged for a null buf or a size below 1).
KVLIB_API char* GetSysFontPath(char* buf, int size);

// GetFontFile(): finds the file of a font. First the fonts the system knows (fontconfig), in the
// order of their full names: the first whose family or full name begins with name (ASCII case
// ignored) gives its full path as the file and its full name with its format as the display name
// ("DejaVu Sans (TrueType)"). Failing that, the system font folders are searched (sub-folders
// included, in name order) for a file whose name contains name ('*' and '?' match as wildcards,
// case ignored); its full path goes into both outputs. An empty name takes the first file. Each
// output (either may be null) is cleared first and cut to its size - 1 bytes. Returns 1 if found.
KVLIB_API int GetFontFile(const char* name, char* file, int fileSize, char* display, int displaySize);
// GetFontFileKS(): as GetFontFile, with outputs of at most 518 bytes.
KVLIB_API int GetFontFileKS(const char* name, KvLib::KString* file, KvLib::KString* display);

// GetFontProperties(): reads the naming table of a TrueType file (version 1.0 outline tables)
// into *props. Each field takes the first non-empty name of its kind in the table's order;
// UTF-16 names are converted to the ANSI code page, 8-bit names are taken as they are (Mac Roman
// ones converted). Returns 1 when a family name was found. A file that cannot be read or is not
// a TrueType file gives 0 and leaves *props as it was; otherwise *props is cleared first.
KVLIB_API int GetFontProperties(const char* path, KFontProperties* props);

KVLIB_EXTERN_C_END
