/*
 * Checks that LocateDatabase tries four places in a fixed order and returns the first the
 * existence predicate accepts: the bin directory's .accdb, then its .mdb, then the root's Data
 * directory's .accdb, then its .mdb. useAce is 1 for an .accdb and 0 for an .mdb.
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
    // The lambda answers existence from the case's set alone.
    auto where = LocateDatabase("/opt/sf/bin/", "/opt/sf/", [&](const std::string& p) { return c.present.count(p) > 0; });
    EXPECT_EQ(c.path, where.path);
    EXPECT_EQ(c.useAce, where.useAce);
  }
}

}  // namespace
}  // namespace steelfolio
