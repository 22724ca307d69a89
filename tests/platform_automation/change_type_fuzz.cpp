// Text of any shape through every conversion; exact types must read back what they print.
#include <kvplat/variant.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text;
  for (size_t i = 0; i < size; ++i) text.push_back(static_cast<wchar_t>(data[i]));
  _variant_t src(text);
  static const VARTYPE kTargets[] = {VT_I1,  VT_UI1, VT_I2, VT_UI2, VT_I4,      VT_UI4,  VT_I8,
                                     VT_UI8, VT_R4,  VT_R8, VT_CY,  VT_DECIMAL, VT_DATE, VT_BOOL};
  for (VARTYPE vt : kTargets) {
    VARIANT out;
    VariantInit(&out);
    if (FAILED(VariantChangeType(&out, &src, 0, vt))) continue;
    if (vt == VT_CY || vt == VT_DECIMAL || vt == VT_DATE) {
      // Printed, read back and printed again: the same text.
      _variant_t shown, back, again;
      if (FAILED(VariantChangeType(&shown, &out, 0, VT_BSTR))) std::abort();
      if (FAILED(VariantChangeType(&back, &shown, 0, vt))) std::abort();
      if (FAILED(VariantChangeType(&again, &back, 0, VT_BSTR))) std::abort();
      if (shown.ToWString() != again.ToWString()) std::abort();
    }
    VariantClear(&out);
  }
  return 0;
}
