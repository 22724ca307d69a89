// One buffer conversion run on the iconv route and on the code-page tables, for the tables' test
// and fuzzer: what each call leaves behind, to be compared.
#pragma once

#include <kvplat/codepage.h>

#include <string>
#include <utility>
#include <vector>

#include "codepage_tables.h"

namespace codepage_routes {

// What one call leaves: its result, the whole buffer (guard bytes after the capacity included) and
// the default-character report.
struct Outcome {
  int result;
  std::vector<unsigned char> buffer;
  bool usedDefault;
};

inline Outcome ToNarrow(unsigned cp, unsigned flags, const std::wstring& src, int srcLen, int dstLen,
                        const char* defaultChar = nullptr) {
  std::vector<unsigned char> buffer(static_cast<size_t>(dstLen) + 4, '#');
  bool used = true;
  int r = kvplat::WideCharToMultiByte(cp, flags, src.c_str(), srcLen,
                                      dstLen > 0 ? reinterpret_cast<char*>(buffer.data()) : nullptr, dstLen,
                                      defaultChar, &used);
  return {r, buffer, used};
}

inline Outcome ToWide(unsigned cp, unsigned flags, const std::string& src, int srcLen, int dstLen) {
  std::vector<wchar_t> buffer(static_cast<size_t>(dstLen) + 4, L'#');
  int r = kvplat::MultiByteToWideChar(cp, flags, src.c_str(), srcLen, dstLen > 0 ? buffer.data() : nullptr,
                                      dstLen);
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
  return {r, std::vector<unsigned char>(bytes, bytes + buffer.size() * sizeof(wchar_t)), false};
}

// Runs call on the iconv route, then on the tables; leaves the tables on.
template <typename Call>
std::pair<Outcome, Outcome> BothRoutes(Call call) {
  kvplat::core_internal::SetConversionTablesEnabled(false);
  Outcome iconvRoute = call();
  kvplat::core_internal::SetConversionTablesEnabled(true);
  return {iconvRoute, call()};
}

// The buffer counts unless a strict call failed on a character: either route leaves a part of the
// text behind then.
inline bool BufferCounts(const Outcome& iconvRoute, bool strict) { return !strict || iconvRoute.result != 0; }

}  // namespace codepage_routes
