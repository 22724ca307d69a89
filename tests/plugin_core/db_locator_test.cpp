/*
 * Checks the same four-place search order as LocateDatabase. It then checks that
 * ConnectionFailureText names every candidate from DatabaseCandidates in the order tried. The flag
 * tells a missing file apart from one that exists but will not open.
 */
#include "db_locator.h"

#include <gtest/gtest.h>

#include <set>

namespace steelfolio {
namespace {

TEST(DbLocator, FourPlacesInOrder) {
  const struct {
    std::set<std::string> present;
    std::string path;
    int useAce;
  } cases[] = {
      {{"/opt/sf/bin/Steelfolio.accdb", "/opt/sf/bin/Steelfolio.mdb"}, "/opt/sf/bin/Steelfolio.accdb", 1},
      {{"/opt/sf/bin/Steelfolio.mdb", "/opt/sf/Data/Steelfolio.accdb"}, "/opt/sf/bin/Steelfolio.mdb", 0},
      {{"/opt/sf/Data/Steelfolio.accdb", "/opt/sf/Data/Steelfolio.mdb"}, "/opt/sf/Data/Steelfolio.accdb", 1},
      {{"/opt/sf/Data/Steelfolio.mdb"}, "/opt/sf/Data/Steelfolio.mdb", 0},
      {{}, "/opt/sf/Data/Steelfolio.mdb", 0},  // nothing found: the last place, unchecked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto where = LocateDatabase("/opt/sf/bin/", "/opt/sf/",
                                [&](const std::string& p) { return c.present.count(p) > 0; });
    EXPECT_EQ(c.path, where.path);
    EXPECT_EQ(c.useAce, where.useAce);
  }
}

TEST(DbLocator, FailureTextNamesEveryPlace) {
  const auto tried = DatabaseCandidates("/opt/sf/bin/", "/opt/sf/");
  // With false and the last candidate, the text must begin with its fixed failure line at offset
  // 0.
  const std::string missing = ConnectionFailureText(tried, tried.back(), false);
  EXPECT_EQ(0u, missing.find("连接数据库失败！"));
  size_t at = 0;
  for (const auto& place : tried) {  // every place, in the order tried
    // Each search starts at the previous hit, so the paths must appear in the order tried, not
    // just somewhere.
    at = missing.find(place.path, at);
    EXPECT_NE(std::string::npos, at) << place.path;
  }
  EXPECT_NE(std::string::npos, missing.find("都没有"));
  // tried[1] is the bin directory's .mdb under the four-place order, and with true the text names
  // that path as present.
  const std::string damaged = ConnectionFailureText(tried, tried[1], true);
  EXPECT_NE(std::string::npos, damaged.find("文件 /opt/sf/bin/Steelfolio.mdb 存在，但无法打开"));
}

}  // namespace
}  // namespace steelfolio
