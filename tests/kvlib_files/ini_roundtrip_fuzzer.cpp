// Whatever a text loads to is what the format's byte-at-a-time state machine gives, and survives a
// save and a reload unchanged (names in their first spelling, values byte for byte).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ini_reference.h"
#include "kvlib/ini.h"

namespace {

// A file in memory-backed storage where there is some: every input is saved once.
const std::string& scratchPath() {
  static const std::string path = [] {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/ini_roundtrip_fuzzer." + std::to_string(getpid()) + ".ini";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using KvLib::Ini::IniParser;
  IniParser first(false);
  first.loadString(reinterpret_cast<const char*>(data), size);
  IniParser::SectionMap loaded = first.getIni();
  if (loaded != ini_reference::Parse(reinterpret_cast<const char*>(data), size)) std::abort();
  if (!first.saveAs(scratchPath().c_str())) std::abort();

  IniParser second(scratchPath().c_str(), false);
  if (second.getIni() != loaded) std::abort();
  std::remove(scratchPath().c_str());
  return 0;
}
