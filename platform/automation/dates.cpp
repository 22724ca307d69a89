// Automation dates: calendar fields, text forms.
#include "automation_internal.h"

#include <cmath>
#include <cstdio>
#include <cwctype>

namespace {

// Valid DATE values lie in [kMinDate, kMaxDateExclusive). VariantTimeToSystemTime rejects anything
// outside this range, and NaN too, because its comparisons are false.
constexpr double kMinDate = -657434.0;           // 0100-01-01
constexpr double kMaxDateExclusive = 2958466.0;  // 10000-01-01

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years count from March, so the leap day is the last day of its year and January and February
  // belong to the previous year. An era is a 400-year cycle of 146097 days, and the division
  // floors for negative years. Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe
  // 135080, so 4*146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil. It shifts to a March-based count and finds the era by floored
// division. It then finds the year of era, the day of year and the month, turning March-based
// months 10 and 11 back into January and February of the next year. Example: z 0 gives 1970-01-01.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// Day count of the DATE origin 1899-12-30 relative to 1970-01-01, that is -25569. Adding it turns
// a DATE day number into the day count CivilFromDays expects.
const long long kEpochDays = DaysFromCivil(1899, 12, 30);

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12 because kDays is indexed with m - 1. Both callers check the month first, and
// their short-circuit order makes the check run before this call.
unsigned DaysInMonth(long long y, unsigned m) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

INT VariantTimeToSystemTime(DOUBLE vtime, SYSTEMTIME* st) {
  // Returns 0 on failure and 1 on success.
  if (st == nullptr || !(vtime >= kMinDate && vtime < kMaxDateExclusive)) return 0;
  // The whole part is the day. The magnitude of the fraction is the time of day, even for negative
  // values: -1.25 gives day -1 and 21600 seconds, that is 1899-12-29 06:00:00. Time is rounded to
  // whole seconds.
  double whole = std::trunc(vtime);
  long long day = static_cast<long long>(whole);
  long long secs = std::llround(std::fabs(vtime - whole) * 86400.0);
  if (secs >= 86400) {  // rounds up to the next midnight
    secs = 0;
    day += 1;
  }
  long long y;
  unsigned m, d;
  CivilFromDays(day + kEpochDays, y, m, d);
  // Rounding up at the top of the range can still reach year 10000: 2958465.999999999 rounds to
  // day 2958466, 10000-01-01. So the year is checked again.
  if (y < 100 || y > 9999) return 0;
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  // 1899-12-30 was a Saturday.
  st->wDayOfWeek = static_cast<WORD>(((day % 7) + 7 + 6) % 7);
  st->wHour = static_cast<WORD>(secs / 3600);
  st->wMinute = static_cast<WORD>(secs / 60 % 60);
  st->wSecond = static_cast<WORD>(secs % 60);
  // Always 0, because the time was rounded to whole seconds.
  st->wMilliseconds = 0;
  return 1;
}

INT SystemTimeToVariantTime(const SYSTEMTIME* st, DOUBLE* vtime) {
  if (st == nullptr || vtime == nullptr) return 0;
  // Rejects any out-of-range field, including February 29 in a non-leap year. wDayOfWeek and
  // wMilliseconds are not read.
  if (st->wYear < 100 || st->wYear > 9999 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59)
    return 0;
  double days = static_cast<double>(DaysFromCivil(st->wYear, st->wMonth, st->wDay) - kEpochDays);
  // Before the origin the time is subtracted, so the magnitude of the fraction still holds the
  // time. For example, 1899-12-29 06:00 gives days -1 and the result -1.25, the value
  // VariantTimeToSystemTime reads back.
  double frac = (st->wHour * 3600.0 + st->wMinute * 60.0 + st->wSecond) / 86400.0;
  *vtime = days >= 0 ? days + frac : days - frac;
  return 1;
}

namespace kvplat::automation {

HRESULT DateToText(DATE d, std::wstring& out) {
  SYSTEMTIME st;
  if (!VariantTimeToSystemTime(d, &st)) return DISP_E_OVERFLOW;
  // Values on 1899-12-30 (DATE 0 up to just under 1) print as time only. Exact midnights on other
  // days print as date only, so DATE 0 itself prints "00:00:00".
  bool dayZero = st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30;
  bool midnight = st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0;
  char buf[48];
  if (dayZero)
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
  else if (midnight)
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", st.wYear, st.wMonth, st.wDay);
  else
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
  // The ASCII bytes widen one-to-one into wchar_t.
  out.assign(buf, buf + std::char_traits<char>::length(buf));
  return S_OK;
}

namespace {

// Cursor over the input. Callers save i and restore it where they need to back out of a partial
// match.
struct Scanner {
  std::wstring_view s;
  size_t i = 0;

  bool AtEnd() const { return i >= s.size(); }
  wchar_t Peek() const { return AtEnd() ? L'\0' : s[i]; }
  void SkipBlanks() {
    while (!AtEnd() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  }
  // Up to 9 digits; the count is returned in digits (0 when there is no number).
  long Number(int& digits) {
    long v = 0;
    digits = 0;
    while (!AtEnd() && s[i] >= L'0' && s[i] <= L'9' && digits < 9) {
      v = v * 10 + (s[i] - L'0');
      ++i;
      ++digits;
    }
    return v;
  }
  bool Accept(wchar_t c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  // Compares the input lowercased against w, so w must be lowercase. i advances only when the
  // whole word matches, and the match may end inside a longer word.
  bool AcceptWordNoCase(const wchar_t* w) {
    size_t j = 0;
    while (w[j] != L'\0') {
      if (i + j >= s.size() || static_cast<wchar_t>(std::towlower(static_cast<wint_t>(s[i + j]))) != w[j])
        return false;
      ++j;
    }
    i += j;
    return true;
  }
};

// H:MM[:SS] [AM|PM]
bool ParseTime(Scanner& sc, long& seconds) {
  int digits;
  long h = sc.Number(digits);
  // Hours take one or two digits. Minutes and seconds do too: the checks below reject 0 digits and
  // anything over 2.
  if (digits == 0 || digits > 2 || !sc.Accept(L':')) return false;
  long m = sc.Number(digits);
  if (digits != 2 && digits != 1) return false;
  long s = 0;
  if (sc.Accept(L':')) {
    s = sc.Number(digits);
    if (digits != 2 && digits != 1) return false;
  }
  // When no AM or PM follows, the skipped blanks are given back for the caller to handle.
  size_t mark = sc.i;
  sc.SkipBlanks();
  // 12 AM is hour 0 and 12 PM stays 12. So "12:30 am" yields 1800 seconds and "7:05 PM" yields
  // 68700.
  if (sc.AcceptWordNoCase(L"am")) {
    if (h < 1 || h > 12) return false;
    if (h == 12) h = 0;
  } else if (sc.AcceptWordNoCase(L"pm")) {
    if (h < 1 || h > 12) return false;
    if (h != 12) h += 12;
  } else {
    sc.i = mark;
  }
  if (h > 23 || m > 59 || s > 59) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

bool ParseDate(Scanner& sc, long& y, long& m, long& d) {
  int d1, d2, d3;
  // Accepts Y-M-D with a four-digit first part, or M/D/Y with a one- or two-digit first part. The
  // separator ('-', '/' or '.') must repeat, and '.' is allowed only with the year first. Only
  // digit counts are checked here, not calendar ranges.
  long a = sc.Number(d1);
  wchar_t sep = sc.Peek();
  if (d1 == 0 || (sep != L'-' && sep != L'/' && sep != L'.')) return false;
  ++sc.i;
  long b = sc.Number(d2);
  if (d2 == 0 || d2 > 2 || !sc.Accept(sep)) return false;
  long c = sc.Number(d3);
  if (d3 == 0) return false;
  if (d1 == 4) {  // year first
    if (d3 > 2) return false;
    y = a, m = b, d = c;
  } else if (d1 <= 2 && sep != L'.') {  // month first
    // Two-digit years pivot at 30: "3/4/29" is 2029-03-04 and "3/4/30" is 1930-03-04. A
    // three-digit year is rejected.
    if (d3 == 4)
      y = c;
    else if (d3 <= 2)
      y = c < 30 ? 2000 + c : 1900 + c;
    else
      return false;
    m = a, d = b;
  } else {
    return false;
  }
  return true;
}

}  // namespace

HRESULT TextToDate(std::wstring_view text, DATE& out) {
  Scanner sc{text};
  sc.SkipBlanks();
  // A time alone starts with one or two digits and a colon.
  size_t colon = 0;
  // Looks ahead without moving the scanner: up to three digits, then a colon. Three digits before
  // a colon still count as a time, and ParseTime then rejects the hour.
  while (colon < 3 && sc.i + colon < text.size() && text[sc.i + colon] >= L'0' && text[sc.i + colon] <= L'9')
    ++colon;
  bool timeOnly = colon > 0 && sc.i + colon < text.size() && text[sc.i + colon] == L':';

  // A time alone keeps the date 1899-12-30, so its DATE value is the bare fraction of a day:
  // "6:00" gives 0.25.
  long y = 1899, m = 12, d = 30, seconds = 0;
  if (timeOnly) {
    if (!ParseTime(sc, seconds)) return DISP_E_TYPEMISMATCH;
  } else {
    if (!ParseDate(sc, y, m, d)) return DISP_E_TYPEMISMATCH;
    // A 'T' or blanks may sit between date and time. If the time does not parse, the scanner
    // returns to just after the date, so that trailing text fails the end check below.
    size_t mark = sc.i;
    if (!sc.Accept(L'T')) sc.SkipBlanks();
    if (!sc.AtEnd() && !ParseTime(sc, seconds)) {
      sc.i = mark;
      seconds = 0;
    }
  }
  sc.SkipBlanks();
  if (!sc.AtEnd()) return DISP_E_TYPEMISMATCH;
  // Calendar ranges are checked only here, so "2023-02-29" fails.
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 ||
      d > static_cast<long>(DaysInMonth(y, static_cast<unsigned>(m))))
    return DISP_E_TYPEMISMATCH;
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(seconds / 3600);
  st.wMinute = static_cast<WORD>(seconds / 60 % 60);
  st.wSecond = static_cast<WORD>(seconds % 60);
  // SystemTimeToVariantTime validates the fields again and does the conversion.
  return SystemTimeToVariantTime(&st, &out) ? S_OK : DISP_E_TYPEMISMATCH;
}

}  // namespace kvplat::automation
