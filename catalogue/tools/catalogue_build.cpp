// catalogue_build <sourceDir> <out.mdb>: reads the catalogue sources and writes the database the
// viewer opens. On any error nothing is written and the message names the file and line at fault.
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue_sources.h"
#include "jet4_writer.h"

namespace {
// The viewer opens the catalogue with this database password.
constexpr const char* kPassword = "7C2841~B9350f!628d%4";
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <sourceDir> <out.mdb>\n", argc > 0 ? argv[0] : "catalogue_build");
    return 2;
  }
  std::vector<catalogue::Table> tables;
  std::string error;
  if (!catalogue::LoadCatalogue(argv[1], tables, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!catalogue::WriteJet4Database(argv[2], tables, kPassword, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
