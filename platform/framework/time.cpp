// CTime: seconds since 1970 shown in local time.
#include <kvplat/afx.h>

#include <cstring>

namespace {

void CheckRange(int64_t t) {
  // Only times from 0 to kMaxTime are accepted; any other throws an OLE exception with
  // E_INVALIDARG.
  if (t < 0 || t > CTime::kMaxTime) AfxThrowOleException(E_INVALIDARG);
}

}  // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  // The checks are coarse: day 31 passes for every month, and mktime then rolls such a date over,
  // so February 31 becomes a date in March.
  if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 ||
      nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59)
    AfxThrowOleException(E_FAIL);
  struct tm tm {};
  tm.tm_year = nYear - 1900;
  tm.tm_mon = nMonth - 1;
  tm.tm_mday = nDay;
  tm.tm_hour = nHour;
  tm.tm_min = nMin;
  tm.tm_sec = nSec;
  // A negative nDST lets mktime decide whether daylight saving applies.
  tm.tm_isdst = nDST;
  time_t t = mktime(&tm);
  // -1 is also a valid instant for mktime, but it lies before 1970 and is refused anyway.
  if (t < 0 || static_cast<int64_t>(t) > kMaxTime) AfxThrowOleException(E_INVALIDARG);
  m_time = t;
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

// The clock is not range-checked here, so a time beyond kMaxTime makes later getters throw.
CTime CTime::GetCurrentTime() noexcept { return CTime(static_cast<int64_t>(time(nullptr))); }

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  CheckRange(m_time);
  time_t t = static_cast<time_t>(m_time);
  // A null ptm or a failed conversion throws E_INVALIDARG.
  if (ptm == nullptr || localtime_r(&t, ptm) == nullptr) AfxThrowOleException(E_INVALIDARG);
  return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  CheckRange(m_time);
  time_t t = static_cast<time_t>(m_time);
  if (ptm == nullptr || gmtime_r(&t, ptm) == nullptr) AfxThrowOleException(E_INVALIDARG);
  return ptm;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  // Checking the range first makes an out-of-range time return false instead of throwing in
  // GetLocalTm.
  if (m_time < 0 || m_time > kMaxTime) return false;
  struct tm tm;
  GetLocalTm(&tm);
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = 0;
  return true;
}

int CTime::GetYear() const {
  struct tm tm;
  return GetLocalTm(&tm)->tm_year + 1900;
}
int CTime::GetMonth() const {
  struct tm tm;
  return GetLocalTm(&tm)->tm_mon + 1;
}
int CTime::GetDay() const {
  struct tm tm;
  return GetLocalTm(&tm)->tm_mday;
}
int CTime::GetHour() const {
  struct tm tm;
  return GetLocalTm(&tm)->tm_hour;
}
int CTime::GetMinute() const {
  struct tm tm;
  return GetLocalTm(&tm)->tm_min;
}
int CTime::GetSecond() const {
  struct tm tm;
  return GetLocalTm(&tm)->tm_sec;
}
int CTime::GetDayOfWeek() const {
  struct tm tm;
  // tm_wday starts at 0 for Sunday, so the result runs from 1 to 7.
  return GetLocalTm(&tm)->tm_wday + 1;
}

namespace {

CString FormatTm(const char* pszFormat, const struct tm& tm) {
  if (pszFormat == nullptr) return CString();
  char buf[128];
  size_t n = strftime(buf, sizeof buf, pszFormat, &tm);
  // strftime returns 0 both for output that exceeds 128 bytes and for an empty result; either
  // gives an empty string.
  return n == 0 ? CString() : CString(buf, static_cast<int>(n));
}

}  // namespace

CString CTime::Format(const char* pszFormat) const {
  struct tm tm;
  return FormatTm(pszFormat, *GetLocalTm(&tm));
}

CString CTime::FormatGmt(const char* pszFormat) const {
  struct tm tm;
  return FormatTm(pszFormat, *GetGmtTm(&tm));
}
