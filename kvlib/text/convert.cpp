// Narrow <-> wide conversion into caller buffers, and automation strings from narrow or wide text.
#include <kvlib/string.h>

#include <kvplat/codepage.h>
#include <kvplat/win32types.h>

#include <algorithm>
#include <climits>

namespace {

// Both conversions need room for the whole text and its terminator or write nothing. A null
// source is taken as the empty text, so that success always leaves a terminated text behind.
template <typename Out>
int NullSource(Out* dst, unsigned capacity) {
  if (dst == nullptr || capacity < 1) return 0;
  dst[0] = 0;
  return 1;
}

}  // namespace

// One call each: the conversion service writes nothing when the result does not fit.
int MByteToWChar(const char* src, wchar_t* dst, unsigned capacity) {
  if (src == nullptr) return NullSource(dst, capacity);
  if (dst == nullptr || capacity == 0) return 0;
  return kvplat::MultiByteToWideChar(CP_THREAD_ACP, 0, src, -1, dst,
                                     static_cast<int>(std::min<unsigned>(capacity, INT_MAX))) > 0
             ? 1
             : 0;
}

int WCharToMByte(const wchar_t* src, char* dst, unsigned capacity) {
  if (src == nullptr) return NullSource(dst, capacity);
  if (dst == nullptr || capacity == 0) return 0;
  return kvplat::WideCharToMultiByte(CP_OEMCP, 0, src, -1, dst,
                                     static_cast<int>(std::min<unsigned>(capacity, INT_MAX)), nullptr,
                                     nullptr) > 0
             ? 1
             : 0;
}

BSTR KAllocSysStringA(const char* src, int length) {
  int units = kvplat::MultiByteToWideChar(CP_THREAD_ACP, 0, src, length, nullptr, 0);
  BSTR s = SysAllocStringLen(nullptr, static_cast<UINT>(units));
  if (s != nullptr && units > 0) kvplat::MultiByteToWideChar(CP_THREAD_ACP, 0, src, length, s, units);
  return s;
}

BSTR KAllocSysStringW(const wchar_t* src, int length) {
  if (length < 0) return nullptr;
  return SysAllocStringLen(src, static_cast<UINT>(length));
}
