// Safe arrays: bounds, element access, locking, copies inside variants.
#include <kvplat/variant.h>

#include <gtest/gtest.h>

namespace {

TEST(SafeArray, ByteVectorRoundTrip) {
  // Lower bound 0 and three elements give valid indices 0 to 2, so 3 and -1 below are out of
  // range.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, 3);
  ASSERT_NE(nullptr, psa);
  for (LONG i = 0; i < 3; ++i) {
    BYTE b = static_cast<BYTE>(10 + i);
    ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &i, &b));
  }
  LONG out = 3;
  BYTE b = 0;
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayPutElement(psa, &out, &b));
  out = -1;
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(psa, &out, &b));

  LONG lb = -1, ub = -1;
  EXPECT_EQ(S_OK, SafeArrayGetLBound(psa, 1, &lb));
  EXPECT_EQ(S_OK, SafeArrayGetUBound(psa, 1, &ub));
  EXPECT_EQ(0, lb);
  EXPECT_EQ(2, ub);
  // A vector has only dimension 1, so asking for dimension 2 is a bad index.
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetLBound(psa, 2, &lb));

  void* data = nullptr;
  ASSERT_EQ(S_OK, SafeArrayAccessData(psa, &data));
  EXPECT_EQ(12, static_cast<BYTE*>(data)[2]);
  // SafeArrayAccessData holds a lock, and the array cannot be destroyed until it is released.
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, SafeArrayDestroy(psa));
  ASSERT_EQ(S_OK, SafeArrayUnaccessData(psa));
  // A second unaccess has no lock left to release, so it fails instead of going below zero.
  EXPECT_EQ(E_UNEXPECTED, SafeArrayUnaccessData(psa));

  // The variant owns a copy; its destructor frees it.
  _variant_t v(psa, VT_UI1);
  EXPECT_EQ(VT_ARRAY | VT_UI1, v.vt);
  // A different pointer proves the variant copied the array, which is why psa can still be
  // destroyed at the end.
  EXPECT_NE(psa, v.parray);
  _variant_t copy(v);
  EXPECT_NE(v.parray, copy.parray);
  LONG i = 1;
  ASSERT_EQ(S_OK, SafeArrayGetElement(copy.parray, &i, &b));
  EXPECT_EQ(11, b);
  EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

TEST(SafeArray, RejectsWhatItCannotHold) {
  EXPECT_EQ(nullptr, SafeArrayCreateVector(VT_BSTR, 0, 1));
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_UI1, 0, nullptr));
  // Two dimensions of 0xFFFFFFFF doubles each need more bytes than any size can hold, so creation
  // returns null instead of a wrapped, small allocation.
  SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_R8, 2, huge));
  // An empty vector is fine: upper bound below lower bound.
  SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 0, 0);
  ASSERT_NE(nullptr, empty);
  LONG ub = 0;
  EXPECT_EQ(S_OK, SafeArrayGetUBound(empty, 1, &ub));
  EXPECT_EQ(-1, ub);
  SafeArrayDestroy(empty);
}

TEST(SafeArray, LockedArrayInVariantIsNotFreedByClear) {
  VARIANT v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, 1);
  void* data;
  SafeArrayAccessData(v.parray, &data);
  // Clearing a locked array fails, and the type code stays set, so the variant still owns the
  // array. After the unlock, the second clear frees it.
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, VariantClear(&v));
  EXPECT_EQ(VT_ARRAY | VT_UI1, v.vt);
  SafeArrayUnaccessData(v.parray);
  EXPECT_EQ(S_OK, VariantClear(&v));
}

}  // namespace
