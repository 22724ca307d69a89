// Private helpers of the path functions: working size, double-byte aware byte search, and the
// narrow-name <-> file-system-name boundary.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "kvplat/codepage.h"
#include "kvplat/dbcs.h"

namespace kvlib::files_internal {

// A path is handled in a 260-byte working buffer: 259 characters and the NUL.
constexpr std::size_t kPathSize = 260;

// Last position of an ASCII byte in text, walking by characters under the double-byte rule
// (kvplat/dbcs.h). Two-byte characters are passed over whole: GBK has characters whose second byte is '\\'
// (0x5C), and taking one for a separator would cut the character in two. Null when there is none.
inline const char* LastByte(const char* text, char b) {
  const char* found = nullptr;
  for (const char* p = text; *p;) {
    if (kvplat::DbcsCharWidth(p) == 2) {
      p += 2;
    } else {
      if (*p == b) found = p;
      ++p;
    }
  }
  return found;
}
inline char* LastByte(char* text, char b) {
  return const_cast<char*>(LastByte(static_cast<const char*>(text), b));
}
inline std::size_t LastByteIndex(const std::string& s, char b) {
  const char* p = LastByte(s.c_str(), b);
  return p ? static_cast<std::size_t>(p - s.c_str()) : std::string::npos;
}

// The text cut to the working size (259 bytes) when longer.
inline std::string WorkingCopy(const char* text) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, kPathSize - 1));
}

// True when a path handed to the file system fits the working size.
inline bool FitsWorkingSize(const char* path) { return strnlen(path, kPathSize) < kPathSize; }

// Copies text into buf of size bytes, cut to size - 1 and terminated. Nothing when buf is null or
// size is not positive.
inline void CopyCut(char* buf, int size, const std::string& text) {
  if (!buf || size <= 0) return;
  std::size_t n =
      text.size() < static_cast<std::size_t>(size) ? text.size() : static_cast<std::size_t>(size) - 1;
  std::memmove(buf, text.data(), n);
  buf[n] = '\0';
}

// Narrow (ANSI code page) path to the name the file system uses, and back.
inline std::string ToFsName(const std::string& ansi) { return kvplat::AnsiToFsName(ansi); }
inline std::string FromFsName(const std::string& fs) { return kvplat::FsNameToAnsi(fs); }

}  // namespace kvlib::files_internal
