// Times to text and back, automation dates and the current-time text. Runs in Asia/Shanghai.
#include <kvmfclib/convert.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using namespace KvLib::Convert;

// Fixes the zone before any test runs, so local-time conversions are at UTC+8; tzset makes the C
// library read TZ again.
class ZoneEnv : public testing::Environment {
  void SetUp() override {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
};
// The namespace-scope initializer registers the environment before the tests start; googletest
// owns and deletes it.
testing::Environment* const kZone = testing::AddGlobalTestEnvironment(new ZoneEnv);

// Each input is parsed, formatted and parsed again, and both parses must agree; "7/23/2012 2:05:09
// PM" becomes 14:05:09, and a date alone gets midnight.
TEST(Str2Time, RoundTrips) {
  struct Case {
    const char* in;
    const char* full;  // time2Str of the result
  };
  const Case cases[] = {
      {"2012-07-23 14:05:09", "2012-07-23 14:05:09"}, {"2012-07-23", "2012-07-23 00:00:00"},
      {"7/23/2012", "2012-07-23 00:00:00"},           {"7/23/2012 2:05:09 PM", "2012-07-23 14:05:09"},
      {"1970-01-01 08:00:00", "1970-01-01 08:00:00"},  // time 0 in this zone
      {"2999-12-31 23:59:59", "2999-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    CTime t = str2Time(c.in);
    EXPECT_STREQ(c.full, time2Str(t).GetString());
    EXPECT_EQ(t, str2Time(time2Str(t)));
  }
  CTime t = str2Time("2012-07-23 14:05:09");
  EXPECT_EQ(1343023509, t.GetTime());
  EXPECT_STREQ("2012-07-23", time2StrDate(t).GetString());
  EXPECT_STREQ("14:05:09", time2StrTime(t).GetString());
}

// These give time 0 instead of an exception, unlike dates in 1969, which throw in the next test.
TEST(Str2Time, GivesZeroForEmptyTextAndDatesBefore1900) {
  for (const char* text : {"", "14:05:09", "1899-12-30 10:00:00", "1850-01-01"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(0, str2Time(text).GetTime());
  }
}

// Text that is no date or names a day that does not exist throws DISP_E_TYPEMISMATCH; a real date
// outside the local time range throws E_INVALIDARG.
TEST(Str2Time, Failures) {
  struct Case {
    const char* text;
    SCODE sc;
  };
  const Case cases[] = {
      {"not a date", DISP_E_TYPEMISMATCH},
      {"2012-02-30", DISP_E_TYPEMISMATCH},
      {"1969-12-31", E_INVALIDARG},  // before time 0 in local time
      {"3001-06-01", E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      str2Time(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const COleException& e) {
      EXPECT_EQ(c.sc, e.m_sc);
    }
  }
}

TEST(Time2Str, RejectsTimesOutsideTheLocalRange) {
  // -1 and kMaxTime + 1 lie just outside the range; every conversion throws, GetCurTimeString
  // included when it is given an explicit time.
  for (int64_t t : {int64_t{-1}, CTime::kMaxTime + 1}) {
    SCOPED_TRACE(t);
    EXPECT_THROW(time2Str(CTime(t)), COleException);
    EXPECT_THROW(time2StrDate(CTime(t)), COleException);
    EXPECT_THROW(time2StrTime(CTime(t)), COleException);
    EXPECT_THROW(time2Var(CTime(t)), COleException);
    EXPECT_THROW(time2Date(CTime(t)), COleException);
    char buf[32];
    EXPECT_THROW(GetCurTimeString(buf, sizeof buf, t), COleException);
  }
}

TEST(Time2Date, LocalCalendarFields) {
  CTime t(1343023509);  // 2012-07-23 14:05:09 local
  DATE d = time2Date(t);
  // 41113 is the day number of 2012-07-23 counted from 1899-12-30, and the fraction is the seconds
  // of the day divided by 86400.
  EXPECT_NEAR(41113.0 + (14 * 3600 + 5 * 60 + 9) / 86400.0, d, 1e-9);
  _variant_t v = time2Var(t);
  EXPECT_EQ(VT_DATE, v.vt);
  EXPECT_EQ(d, v.date);
  EXPECT_STREQ("2012-07-23 14:05:09", var2Str(v).GetString());
  // Time 0 is 08:00 local on day 25569, which is 1970-01-01, hence the extra 8/24.
  EXPECT_DOUBLE_EQ(25569.0 + 8 / 24.0, time2Date(CTime(0)));
}

TEST(GetCurTimeString, BufferSizes) {
  struct Case {
    int size;
    int result;
    const char* text;
  };
  // The stamp is always 19 characters, so a size of 20 or more returns 19; anything smaller
  // returns -1 and leaves an empty string.
  const Case cases[] = {
      {129, 19, "2012-07-23 14:05:09"},
      {20, 19, "2012-07-23 14:05:09"},
      {19, -1, ""},  // no room for the terminator: nothing, not a cut stamp
      {1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buf[129];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(c.result, GetCurTimeString(buf, c.size, 1343023509));
    EXPECT_STREQ(c.text, buf);
  }
  EXPECT_EQ(-1, GetCurTimeString(nullptr, 20, 1343023509));
  char buf[8] = "keep";
  // With size 0 not even a terminator is written.
  EXPECT_EQ(-1, GetCurTimeString(buf, 0, 1343023509));
  EXPECT_STREQ("keep", buf);
}

// 0 means the current time, which must fall between the two time() readings taken around the call.
TEST(GetCurTimeString, ZeroMeansNow) {
  time_t before = time(nullptr);
  CString now = KvLib::Time::GetCurTimeStringCS(0);
  time_t after = time(nullptr);
  ASSERT_EQ(19, now.GetLength());
  CTime t = str2Time(now);
  EXPECT_GE(t.GetTime(), before);
  EXPECT_LE(t.GetTime(), after);
  EXPECT_STREQ("2012-07-23 14:05:09", KvLib::Time::GetCurTimeStringCS(1343023509).GetString());
}

}  // namespace
