#include "db_locator.h"

namespace steelfolio {

DatabaseLocation LocateDatabase(const std::string& appDir, const std::string& parent,
                                const std::function<bool(const std::string&)>& exists) {
  const DatabaseLocation candidates[] = {
      {appDir + "Steelfolio.accdb", 1},
      {appDir + "Steelfolio.mdb", 0},
      {parent + "Data/Steelfolio.accdb", 1},
  };
  for (const auto& c : candidates)
    if (exists(c.path)) return c;
  return {parent + "Data/Steelfolio.mdb", 0};
}

}  // namespace steelfolio
