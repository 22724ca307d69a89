// Any text, either way, in GBK, Big5 or a single-byte code page, at a capacity around the result's
// length: the code-page tables must leave what iconv leaves. Aborts on the first difference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codepage_routes.h"

namespace {

using codepage_routes::Outcome;

// The first three bytes choose the call; the rest is the text. A wide character takes three bytes:
// a BMP code point, or (top bits of the third byte set) one beyond U+FFFF.
struct Call {
  unsigned cp;
  bool toNarrow, strict, explicitLength, defaultChar;
  int capacityShift;  // from the length asked for first
};

int Capacity(int need, int shift) { return need + shift < 0 ? 0 : need + shift; }

void Check(const Outcome& iconvRoute, const Outcome& tableRoute, bool strict) {
  if (iconvRoute.result != tableRoute.result || iconvRoute.usedDefault != tableRoute.usedDefault ||
      (codepage_routes::BufferCounts(iconvRoute, strict) && iconvRoute.buffer != tableRoute.buffer))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static constexpr unsigned kPages[] = {936, 950, 1252};
  Call call{kPages[data[0] % 3], (data[1] & 1) != 0, (data[1] & 2) != 0,
            (data[1] & 4) != 0,  (data[1] & 8) != 0, static_cast<int>(data[2] % 8) - 3};
  if (data[2] & 0x80) call.capacityShift += static_cast<int>(data[2] & 0x78);  // well past the result
  data += 3;
  size -= 3;
  if (call.toNarrow) {
    std::wstring text;
    for (size_t i = 0; i + 3 <= size; i += 3) {
      uint32_t c = data[i] | data[i + 1] << 8;
      if ((data[i + 2] & 0xE0) == 0xE0) c |= static_cast<uint32_t>(data[i + 2] & 0x1F) << 16;
      text += static_cast<wchar_t>(c);
    }
    int srcLen = call.explicitLength ? static_cast<int>(text.size()) : -1;
    if (srcLen == 0) return 0;
    unsigned flags = call.strict ? WC_ERR_INVALID_CHARS : 0;
    const char* def = call.defaultChar ? "*" : nullptr;
    auto [need, needOnTables] = codepage_routes::BothRoutes(
        [&] { return codepage_routes::ToNarrow(call.cp, flags, text, srcLen, 0, def); });
    Check(need, needOnTables, call.strict);
    int dstLen = Capacity(need.result, call.capacityShift);
    auto [iconvRoute, tableRoute] = codepage_routes::BothRoutes(
        [&] { return codepage_routes::ToNarrow(call.cp, flags, text, srcLen, dstLen, def); });
    Check(iconvRoute, tableRoute, call.strict);
  } else {
    std::string text(reinterpret_cast<const char*>(data), size);
    int srcLen = call.explicitLength ? static_cast<int>(text.size()) : -1;
    if (srcLen == 0) return 0;
    unsigned flags = call.strict ? MB_ERR_INVALID_CHARS : 0;
    auto [need, needOnTables] =
        codepage_routes::BothRoutes([&] { return codepage_routes::ToWide(call.cp, flags, text, srcLen, 0); });
    Check(need, needOnTables, call.strict);
    int dstLen = Capacity(need.result, call.capacityShift);
    auto [iconvRoute, tableRoute] = codepage_routes::BothRoutes(
        [&] { return codepage_routes::ToWide(call.cp, flags, text, srcLen, dstLen); });
    Check(iconvRoute, tableRoute, call.strict);
  }
  return 0;
}
