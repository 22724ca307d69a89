// CTime, COleDateTime and COleCurrency. The suite runs in Asia/Shanghai (UTC+8, no daylight saving);
// the daylight-saving case switches the zone for its own duration.
#include <kvplat/afx.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "kvtest_support.h"

namespace {

// The expected texts are Shanghai local time, also when the binary is run by hand.
class ZoneEnv : public testing::Environment {
  void SetUp() override {
    // tzset must follow setenv, so that the C library's local-time conversions pick up the new
    // zone before any test runs.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
};
// GoogleTest takes ownership of the environment. Registering it during static initialisation makes
// SetUp run before the first test.
testing::Environment* const kZone = testing::AddGlobalTestEnvironment(new ZoneEnv);

// Runs f and returns the m_sc of any COleException it throws, or 0 if it returns normally. Other
// exception types pass through.
int SccodeOf(void (*f)()) {
  try {
    f();
  } catch (const COleException& e) {
    return e.m_sc;
  }
  return 0;
}

TEST(CTime, LocalFieldsAndFormat) {
  // 14:05:09 at UTC+8 is 06:05:09 UTC, which is the value 1343023509 returned by GetTime.
  CTime t(2012, 7, 23, 14, 5, 9);
  EXPECT_EQ(1343023509, t.GetTime());  // 06:05:09 UTC
  EXPECT_STREQ("2012-07-23 14:05:09", t.Format("%Y-%m-%d %H:%M:%S").GetString());
  EXPECT_STREQ("06:05:09", t.FormatGmt("%H:%M:%S").GetString());
  EXPECT_EQ(2, t.GetDayOfWeek());  // Monday
  EXPECT_STREQ("", t.Format("").GetString());
  // Day 31 of a 30-day month rolls over, as the C library does.
  EXPECT_EQ(CTime(2012, 7, 1, 0, 0, 0), CTime(2012, 6, 31, 0, 0, 0));
}

TEST(CTime, RangeErrorsRaiseOleExceptions) {
  // Fields that are out of range (year 1899, month 13, hour 24) give E_FAIL. Well-formed dates
  // outside what CTime holds (1969, 3001) give E_INVALIDARG, and so does formatting a time value
  // below 0 or above kMaxTime.
  EXPECT_EQ(E_FAIL, SccodeOf([] { CTime(1899, 1, 1, 0, 0, 0); }));
  EXPECT_EQ(E_FAIL, SccodeOf([] { CTime(2012, 13, 1, 0, 0, 0); }));
  EXPECT_EQ(E_FAIL, SccodeOf([] { CTime(2012, 1, 1, 24, 0, 0); }));
  EXPECT_EQ(E_INVALIDARG, SccodeOf([] { CTime(1969, 12, 31, 0, 0, 0); }));
  EXPECT_EQ(E_INVALIDARG, SccodeOf([] { CTime(3001, 1, 2, 0, 0, 0); }));
  EXPECT_EQ(E_INVALIDARG, SccodeOf([] { CTime(-1).Format("%Y"); }));
  EXPECT_EQ(E_INVALIDARG, SccodeOf([] { CTime(CTime::kMaxTime + 1).Format("%Y"); }));
  EXPECT_NO_THROW(CTime(CTime::kMaxTime).Format("%Y"));
}

TEST(CTime, DaylightSavingIsDecidedByTheZone) {
  {
    // ScopedEnv changes TZ only for this block. The tzset after the block makes the C library
    // reread the zone, without which later tests would still convert in Berlin time.
    kvtest::ScopedEnv zone("TZ", "Europe/Berlin");
    tzset();
    CTime summer(2012, 7, 23, 12, 0, 0);
    CTime winter(2012, 1, 23, 12, 0, 0);
    EXPECT_STREQ("10", summer.FormatGmt("%H").GetString());  // UTC+2
    EXPECT_STREQ("11", winter.FormatGmt("%H").GetString());  // UTC+1
  }
  tzset();
}

TEST(COleDateTime, FormatAndStatus) {
  COleDateTime d(2012, 7, 23, 14, 5, 9);
  ASSERT_EQ(COleDateTime::valid, d.GetStatus());
  EXPECT_STREQ("2012-07-23 14:05:09", d.Format("%Y-%m-%d %H:%M:%S").GetString());
  // %j is the day of the year: in leap year 2012, 31+29+31+30+31+30+23 = 205 for July 23.
  EXPECT_STREQ("Mon 205", d.Format("%a %j").GetString());
  EXPECT_STREQ("2012-07-23 14:05:09", d.Format().GetString());

  struct Case {
    COleDateTime d;
    const char* text;
  };
  COleDateTime nullDate;
  nullDate.SetStatus(COleDateTime::null);
  // Out-of-range or impossible dates format as "Invalid DateTime", and a null status formats as
  // empty text. DATE 0.0 is midnight of 1899-12-30.
  const Case cases[] = {
      {COleDateTime(-700000.0), "Invalid DateTime"},  // before the year 100
      {COleDateTime(3000000.0), "Invalid DateTime"},  // after 9999
      {COleDateTime(2012, 2, 30, 0, 0, 0), "Invalid DateTime"},
      {nullDate, ""},
      {COleDateTime(0.0), "1899-12-30 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text, c.d.Format("%Y-%m-%d %H:%M:%S").GetString());
  // GetYear reports -1 for an invalid date instead of a clamped year.
  EXPECT_EQ(-1, COleDateTime(3000000.0).GetYear());
}

TEST(COleDateTime, FromCTimeAndText) {
  // Conversion from CTime uses local time, so the hour stays 14 rather than the UTC 6.
  COleDateTime d{CTime(2012, 7, 23, 14, 5, 9)};
  EXPECT_EQ(14, d.GetHour());
  COleDateTime p;
  // Month/day/year with a 12-hour clock and PM parses to the same DATE as d.
  EXPECT_TRUE(p.ParseDateTime("7/23/2012 2:05:09 PM"));
  EXPECT_DOUBLE_EQ(static_cast<DATE>(d), static_cast<DATE>(p));
  // A failed parse returns false and also leaves the status invalid.
  EXPECT_FALSE(p.ParseDateTime("not a date"));
  EXPECT_EQ(COleDateTime::invalid, p.GetStatus());
  EXPECT_EQ(COleDateTime::invalid, COleDateTime(_variant_t(L"x")).GetStatus());
}

TEST(COleCurrency, Format) {
  // The second argument counts ten-thousandths, so 5000 is .5 and the text is "12.5". CY{-100} is
  // therefore -0.01.
  EXPECT_STREQ("12.5", COleCurrency(12, 5000).Format().GetString());
  EXPECT_STREQ("-0.01", COleCurrency(CY{-100}).Format().GetString());
  COleCurrency c;
  EXPECT_STREQ("0", c.Format().GetString());
  // Surrounding spaces are accepted, and 3.14159 is rounded to four decimals: 3.1416, stored as
  // 31416.
  EXPECT_TRUE(c.ParseCurrency(" 3.14159 "));
  EXPECT_EQ(31416, static_cast<CY>(c).int64);
  // A comma is rejected, and the failed parse makes the value invalid, which Format shows as
  // "Invalid Currency".
  EXPECT_FALSE(c.ParseCurrency("3,14"));
  EXPECT_STREQ("Invalid Currency", c.Format().GetString());
  c.SetStatus(COleCurrency::null);
  EXPECT_STREQ("", c.Format().GetString());
  // 1e300 exceeds what a currency can hold, so the variant conversion marks the value invalid.
  EXPECT_EQ(COleCurrency::invalid, COleCurrency(_variant_t(1e300)).GetStatus());
}

}  // namespace
