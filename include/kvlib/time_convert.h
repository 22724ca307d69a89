// Date text to SYSTEMTIME, SYSTEMTIME to calendar time, local date and time parts of a calendar
// time, and numbers snapped to a step as short text.
//
// A calendar time counts seconds since 1970-01-01 00:00:00 UTC (64 bits). Local time follows the
// C library's time-zone rules: TZ when set, else the system's zone.
#pragma once

#include <cstdint>
#include <ctime>

#include <kvlib/export.h>
#include <kvlib/types.h>
#include <kvplat/win32types.h>

KVLIB_EXTERN_C_BEGIN

// Str2SystemTimeA/W(): parses a date text (the forms the automation date conversion reads:
// "2012-07-23 10:30", "7/23/2012", ...) into *st. The record is filled only when the text parses;
// the result is the status of releasing the intermediate variant (0).
KVLIB_API HRESULT Str2SystemTimeA(const char* text, SYSTEMTIME* st);
KVLIB_API HRESULT Str2SystemTimeW(const wchar_t* text, SYSTEMTIME* st);

// SystemTime2Time(): the calendar time of the record read as local time (milliseconds and day of
// week ignored, out-of-range fields normalised); isDst is 1, 0, or -1 to let the time-zone rules
// decide. 0 for years before 1900; -1 when it cannot be represented (or st is null).
KVLIB_API int64_t SystemTime2Time(const SYSTEMTIME* st, int isDst);

// TimeGetLocalTm(): fills *out with the local time; returns out, or null when out is null or the
// time cannot be converted.
KVLIB_API struct tm* TimeGetLocalTm(int64_t t, struct tm* out);
// Local parts of a calendar time. Failure values: 0 for year, month (1-12), day (1-31) and day of
// week (1 Sunday .. 7 Saturday); -1 for hour, minute and second.
KVLIB_API int TimeGetYear(int64_t t);
KVLIB_API int TimeGetMonth(int64_t t);
KVLIB_API int TimeGetDay(int64_t t);
KVLIB_API int TimeGetHour(int64_t t);
KVLIB_API int TimeGetMinute(int64_t t);
KVLIB_API int TimeGetSecond(int64_t t);
KVLIB_API int TimeGetDayOfWeek(int64_t t);

KVLIB_EXTERN_C_END

namespace KvLib::Convert {

// dtoksA/W(): value snapped to the nearest multiple of |step| (0 counts as 1; halves away from
// zero), printed with as many decimals as it takes to multiply the step by ten up to 1, trailing
// zeros and a bare point removed: (3.14159, 0.01) -> "3.14", (7.96, 0.1) -> "8",
// (-1.26, 0.05) -> "-1.25", (0.8, 0.25) -> "0.8". Independent of the process locale.
KVLIB_API KString dtoksA(double value, double step);
KVLIB_API KWString dtoksW(double value, double step);

}  // namespace KvLib::Convert
