// Date text to SYSTEMTIME through the automation date conversion, calendar times through the C
// library's 64-bit local time, and numbers snapped to a step.
#include "kvlib/time_convert.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <string>

#include "kvlib/number_text.h"
#include "kvplat/codepage.h"
#include "kvplat/variant.h"

namespace {

// Parses the text of a BSTR variant as a date; the record is filled only on success.
HRESULT ParseDate(BSTR text, SYSTEMTIME* st) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text;
  if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_DATE)) && st != nullptr) {
    SYSTEMTIME parsed;
    if (VariantTimeToSystemTime(v.date, &parsed)) *st = parsed;
  }
  return VariantClear(&v);
}

bool LocalTm(int64_t t, struct tm* out) {
  if (out == nullptr) return false;
  time_t tt = static_cast<time_t>(t);
  if (static_cast<int64_t>(tt) != t) return false;
  tzset();  // localtime_r need not notice a change of TZ by itself
  return localtime_r(&tt, out) != nullptr;
}

// The text of dtoks: value snapped to the step, fixed notation, trailing zeros removed.
std::string SnappedText(double value, double step) {
  double s = std::fabs(step);
  if (s == 0) s = 1;
  double q = std::round(value / s);
  // The multiple's count is a 32-bit integer; beyond it (or for NaN) it is clamped, not undefined.
  int32_t n = std::isnan(q)        ? 0
              : q >= 2147483647.0  ? INT32_MAX
              : q <= -2147483648.0 ? INT32_MIN
                                   : static_cast<int32_t>(q);
  double r = s * n;
  int decimals = 0;
  for (double x = s; x < 1; x *= 10) ++decimals;
  // Large enough for any double in fixed notation with any of these precisions, so nothing is cut.
  char buf[1200];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, r, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return std::string();
  *res.ptr = '\0';
  KStrFormatNumA(buf);
  return buf;
}

}  // namespace

HRESULT Str2SystemTimeA(const char* text, SYSTEMTIME* st) {
  std::wstring wide;
  if (text == nullptr || !kvplat::MultiByteToWide(CP_THREAD_ACP, text, wide)) return S_OK;
  return ParseDate(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())), st);
}

HRESULT Str2SystemTimeW(const wchar_t* text, SYSTEMTIME* st) {
  if (text == nullptr) return S_OK;
  return ParseDate(SysAllocString(text), st);
}

int64_t SystemTime2Time(const SYSTEMTIME* st, int isDst) {
  if (st == nullptr) return -1;
  if (st->wYear < 1900) return 0;
  struct tm t {};
  t.tm_year = st->wYear - 1900;
  t.tm_mon = st->wMonth - 1;
  t.tm_mday = st->wDay;
  t.tm_hour = st->wHour;
  t.tm_min = st->wMinute;
  t.tm_sec = st->wSecond;
  t.tm_isdst = isDst;
  return static_cast<int64_t>(mktime(&t));
}

struct tm* TimeGetLocalTm(int64_t t, struct tm* out) {
  return LocalTm(t, out) ? out : nullptr;
}

int TimeGetYear(int64_t t) {
  struct tm tm;
  return LocalTm(t, &tm) ? tm.tm_year + 1900 : 0;
}
int TimeGetMonth(int64_t t) {
  struct tm tm;
  return LocalTm(t, &tm) ? tm.tm_mon + 1 : 0;
}
int TimeGetDay(int64_t t) {
  struct tm tm;
  return LocalTm(t, &tm) ? tm.tm_mday : 0;
}
int TimeGetHour(int64_t t) {
  struct tm tm;
  return LocalTm(t, &tm) ? tm.tm_hour : -1;
}
int TimeGetMinute(int64_t t) {
  struct tm tm;
  return LocalTm(t, &tm) ? tm.tm_min : -1;
}
int TimeGetSecond(int64_t t) {
  struct tm tm;
  return LocalTm(t, &tm) ? tm.tm_sec : -1;
}
int TimeGetDayOfWeek(int64_t t) {
  struct tm tm;
  return LocalTm(t, &tm) ? tm.tm_wday + 1 : 0;
}

namespace KvLib::Convert {

KString dtoksA(double value, double step) { return SnappedText(value, step); }

KWString dtoksW(double value, double step) {
  std::string text = SnappedText(value, step);
  return KWString(text.begin(), text.end());  // digits, sign and point only
}

}  // namespace KvLib::Convert
