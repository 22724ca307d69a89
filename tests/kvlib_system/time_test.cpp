// Date text to SYSTEMTIME, SYSTEMTIME to calendar time and local parts under chosen time zones
// (POSIX TZ strings, so no zone database is needed), and snapped number text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "kvlib/time_convert.h"
#include "kvtest_support.h"

namespace {

// Eastern time with the US rules: UTC-5, daylight saving (UTC-4) from March to November.
const char kEastern[] = "EST5EDT,M3.2.0,M11.1.0";

SYSTEMTIME Sentinel() {
  SYSTEMTIME st;
  std::memset(&st, 0x5A, sizeof st);
  return st;
}

bool SameRecord(const SYSTEMTIME& a, const SYSTEMTIME& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Str2SystemTime, ParsesDateTextsAndLeavesTheRecordOnFailure) {
  const struct {
    const char* text;
    WORD year, month, day, hour, minute, second;
  } kCases[] = {
      {"2012-07-23 10:30", 2012, 7, 23, 10, 30, 0},
      {"7/23/2012", 2012, 7, 23, 0, 0, 0},
      {" 2000/2/29 23:59:59 ", 2000, 2, 29, 23, 59, 59},
      {"1/2/2003 1:05 PM", 2003, 1, 2, 13, 5, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    SYSTEMTIME a = Sentinel(), w = Sentinel();
    EXPECT_EQ(Str2SystemTimeA(c.text, &a), 0);
    std::wstring wide(c.text, c.text + std::strlen(c.text));
    EXPECT_EQ(Str2SystemTimeW(wide.c_str(), &w), 0);
    EXPECT_EQ(a.wYear, c.year);
    EXPECT_EQ(a.wMonth, c.month);
    EXPECT_EQ(a.wDay, c.day);
    EXPECT_EQ(a.wHour, c.hour);
    EXPECT_EQ(a.wMinute, c.minute);
    EXPECT_EQ(a.wSecond, c.second);
    EXPECT_EQ(a.wMilliseconds, 0);
    EXPECT_TRUE(SameRecord(a, w));
  }
  for (const char* bad : {"not a date", "2012-02-30", "", "\xD6\xD0\xCE\xC4"}) {
    SCOPED_TRACE(bad);
    SYSTEMTIME st = Sentinel();
    EXPECT_EQ(Str2SystemTimeA(bad, &st), 0);
    EXPECT_TRUE(SameRecord(st, Sentinel()));
  }
  SYSTEMTIME st = Sentinel();
  EXPECT_EQ(Str2SystemTimeA(nullptr, &st), 0);
  EXPECT_EQ(Str2SystemTimeW(nullptr, &st), 0);
  EXPECT_TRUE(SameRecord(st, Sentinel()));
  EXPECT_EQ(Str2SystemTimeA("2012-07-23", nullptr), 0);
}

SYSTEMTIME Record(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  st.wDayOfWeek = 6;       // ignored
  st.wMilliseconds = 999;  // ignored
  return st;
}

TEST(SystemTime2Time, LocalTimeByTheZoneRules) {
  {
    kvtest::ScopedEnv tz("TZ", "UTC0");
    SYSTEMTIME st = Record(2012, 7, 23, 10, 30, 0);
    EXPECT_EQ(SystemTime2Time(&st, -1), 1343039400);
    // Out-of-range fields are normalised: the 32nd of December is New Year's day.
    SYSTEMTIME over = Record(1999, 12, 32, 0, 0, 0);
    EXPECT_EQ(SystemTime2Time(&over, 0), 946684800);
    SYSTEMTIME y1899 = Record(1899, 12, 31, 23, 59, 59);
    EXPECT_EQ(SystemTime2Time(&y1899, -1), 0);
    EXPECT_EQ(SystemTime2Time(nullptr, -1), -1);
  }
  kvtest::ScopedEnv tz("TZ", kEastern);
  SYSTEMTIME july = Record(2012, 7, 23, 10, 30, 0);
  EXPECT_EQ(SystemTime2Time(&july, -1), 1343039400 + 4 * 3600) << "the rules say summer time";
  EXPECT_EQ(SystemTime2Time(&july, 1), 1343039400 + 4 * 3600);
  EXPECT_EQ(SystemTime2Time(&july, 0), 1343039400 + 5 * 3600) << "read as standard time";
  SYSTEMTIME january = Record(2012, 1, 23, 10, 30, 0);
  EXPECT_EQ(SystemTime2Time(&january, -1), 1327314600 + 5 * 3600);
}

TEST(TimeGet, LocalPartsOfACalendarTime) {
  const struct {
    const char* tz;
    int64_t t;
    int year, month, day, hour, minute, second, dayOfWeek;
  } kCases[] = {
      {"UTC0", 0, 1970, 1, 1, 0, 0, 0, 5},   // a Thursday
      {"CST-8", 0, 1970, 1, 1, 8, 0, 0, 5},  // east of UTC: the same day
      {"EST5EDT,M3.2.0,M11.1.0", 0, 1969, 12, 31, 19, 0, 0, 4},
      {"EST5EDT,M3.2.0,M11.1.0", 1343039400, 2012, 7, 23, 6, 30, 0, 2},
      {"UTC0", 4102444799, 2099, 12, 31, 23, 59, 59, 5},  // past 2038
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.t));
    kvtest::ScopedEnv tz("TZ", c.tz);
    EXPECT_EQ(TimeGetYear(c.t), c.year);
    EXPECT_EQ(TimeGetMonth(c.t), c.month);
    EXPECT_EQ(TimeGetDay(c.t), c.day);
    EXPECT_EQ(TimeGetHour(c.t), c.hour);
    EXPECT_EQ(TimeGetMinute(c.t), c.minute);
    EXPECT_EQ(TimeGetSecond(c.t), c.second);
    EXPECT_EQ(TimeGetDayOfWeek(c.t), c.dayOfWeek);
    struct tm tm;
    ASSERT_EQ(TimeGetLocalTm(c.t, &tm), &tm);
    EXPECT_EQ(tm.tm_year + 1900, c.year);
  }
  // A time whose year does not fit the record gives each function's failure value.
  const int64_t huge = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(TimeGetYear(huge), 0);
  EXPECT_EQ(TimeGetMonth(huge), 0);
  EXPECT_EQ(TimeGetDay(huge), 0);
  EXPECT_EQ(TimeGetHour(huge), -1);
  EXPECT_EQ(TimeGetMinute(huge), -1);
  EXPECT_EQ(TimeGetSecond(huge), -1);
  EXPECT_EQ(TimeGetDayOfWeek(huge), 0);
  struct tm tm;
  EXPECT_EQ(TimeGetLocalTm(huge, &tm), nullptr);
  EXPECT_EQ(TimeGetLocalTm(0, nullptr), nullptr);
}

TEST(Dtoks, SnapsToTheStepAndDropsZeros) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value, step;
    const char* text;
  } kCases[] =
      {
          {3.14159, 0.01, "3.14"},
          {2.5, 0.5, "2.5"},
          {7.96, 0.1, "8"},
          {-1.26, 0.05, "-1.25"},
          {1234, 0, "1234"},
          {0.8, 0.25, "0.8"},  // 0.75 with one decimal: the count stops once ten steps reach 1
          {2.5, 1, "3"},       // halves away from zero
          {-2.5, -1, "-3"},    // the step's sign does not count
          {-0.2, 1, "0"},
          {1234.5678, 5, "1235"},
          {12, 1e-7, "12"},
          {1e300, 1e300,
           "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447"
           "8640437044438328838781769425232353604305756447921847867069828483872009265758037378302337947880900"
           "5936895323497079994508111903896764088007465274278014249457925878882005684283811566947219638686545"
           "9400540160"},  // printed whole, never cut
          // Beyond 32-bit multiples the count is clamped instead of overflowing.
          {1e12, 1, "2147483647"},
          {-inf, 1, "-2147483648"},
      };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.step));
    std::string a = KvLib::Convert::dtoksA(c.value, c.step);
    EXPECT_EQ(a, c.text);
    EXPECT_EQ(KvLib::Convert::dtoksW(c.value, c.step), std::wstring(a.begin(), a.end()));
  }
}

}  // namespace
