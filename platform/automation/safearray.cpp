// Safe arrays of fixed-size elements. The block is [element type][SAFEARRAY with its bounds], the
// data a separate zeroed allocation.
#include <kvplat/variant.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// vt sits before the SAFEARRAY. Aligning pad to max_align_t puts the SAFEARRAY at an offset that
// keeps max_align_t alignment within the calloc block.
struct Header {
  VARTYPE vt;
  alignas(std::max_align_t) unsigned char pad[1];
};

constexpr size_t kHeaderSize = offsetof(Header, pad);

// Zero marks an unsupported type, which SafeArrayCreate refuses.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    case VT_DECIMAL: return sizeof(DECIMAL);
    default: return 0;
  }
}

// Works only for arrays made by Allocate, whose block starts kHeaderSize bytes before the
// SAFEARRAY.
VARTYPE& TypeOf(SAFEARRAY* psa) {
  return reinterpret_cast<Header*>(reinterpret_cast<unsigned char*>(psa) - kHeaderSize)->vt;
}

// Total element count, or false when it overflows.
bool CountElements(const SAFEARRAY* psa, size_t& count) {
  // A zero-length dimension makes the count 0, and the overflow test skips it to avoid dividing by
  // zero. Element counts 3 and 4 give 12.
  size_t n = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    size_t c = psa->rgsabound[i].cElements;
    if (c != 0 && n > SIZE_MAX / c) return false;
    n *= c;
  }
  count = n;
  return true;
}

// Offset in elements of the element at rgIndices (row-major, rgIndices[0] for dimension 1).
bool ElementOffset(const SAFEARRAY* psa, const LONG* rgIndices, size_t& offset) {
  size_t off = 0;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    const SAFEARRAYBOUND& b = psa->rgsabound[i];
    // Computed in long long so subtracting the lower bound cannot overflow LONG. rgIndices must
    // hold cDims entries. Example: counts 2 and 3 with lower bounds 0 and indices {1, 2} give 1*3
    // + 2 = 5.
    long long rel = static_cast<long long>(rgIndices[i]) - b.lLbound;
    if (rel < 0 || rel >= static_cast<long long>(b.cElements)) return false;
    off = off * b.cElements + static_cast<size_t>(rel);
  }
  offset = off;
  return true;
}

SAFEARRAY* Allocate(VARTYPE vt, UINT cDims) {
  // SAFEARRAY already holds one bound, so only cDims - 1 more are added, and cDims must be at
  // least 1. calloc zeroes cLocks and pvData.
  size_t bytes = kHeaderSize + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<unsigned char*>(std::calloc(1, bytes));
  if (block == nullptr) return nullptr;
  reinterpret_cast<Header*>(block)->vt = vt;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kHeaderSize);
  psa->cDims = static_cast<USHORT>(cDims);
  psa->cbElements = ElementSize(vt);
  return psa;
}

void Free(SAFEARRAY* psa) {
  // On failure paths pvData is still null from calloc, which free accepts.
  std::free(psa->pvData);
  std::free(reinterpret_cast<unsigned char*>(psa) - kHeaderSize);
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
  // cDims must fit the USHORT dimension count.
  if (cDims == 0 || cDims > 0xFFFF || rgsabound == nullptr || ElementSize(vt) == 0) return nullptr;
  SAFEARRAY* psa = Allocate(vt, cDims);
  if (psa == nullptr) return nullptr;
  // Dimension n (counted from 1) is rgsabound[n - 1], here and in the element indices.
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[i] = rgsabound[i];
  size_t count = 0;
  // The byte total, count * cbElements, must also fit size_t. cbElements is non-zero because of
  // the type check above.
  if (!CountElements(psa, count) || count > SIZE_MAX / psa->cbElements) {
    Free(psa);
    return nullptr;
  }
  // An empty array still gets a one-element block, so pvData is not null after creation.
  psa->pvData = std::calloc(count == 0 ? 1 : count, psa->cbElements);
  if (psa->pvData == nullptr) {
    Free(psa);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  // SAFEARRAYBOUND holds the element count first, then the lower bound.
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  // A locked array is refused and left as it is.
  if (psa->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  Free(psa);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  // Lock counts stop at 0xFFFF. Each successful lock needs a matching unlock before
  // SafeArrayDestroy will free the array.
  if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  // The data pointer is handed out under a lock, so SafeArrayUnaccessData must be called before
  // the array can be destroyed.
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cbElements; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
  *pvt = TypeOf(psa);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[nDim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[nDim - 1];
  // Computed in long long, and an empty dimension gives lLbound - 1. Lower bound 2147483647 with 2
  // elements would give 2147483648, which is reported as DISP_E_OVERFLOW.
  long long ub = static_cast<long long>(b.lLbound) + b.cElements - 1;
  if (ub > INT32_MAX) return DISP_E_OVERFLOW;
  *plUbound = static_cast<LONG>(ub);
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv) {
  if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
  size_t off = 0;
  if (!ElementOffset(psa, rgIndices, off)) return DISP_E_BADINDEX;
  // Copies cbElements raw bytes. Every type ElementSize accepts is a plain value.
  std::memcpy(static_cast<unsigned char*>(psa->pvData) + off * psa->cbElements, pv, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
  size_t off = 0;
  if (!ElementOffset(psa, rgIndices, off)) return DISP_E_BADINDEX;
  std::memcpy(pv, static_cast<unsigned char*>(psa->pvData) + off * psa->cbElements, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_INVALIDARG;
  *ppsaOut = nullptr;
  // Copying null yields null and success.
  if (psa == nullptr) return S_OK;
  // The copy gets the source's element type and bounds. It starts unlocked because Allocate zeroes
  // the block.
  SAFEARRAY* copy = Allocate(TypeOf(psa), psa->cDims);
  if (copy == nullptr) return E_OUTOFMEMORY;
  for (USHORT i = 0; i < psa->cDims; ++i) copy->rgsabound[i] = psa->rgsabound[i];
  size_t count = 0;
  CountElements(psa, count);
  copy->pvData = std::calloc(count == 0 ? 1 : count, psa->cbElements);
  if (copy->pvData == nullptr) {
    Free(copy);
    return E_OUTOFMEMORY;
  }
  if (count != 0) std::memcpy(copy->pvData, psa->pvData, count * psa->cbElements);
  *ppsaOut = copy;
  return S_OK;
}
