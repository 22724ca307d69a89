// Automation dates: calendar fields and the text forms read and written.
#include <kvplat/variant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// DATE counts days from 1899-12-30, and the fraction is the time of day. Day of week runs from 0
// for Sunday, and day 0 was a Saturday. 41113.5876041667 gives .5876041667 × 86400 = 50769 s,
// which is 14:06:09. For -1.25, the integer part -1 gives the day and the .25 still adds six
// hours.
TEST(Dates, CalendarFieldsRoundTrip) {
  struct Case {
    DATE date;
    WORD y, mo, d, h, mi, s, dow;
  };
  const Case cases[] = {
      {0.0, 1899, 12, 30, 0, 0, 0, 6},    {41113.5876041667, 2012, 7, 23, 14, 6, 9, 1},
      {-1.25, 1899, 12, 29, 6, 0, 0, 5},  // before the epoch the fraction counts forward
      {-657434.0, 100, 1, 1, 0, 0, 0, 5}, {2958465.0, 9999, 12, 31, 0, 0, 0, 5},
      {60.0, 1900, 2, 28, 0, 0, 0, 3},    {61.0, 1900, 3, 1, 0, 0, 0, 4},  // 1900 is not a leap year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    SYSTEMTIME st{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
    EXPECT_EQ(c.y, st.wYear);
    EXPECT_EQ(c.mo, st.wMonth);
    EXPECT_EQ(c.d, st.wDay);
    EXPECT_EQ(c.h, st.wHour);
    EXPECT_EQ(c.mi, st.wMinute);
    EXPECT_EQ(c.s, st.wSecond);
    EXPECT_EQ(c.dow, st.wDayOfWeek);
    DATE back = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &back));
    // SYSTEMTIME seconds are whole, so the date read back may differ by up to half a second.
    EXPECT_NEAR(c.date, back, 0.5 / 86400);
  }
}

TEST(Dates, RoundingToTheSecondCarriesIntoTheNextDay) {
  SYSTEMTIME st{};
  // This is 0.1 s before 1899-12-31 begins. Rounding to the nearest second gives 00:00:00 on the
  // 31st instead of 23:59:59 on the 30th.
  ASSERT_TRUE(VariantTimeToSystemTime(1.0 - 0.1 / 86400, &st));
  EXPECT_EQ(31, st.wDay);
  EXPECT_EQ(0, st.wHour);
}

TEST(Dates, OutOfRange) {
  SYSTEMTIME st{};
  // These values are one day below 100-01-01 (-657434) and one day above 9999-12-31 (2958465).
  EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
  EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
  EXPECT_FALSE(VariantTimeToSystemTime(NAN, &st));
  DATE d;
  // The SYSTEMTIME fields run year, month, day-of-week, day, hour and so on, so these three values
  // are February 30, year 99, and hour 24.
  SYSTEMTIME bad{2012, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d));
  bad = {99, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d));
  bad = {2012, 1, 0, 1, 24, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d));
}

TEST(Dates, TextForms) {
  struct Case {
    const wchar_t* text;
    HRESULT hr;
    const wchar_t* shown;  // VarBstrFromDate of the result
  };
  // Day 0 renders as the time alone, so "1899-12-30 10:00:00" prints as "10:00:00". A two-digit
  // year "99" reads as 1999. A year below 100 is refused even when written with four digits.
  const Case cases[] = {
      {L"2012-07-23 14:05:09", S_OK, L"2012-07-23 14:05:09"},
      {L" 2012-07-23T14:05 ", S_OK, L"2012-07-23 14:05:00"},
      {L"2012-07-23", S_OK, L"2012-07-23"},
      {L"2012/7/3", S_OK, L"2012-07-03"},
      {L"7/23/2012", S_OK, L"2012-07-23"},
      {L"7/23/12 2:05 PM", S_OK, L"2012-07-23 14:05:00"},
      {L"12/31/99", S_OK, L"1999-12-31"},
      {L"14:05:09", S_OK, L"14:05:09"},
      {L"12:30 am", S_OK, L"00:30:00"},
      {L"1899-12-30 10:00:00", S_OK, L"10:00:00"},
      {L"1752-02-29", S_OK, L"1752-02-29"},
      {L"2012-02-30", DISP_E_TYPEMISMATCH, nullptr},
      {L"2012-13-01", DISP_E_TYPEMISMATCH, nullptr},
      {L"25:00", DISP_E_TYPEMISMATCH, nullptr},
      {L"13:00 PM", DISP_E_TYPEMISMATCH, nullptr},
      {L"2012-07-23 x", DISP_E_TYPEMISMATCH, nullptr},
      {L"abc", DISP_E_TYPEMISMATCH, nullptr},
      {L"", DISP_E_TYPEMISMATCH, nullptr},
      {L"0099-01-01", DISP_E_TYPEMISMATCH, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    // -1 is a sentinel; the value is only read when a rendered form is expected.
    DATE d = -1;
    ASSERT_EQ(c.hr, VarDateFromStr(c.text, LOCALE_USER_DEFAULT, 0, &d));
    // Failure cases end after checking the code, so their DATE is never rendered.
    if (c.shown == nullptr) continue;
    BSTR s = nullptr;
    ASSERT_EQ(S_OK, VarBstrFromDate(d, LOCALE_USER_DEFAULT, 0, &s));
    EXPECT_EQ(std::wstring(c.shown), std::wstring(s));
    SysFreeString(s);
  }
  DATE d;
  // A null string is rejected as an invalid argument, not as a type mismatch.
  EXPECT_EQ(E_INVALIDARG, VarDateFromStr(nullptr, 0, 0, &d));
}

}  // namespace
