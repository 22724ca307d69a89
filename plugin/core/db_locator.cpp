#include "db_locator.h"

namespace steelfolio {

std::string ParentDirectory(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  const size_t slash = d.rfind('/');
  if (slash == std::string::npos) return dir;
  return d.substr(0, slash + 1);
}

DatabaseLocation LocateDatabase(const std::string& appDir, const std::function<bool(const std::string&)>& exists) {
  const std::string parent = ParentDirectory(appDir);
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
