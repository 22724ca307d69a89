// Where the viewer looks for its catalogue database.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace steelfolio {

struct DatabaseLocation {
  std::string path;
  int useAce = 1;  // 1 for an ".accdb" file, 0 for an ".mdb" file
};

// The four places, in the order they are tried (the last is taken even when it is missing).
std::vector<DatabaseLocation> DatabaseCandidates(const std::string& appDir, const std::string& parentDir);

// Tries, in order: <appDir>Steelfolio.accdb, <appDir>Steelfolio.mdb,
// <parentDir>Data/Steelfolio.accdb, and otherwise takes <parentDir>Data/Steelfolio.mdb unchecked.
// Both folders are in directory form (they end with '/').
DatabaseLocation LocateDatabase(const std::string& appDir, const std::string& parentDir,
                                const std::function<bool(const std::string&)>& exists);

// The text of the connection-failure box: the failure, every place the catalogue was looked
// for, and the file that was opened, with whether it exists.
std::string ConnectionFailureText(const std::vector<DatabaseLocation>& tried, const DatabaseLocation& opened,
                                  bool openedExists);

}  // namespace steelfolio
