// A module for the library manager's tests that exports an initialisation function only.
#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) void Init() {
  const char* old = std::getenv("KVSYS_TRACE");
  setenv("KVSYS_TRACE", (std::string(old ? old : "") + "noterm-init;").c_str(), 1);
}
