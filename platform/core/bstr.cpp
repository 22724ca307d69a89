// The automation string: a 32-bit byte count, then the units, then a terminating unit. The BSTR
// points at the first unit, so it reads as ordinary NUL-terminated wide text.
#include <kvplat/oleauto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

using Prefix = uint32_t;
static_assert(sizeof(Prefix) % alignof(OLECHAR) == 0, "units must stay aligned after the prefix");

Prefix* PrefixOf(BSTR s) { return reinterpret_cast<Prefix*>(s) - 1; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* src, UINT len) {
  // The byte count must fit the prefix, as it does on the system this type comes from.
  if (static_cast<uint64_t>(len) * sizeof(OLECHAR) > UINT32_MAX - sizeof(Prefix) - sizeof(OLECHAR))
    return nullptr;
  size_t bytes = sizeof(Prefix) + (static_cast<size_t>(len) + 1) * sizeof(OLECHAR);
  auto* block = static_cast<Prefix*>(std::malloc(bytes));
  if (block == nullptr) return nullptr;
  *block = static_cast<Prefix>(len * sizeof(OLECHAR));
  BSTR s = reinterpret_cast<BSTR>(block + 1);
  // Without a source the units are zeroed rather than left as they were.
  if (src != nullptr)
    std::memcpy(s, src, static_cast<size_t>(len) * sizeof(OLECHAR));
  else
    std::memset(s, 0, static_cast<size_t>(len) * sizeof(OLECHAR));
  s[len] = 0;
  return s;
}

BSTR SysAllocString(const OLECHAR* src) {
  if (src == nullptr) return nullptr;
  size_t n = std::wcslen(src);
  if (n > UINT32_MAX) return nullptr;
  return SysAllocStringLen(src, static_cast<UINT>(n));
}

void SysFreeString(BSTR s) {
  if (s != nullptr) std::free(PrefixOf(s));
}

UINT SysStringLen(BSTR s) { return s == nullptr ? 0 : static_cast<UINT>(*PrefixOf(s) / sizeof(OLECHAR)); }
