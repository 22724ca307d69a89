// Feeds arbitrary text to the catalogue generator as one source file: it must either load or
// report an error naming the file, and never crash, hang or read out of bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue_sources.h"

namespace {

// One folder in the working directory (the build tree under ctest), reused by every run.
const std::string& SourceDir() {
  static const std::string dir = [] {
    std::string d = std::filesystem::absolute("catalogue_sources_fuzzer.src").string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = SourceDir() + "/a.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  std::vector<catalogue::Table> tables;
  std::string error;
  if (!catalogue::LoadCatalogue(SourceDir(), tables, error)) {
    if (error.rfind(path + ":", 0) != 0 && error.rfind("catalogue sources:", 0) != 0) std::abort();
  }
  return 0;
}
