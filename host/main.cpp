// steelfolio: with no arguments, loads libSteelfolio100.so from the program folder and shows the
// catalogue; with a command, answers it on the command line without a display.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "program_folder.h"

namespace {

// An environment variable that is set and not empty, or null.
const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool XDisplayReachable(const char* name) {
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

// A Wayland compositor listens on a socket named by WAYLAND_DISPLAY (relative to
// XDG_RUNTIME_DIR unless it is a path).
bool WaylandReachable(const char* name) {
  std::string path = name;
  if (path[0] != '/') {
    const char* runtime = Setting("XDG_RUNTIME_DIR");
    if (!runtime) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    return steelfolio::cli::RunCommand(std::vector<std::string>(argv + 1, argv + argc), stdin, stdout,
                                       stderr);
  }
  // The toolkit cannot start without a display it can reach; say so instead of failing inside it.
  const char* x11 = Setting("DISPLAY");
  const char* wayland = Setting("WAYLAND_DISPLAY");
  if (!x11 && !wayland) {
    std::fprintf(stderr,
                 "steelfolio: no display found (DISPLAY is not set); the catalogue viewer needs a graphical "
                 "session\n");
    return 2;
  }
  if (!(wayland && WaylandReachable(wayland)) && !(x11 && XDisplayReachable(x11))) {
    std::fprintf(
        stderr,
        "steelfolio: cannot reach the display %s%s%s; the catalogue viewer needs a graphical session\n",
        x11 ? x11 : "", x11 && wayland ? " / " : "", wayland ? wayland : "");
    return 2;
  }
  // dlopen takes the file-system name of the folder, not the libraries' narrow text of it.
  std::string folder = steelfolio::FileSystemProgramFolder();
  if (folder.empty()) folder = "./";
  const std::string plugin = folder + "libSteelfolio100.so";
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
