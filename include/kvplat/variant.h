// Automation values: VARIANT and its owning wrapper _variant_t, safe arrays, currency and decimal
// numbers, automation dates, the type conversion between them, and the _com_error exception.
//
// Conventions of this layer:
// - Text in a variant is a BSTR (wide, one wchar_t per character); narrow text goes through the
//   process's ANSI code page (kvplat::AnsiCodePage()).
// - Conversions read and write numbers and dates in fixed conventions, independent of the process
//   locale: '.' is the decimal point; dates print as "YYYY-MM-DD HH:MM:SS" (the date part alone when
//   the time is midnight, the time alone for the day 1899-12-30) and parse in the forms listed at
//   VarDateFromStr.
// - Every function reports failure through its HRESULT (see kvplat/hresult.h); only _variant_t and
//   _com_issue_error throw, and they throw _com_error.
#pragma once

#include <kvplat/hresult.h>
#include <kvplat/oleauto.h>
#include <kvplat/win32types.h>

#include <exception>
#include <string>

typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef double DATE;
typedef LONG SCODE;
typedef DWORD LCID;

#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u
#define LANG_USER_DEFAULT 0x0400u

// Flags of VariantChangeType(Ex).
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02  // booleans become "True"/"False" instead of "-1"/"0"
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_LOCALBOOL 0x10

enum VARENUM {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_CARRAY = 28,
  VT_USERDEFINED = 29,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_RECORD = 36,
  VT_FILETIME = 64,
  VT_BLOB = 65,
  VT_STREAM = 66,
  VT_STORAGE = 67,
  VT_STREAMED_OBJECT = 68,
  VT_STORED_OBJECT = 69,
  VT_BLOB_OBJECT = 70,
  VT_CF = 71,
  VT_CLSID = 72,
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_TYPEMASK = 0x0FFF
};

// Currency: a 64-bit integer scaled by 10,000 (four decimals).
struct CY {
  LONGLONG int64;
};

// Decimal: a 96-bit unsigned integer (Hi32:Lo64) divided by 10^scale (scale 0..28), with a sign.
struct DECIMAL {
  USHORT wReserved;
  BYTE scale;
  BYTE sign;  // 0 or DECIMAL_NEG
  ULONG Hi32;
  ULONGLONG Lo64;
};
#define DECIMAL_NEG (static_cast<BYTE>(0x80))

// Safe arrays. The element type is kept with the array (SafeArrayGetVartype). Elements are
// fixed-size values only (integers, floats, currency, dates, booleans, decimals).
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];  // cDims entries; rgsabound[0] is the leftmost dimension
};

typedef SAFEARRAY* LPSAFEARRAY;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    SAFEARRAY* parray;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    void* byref;
    DECIMAL decVal;
  };
};

typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

// --- Variants -------------------------------------------------------------------------------

// Sets vt to VT_EMPTY (the value is left as it is).
void VariantInit(VARIANT* v);
// Frees what the variant owns (string, array; nothing for VT_BYREF) and makes it VT_EMPTY.
// DISP_E_ARRAYISLOCKED (variant unchanged) while its array's data is accessed.
HRESULT VariantClear(VARIANT* v);
// Clears dest, then makes it a deep copy of src (strings and arrays are duplicated).
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src to type vt into dest (dest may be src: converted in place). dest is cleared first
// only on success; on failure it is left as it was. Results:
//   DISP_E_TYPEMISMATCH  no conversion between the types, or text that does not read as one;
//   DISP_E_OVERFLOW      the value does not fit in the target type;
//   DISP_E_BADVARTYPE    a type code this layer does not know;
//   E_OUTOFMEMORY        allocation failed.
// Numbers to integers round half to even (2.5 -> 2, 3.5 -> 4); numbers to text use up to 15
// significant digits for doubles, 7 for singles, and the exact digits for currency and decimal
// (trailing zeros dropped: 12.5000 -> "12.5"). VT_EMPTY becomes 0 / "" ; VT_NULL converts only to
// VT_NULL. VT_LPSTR and VT_LPWSTR are not valid inside a variant and give DISP_E_BADVARTYPE.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID lcid, USHORT flags, VARTYPE vt);

// --- Automation dates -------------------------------------------------------------------------
// A DATE counts days since 1899-12-30 00:00; the fraction is the time of day, taken by its absolute
// value for days before the epoch (-1.25 is 1899-12-29 06:00). Valid years: 100 to 9999.

// DATE -> calendar fields, rounded to the nearest second (milliseconds 0). 0 (false) when out of range.
INT VariantTimeToSystemTime(DOUBLE vtime, SYSTEMTIME* st);
// Calendar fields -> DATE (wDayOfWeek and wMilliseconds are ignored). 0 when a field is out of range.
INT SystemTimeToVariantTime(const SYSTEMTIME* st, DOUBLE* vtime);

// Text -> DATE. Accepted forms (leading and trailing blanks allowed, 'T' may separate date and time):
//   YYYY-MM-DD, YYYY/MM/DD, YYYY.MM.DD              year first
//   M/D/YYYY, M-D-YYYY, M/D/YY                       month first (two-digit years: 00-29 -> 2000s,
//                                                    30-99 -> 1900s)
//   H:MM, H:MM:SS, optionally followed by AM or PM   a time of day alone (on day 0, 1899-12-30)
//   a date form followed by a time form
// DISP_E_TYPEMISMATCH for anything else or an impossible date (2012-02-30), E_INVALIDARG for null.
HRESULT VarDateFromStr(const OLECHAR* str, LCID lcid, ULONG flags, DATE* out);
// DATE -> text in the form described at the top of this file.
HRESULT VarBstrFromDate(DATE d, LCID lcid, ULONG flags, BSTR* out);

// --- Currency and decimal ---------------------------------------------------------------------
HRESULT VarR8FromCy(CY in, DOUBLE* out);
HRESULT VarR8FromDec(const DECIMAL* in, DOUBLE* out);
HRESULT VarI4FromCy(CY in, LONG* out);
HRESULT VarI4FromDec(const DECIMAL* in, LONG* out);
HRESULT VarI4FromR8(DOUBLE in, LONG* out);
HRESULT VarCyFromR8(DOUBLE in, CY* out);
HRESULT VarDecFromR8(DOUBLE in, DECIMAL* out);
HRESULT VarCyFromStr(const OLECHAR* str, LCID lcid, ULONG flags, CY* out);
HRESULT VarDecFromStr(const OLECHAR* str, LCID lcid, ULONG flags, DECIMAL* out);
HRESULT VarR8FromStr(const OLECHAR* str, LCID lcid, ULONG flags, DOUBLE* out);
HRESULT VarBstrFromCy(CY in, LCID lcid, ULONG flags, BSTR* out);
HRESULT VarBstrFromDec(const DECIMAL* in, LCID lcid, ULONG flags, BSTR* out);

// --- Safe arrays --------------------------------------------------------------------------------

// New zeroed array of cDims dimensions; null for an element type that isn't a fixed-size value, no
// dimensions, or a size that overflows.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the array (null is allowed); DISP_E_ARRAYISLOCKED while its data is accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// Locks the array and hands out its data; pair with SafeArrayUnaccessData.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
// Bounds of dimension nDim, counted from 1. DISP_E_BADINDEX for a dimension that doesn't exist.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// One index per dimension (rgIndices[0] for dimension 1); DISP_E_BADINDEX when out of bounds.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv);
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);

// --- _com_error ---------------------------------------------------------------------------------

// The exception of failed automation calls: carries the HRESULT.
class _com_error : public std::exception {
 public:
  explicit _com_error(HRESULT hr) noexcept : m_hr(hr) {}
  HRESULT Error() const noexcept { return m_hr; }
  // A short English text naming the status ("Type mismatch.", ...), or "Unknown error 0x%08X".
  const char* ErrorMessage() const noexcept;
  const char* what() const noexcept override { return ErrorMessage(); }

 private:
  HRESULT m_hr;
  mutable char m_text[64] = {};
};

// Throws _com_error(hr).
[[noreturn]] void _com_issue_error(HRESULT hr);

// --- _variant_t -----------------------------------------------------------------------------------

// A VARIANT that owns its value: copies are deep, the destructor clears. Constructors and
// conversions that fail throw _com_error.
class _variant_t : public VARIANT {
 public:
  _variant_t() noexcept { VariantInit(this); }
  _variant_t(const VARIANT& src);
  _variant_t(const VARIANT* src);
  _variant_t(const _variant_t& src);
  _variant_t(_variant_t&& src) noexcept;
  // Takes over src when fCopy is false (src is then left VT_EMPTY).
  _variant_t(VARIANT& src, bool fCopy);

  // VT_I2 or VT_BOOL.
  _variant_t(short sSrc, VARTYPE vtSrc = VT_I2);
  // VT_I4, VT_INT, VT_ERROR or VT_BOOL.
  _variant_t(int lSrc, VARTYPE vtSrc = VT_I4);
  // VT_I4 for a value in 32-bit range (long is 32 bits on the systems this code comes from),
  // VT_I8 beyond it, so that no value is cut.
  _variant_t(long lSrc);
  _variant_t(long long llSrc);            // VT_I8
  _variant_t(unsigned short usSrc);       // VT_UI2
  _variant_t(unsigned int uiSrc);         // VT_UI4
  _variant_t(unsigned long ulSrc);        // VT_UI4 in 32-bit range, else VT_UI8
  _variant_t(unsigned long long ullSrc);  // VT_UI8
  _variant_t(float fltSrc);               // VT_R4
  // VT_R8 or VT_DATE.
  _variant_t(double dblSrc, VARTYPE vtSrc = VT_R8);
  _variant_t(const CY& cySrc);        // VT_CY
  _variant_t(const DECIMAL& decSrc);  // VT_DECIMAL
  _variant_t(BYTE bSrc);              // VT_UI1
  _variant_t(char cSrc);              // VT_I1
  _variant_t(bool boolSrc);           // VT_BOOL (VARIANT_TRUE / VARIANT_FALSE)
  // VT_BSTR with a copy of the text; a null pointer gives a VT_BSTR holding null.
  _variant_t(const wchar_t* strSrc);
  _variant_t(const std::wstring& strSrc);
  // VT_BSTR from narrow text in the ANSI code page (bytes that don't form a character become U+FFFD).
  _variant_t(const char* strSrc);
  _variant_t(SAFEARRAY* psa, VARTYPE vtElements, bool fCopy = true);  // vt = VT_ARRAY | vtElements

  ~_variant_t() { VariantClear(this); }

  _variant_t& operator=(const _variant_t& src);
  _variant_t& operator=(_variant_t&& src) noexcept;
  _variant_t& operator=(const VARIANT& src);

  // Typed values by the automation conversion (throw _com_error when it fails).
  operator short() const;
  operator int() const;
  operator long() const;
  operator float() const;
  operator double() const;
  operator bool() const;
  operator BYTE() const;
  operator CY() const;
  operator DECIMAL() const;
  // The value as text (VT_BSTR conversion); "" for a null string.
  std::wstring ToWString() const;

  // Frees the value and makes the variant VT_EMPTY.
  void Clear();
  // Converts in place (from src when given) to vtDest; throws _com_error on failure.
  void ChangeType(VARTYPE vtDest, const _variant_t* src = nullptr);
  // Makes this variant VT_NULL.
  void SetNull();
  // Gives up ownership of the value: returns the VARIANT and leaves this one VT_EMPTY.
  VARIANT Detach();
  // Takes over src (which is left VT_EMPTY).
  void Attach(VARIANT& src);

  // A VT_NULL variant and a VT_EMPTY one, for readability at call sites.
  static _variant_t Null();
};
