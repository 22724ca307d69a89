// COleDateTime and COleCurrency.
#include <kvplat/afx.h>

#include <climits>
#include <cstring>
#include <string>

#include <kvplat/codepage.h>

namespace {

// SysStringLen gives the length, and the text is then converted through the code page by CString's
// wide constructor.
CString FromBstr(BSTR s) {
  if (s == nullptr) return CString();
  std::wstring wide(s, SysStringLen(s));
  return CString(wide.c_str());
}

}  // namespace

// --- COleDateTime ----------------------------------------------------------------------------

COleDateTime::COleDateTime(const VARIANT& varSrc) {
  // A date variant is copied as it is; any other type goes through VariantChangeType.
  if (varSrc.vt == VT_DATE) {
    m_dt = varSrc.date;
    return;
  }
  VARIANT r;
  VariantInit(&r);
  // A failed conversion leaves 0 and marks the value invalid.
  if (FAILED(VariantChangeType(&r, &varSrc, 0, VT_DATE))) {
    m_dt = 0;
    m_status = invalid;
    return;
  }
  m_dt = r.date;
}

COleDateTime::COleDateTime(const SYSTEMTIME& st) {
  if (!SystemTimeToVariantTime(&st, &m_dt)) {
    m_dt = 0;
    m_status = invalid;
  }
}

COleDateTime::COleDateTime(const CTime& t) {
  SYSTEMTIME st;
  // The CTime is taken in local time; one outside its range is marked invalid with 0 instead of
  // reaching GetLocalTm.
  if (t.GetTime() < 0 || t.GetTime() > CTime::kMaxTime || !t.GetAsSystemTime(st) ||
      !SystemTimeToVariantTime(&st, &m_dt)) {
    m_dt = 0;
    m_status = invalid;
  }
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(CTime::GetCurrentTime()); }

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  // Each part must fit a WORD, the type of every SYSTEMTIME field, so a negative or too large
  // value is refused here instead of wrapping in the cast; further checks are left to
  // SystemTimeToVariantTime.
  auto fits = [](int v) { return v >= 0 && v <= 0xFFFF; };
  SYSTEMTIME st{};
  bool ok = fits(nYear) && fits(nMonth) && fits(nDay) && fits(nHour) && fits(nMin) && fits(nSec);
  if (ok) {
    st.wYear = static_cast<WORD>(nYear);
    st.wMonth = static_cast<WORD>(nMonth);
    st.wDay = static_cast<WORD>(nDay);
    st.wHour = static_cast<WORD>(nHour);
    st.wMinute = static_cast<WORD>(nMin);
    st.wSecond = static_cast<WORD>(nSec);
    ok = SystemTimeToVariantTime(&st, &m_dt) != 0;
  }
  if (!ok) {
    m_dt = 0;
    m_status = invalid;
    // Returns 1 on failure and 0 on success, setting m_status either way.
    return 1;
  }
  m_status = valid;
  return 0;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  // A value whose status is not valid reports failure without converting.
  return m_status == valid && VariantTimeToSystemTime(m_dt, &st) != 0;
}

namespace {

// The member pointer lets each getter pick one field; -1 stands for a value that cannot be
// converted.
int Field(const COleDateTime& d, WORD SYSTEMTIME::*field) {
  SYSTEMTIME st;
  return d.GetAsSystemTime(st) ? st.*field : -1;
}

}  // namespace

int COleDateTime::GetYear() const { return Field(*this, &SYSTEMTIME::wYear); }
int COleDateTime::GetMonth() const { return Field(*this, &SYSTEMTIME::wMonth); }
int COleDateTime::GetDay() const { return Field(*this, &SYSTEMTIME::wDay); }
int COleDateTime::GetHour() const { return Field(*this, &SYSTEMTIME::wHour); }
int COleDateTime::GetMinute() const { return Field(*this, &SYSTEMTIME::wMinute); }
int COleDateTime::GetSecond() const { return Field(*this, &SYSTEMTIME::wSecond); }

int COleDateTime::GetDayOfWeek() const {
  int d = Field(*this, &SYSTEMTIME::wDayOfWeek);
  // wDayOfWeek starts at 0 for Sunday, so the result runs from 1 to 7.
  return d < 0 ? -1 : d + 1;
}

int COleDateTime::GetDayOfYear() const {
  SYSTEMTIME st;
  if (!GetAsSystemTime(st)) return -1;
  // The fields follow SYSTEMTIME order (year, month, day of week, day, ...), so both dates are
  // midnight and their difference is whole days: February 1 is 31 days after January 1, giving 32.
  SYSTEMTIME jan1{st.wYear, 1, 0, 1, 0, 0, 0, 0};
  SYSTEMTIME day{st.wYear, st.wMonth, 0, st.wDay, 0, 0, 0, 0};
  DATE a = 0, b = 0;
  SystemTimeToVariantTime(&jan1, &a);
  SystemTimeToVariantTime(&day, &b);
  return static_cast<int>(b - a) + 1;
}

bool COleDateTime::ParseDateTime(const char* lpszDate, DWORD dwFlags, LCID lcid) {
  std::wstring wide;
  DATE d = 0;
  if (lpszDate == nullptr || !kvplat::MultiByteToWide(CP_ACP, lpszDate, wide) ||
      FAILED(VarDateFromStr(wide.c_str(), lcid, dwFlags, &d))) {
    m_dt = 0;
    m_status = invalid;
    return false;
  }
  m_dt = d;
  m_status = valid;
  return true;
}

CString COleDateTime::Format(const char* pszFormat) const {
  // A null value formats as empty, an invalid one as "Invalid DateTime".
  if (m_status == null) return CString();
  SYSTEMTIME st;
  if (m_status != valid || !VariantTimeToSystemTime(m_dt, &st)) return CString("Invalid DateTime");
  if (pszFormat == nullptr) return CString();
  struct tm tm {};
  tm.tm_year = st.wYear - 1900;
  tm.tm_mon = st.wMonth - 1;
  tm.tm_mday = st.wDay;
  tm.tm_hour = st.wHour;
  tm.tm_min = st.wMinute;
  tm.tm_sec = st.wSecond;
  tm.tm_wday = st.wDayOfWeek;
  tm.tm_yday = GetDayOfYear() - 1;
  // Fields come from the variant time as they are, and no daylight saving is assumed.
  tm.tm_isdst = 0;
  char buf[256];
  // strftime returns 0 when the result does not fit 256 bytes, which gives an empty string.
  size_t n = strftime(buf, sizeof buf, pszFormat, &tm);
  return CString(buf, static_cast<int>(n));
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const {
  if (m_status == null) return CString();
  BSTR s = nullptr;
  if (m_status != valid || FAILED(VarBstrFromDate(m_dt, lcid, dwFlags, &s)))
    return CString("Invalid DateTime");
  CString r = FromBstr(s);
  // The BSTR is freed only after its text has been copied into r.
  SysFreeString(s);
  return r;
}

// --- COleCurrency ------------------------------------------------------------------------------

COleCurrency::COleCurrency(long nUnits, long nFractionalUnits) { SetCurrency(nUnits, nFractionalUnits); }

COleCurrency::COleCurrency(const VARIANT& varSrc) {
  // Cleared first, so a failed conversion leaves a value of 0.
  m_cur.int64 = 0;
  if (varSrc.vt == VT_CY) {
    m_cur = varSrc.cyVal;
    return;
  }
  VARIANT r;
  VariantInit(&r);
  if (FAILED(VariantChangeType(&r, &varSrc, 0, VT_CY))) {
    m_status = invalid;
    return;
  }
  m_cur = r.cyVal;
}

void COleCurrency::SetCurrency(long nUnits, long nFractionalUnits) {
  // Units are scaled by 10000 in 128 bits, since the product can exceed 64 bits: 12 units and 3456
  // fractional units give 123456, that is 12.3456. The fraction is added unclamped, so a negative
  // one subtracts.
  __int128 v = static_cast<__int128>(nUnits) * 10000 + nFractionalUnits;
  // A value outside the 64-bit range becomes 0 and invalid.
  if (v > LLONG_MAX || v < LLONG_MIN) {
    m_cur.int64 = 0;
    m_status = invalid;
    return;
  }
  m_cur.int64 = static_cast<LONGLONG>(v);
  m_status = valid;
}

bool COleCurrency::ParseCurrency(const char* lpszCurrency, DWORD dwFlags, LCID lcid) {
  std::wstring wide;
  CY cy{};
  if (lpszCurrency == nullptr || !kvplat::MultiByteToWide(CP_ACP, lpszCurrency, wide) ||
      FAILED(VarCyFromStr(wide.c_str(), lcid, dwFlags, &cy))) {
    m_cur.int64 = 0;
    m_status = invalid;
    return false;
  }
  m_cur = cy;
  m_status = valid;
  return true;
}

CString COleCurrency::Format(DWORD dwFlags, LCID lcid) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString("Invalid Currency");
  BSTR s = nullptr;
  // A failed conversion formats as "Invalid Currency", the same as an invalid value.
  if (FAILED(VarBstrFromCy(m_cur, lcid, dwFlags, &s))) return CString("Invalid Currency");
  CString r = FromBstr(s);
  SysFreeString(s);
  return r;
}
