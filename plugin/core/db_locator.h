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
// <parent>Data/Steelfolio.accdb, and otherwise takes <parent>Data/Steelfolio.mdb unchecked.
// appDir is in directory form (ends with '/'); parent is its parent folder, also in directory form.
DatabaseLocation LocateDatabase(const std::string& appDir, const std::function<bool(const std::string&)>& exists);

// The parent folder of a folder in directory form: "/a/b/" gives "/a/", "/a/" gives "/".
std::string ParentDirectory(const std::string& dir);

}  // namespace steelfolio
