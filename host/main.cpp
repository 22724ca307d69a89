// steelfolio: loads libSteelfolio100.so from the program folder and shows the catalogue.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string ProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "steelfolio: no display found (DISPLAY is not set); the catalogue viewer needs a graphical session\n");
    return 2;
  }
  const std::string plugin = ProgramFolder() + "libSteelfolio100.so";
  void* module = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "steelfolio: cannot load %s: %s\n", plugin.c_str(), dlerror());
    return 1;
  }
  using ShowFn = void (*)();
  auto show = reinterpret_cast<ShowFn>(dlsym(module, "ShowSteelfolio"));
  if (!show) {
    std::fprintf(stderr, "steelfolio: %s has no ShowSteelfolio\n", plugin.c_str());
    return 1;
  }
  show();
  return 0;
}
