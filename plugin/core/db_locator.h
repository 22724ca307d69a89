// Where the viewer looks for its catalogue database.
#pragma once

#include <functional>
#include <string>

namespace steelfolio {

struct DatabaseLocation {
  std::string path;
  int useAce = 1;  // 1 for an ".accdb" file, 0 for an ".mdb" file
};

// Tries, in order: <appDir>Steelfolio.accdb, <appDir>Steelfolio.mdb,
// <parentDir>Data/Steelfolio.accdb, and otherwise takes <parentDir>Data/Steelfolio.mdb unchecked.
// Both folders are in directory form (they end with '/').
DatabaseLocation LocateDatabase(const std::string& appDir, const std::string& parentDir,
                                const std::function<bool(const std::string&)>& exists);

}  // namespace steelfolio
