// Bounded formatting into caller buffers.
#include <kvlib/string.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

int KSnprintfA(char* buf, unsigned size, const char* format, ...) {
  if (buf == nullptr || size == 0) return 0;
  std::memset(buf, 0, size);
  if (format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buf, size, format, args);
  va_end(args);
  buf[size - 1] = '\0';
  if (n < 0) {
    buf[0] = '\0';
    return 0;
  }
  return static_cast<unsigned>(n) < size ? n : static_cast<int>(size);
}

// vswprintf reports a cut output only as -1, so the text is formatted into a growing scratch
// buffer first; the caller's buffer then receives what fits.
int KSnprintfW(wchar_t* buf, unsigned size, const wchar_t* format, ...) {
  if (buf == nullptr || size == 0) return 0;
  std::wmemset(buf, L'\0', size);
  if (format == nullptr) return 0;
  constexpr size_t kLimit = size_t{1} << 24;
  std::vector<wchar_t> scratch(size < 256 ? 256 : static_cast<size_t>(size) + 1);
  int n = -1;
  for (;;) {
    va_list args;
    va_start(args, format);
    n = std::vswprintf(scratch.data(), scratch.size(), format, args);
    va_end(args);
    if (n >= 0 || scratch.size() >= kLimit) break;
    scratch.resize(scratch.size() * 2);
  }
  if (n < 0) return 0;  // an encoding error, or output beyond any sensible size
  size_t keep = static_cast<unsigned>(n) < size ? static_cast<size_t>(n) : size - 1;
  std::wmemcpy(buf, scratch.data(), keep);
  return static_cast<unsigned>(n) < size ? n : static_cast<int>(size);
}
