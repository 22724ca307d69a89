// ShowSteelfolio called from a host that is not a wxWidgets program: it starts and ends the
// toolkit itself, every time, and the plug-in can be unloaded and loaded again in between.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvtest_support.h"

extern char** environ;

#include "close_windows.h"

namespace {

using ShowFn = void (*)();

TEST(PlainHost, ShowsTheViewerTwiceAcrossAReload) {
  const std::string path = std::string(KV_PROGRAM_DIR) + "/libSteelfolio100.so";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    auto show = reinterpret_cast<ShowFn>(dlsym(module, "ShowSteelfolio"));
    ASSERT_NE(nullptr, show);
    steelfolio::testing::WindowCloser closer;
    show();  // returns once the closer has closed the viewer
    EXPECT_GE(closer.closed(), 1);
    dlclose(module);
  }
}

// Runs a program with DISPLAY (and WAYLAND_DISPLAY) replaced; its wait status.
int RunWithDisplay(const std::vector<std::string>& argv, const char* display, const char* wayland) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
      env.push_back(*e);
  if (display) env.push_back(std::string("DISPLAY=") + display);
  if (wayland) env.push_back(std::string("WAYLAND_DISPLAY=") + wayland);
  std::vector<char*> envp, args;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = argv;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::string SelfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

TEST(PlainHost, UnreachableDisplayEndsCleanly) {
  kvtest::TempDir runtime;
  kvtest::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
  const std::string host = std::string(KV_PROGRAM_DIR) + "/steelfolio";
  const struct {
    const char* display;
    const char* wayland;
  } cases[] = {{":9999", nullptr}, {"", nullptr}, {nullptr, "wayland-9"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " / " +
                 (c.wayland ? c.wayland : "(unset)"));
    // The host says it cannot reach a display and fails, without loading the toolkit.
    const int host_status = RunWithDisplay({host}, c.display, c.wayland);
    ASSERT_TRUE(WIFEXITED(host_status)) << "signal " << WTERMSIG(host_status);
    EXPECT_EQ(2, WEXITSTATUS(host_status));
    // The plug-in called by any host returns without crashing in the toolkit's clean-up.
    const int plugin_status = RunWithDisplay({SelfPath(), "--show-once"}, c.display, c.wayland);
    ASSERT_TRUE(WIFEXITED(plugin_status)) << "signal " << WTERMSIG(plugin_status);
    EXPECT_EQ(0, WEXITSTATUS(plugin_status));
  }
}

TEST(PlainHost, ExportsOnlyShowSteelfolio) {
  const std::string path = std::string(KV_PROGRAM_DIR) + "/libSteelfolio100.so";
  const std::string command = "nm -D --defined-only " + path + " | awk '{print $3}' | grep -v '^_' | sort";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  pclose(pipe);
  EXPECT_EQ("ShowSteelfolio\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  // --show-once: this process is a plain host that calls ShowSteelfolio once and returns 0.
  if (argc == 2 && std::strcmp(argv[1], "--show-once") == 0) {
    void* module =
        dlopen((std::string(KV_PROGRAM_DIR) + "/libSteelfolio100.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return 3;
    auto show = reinterpret_cast<ShowFn>(dlsym(module, "ShowSteelfolio"));
    if (!show) return 3;
    show();
    return 0;
  }
  // The viewer remembers its window: keep that out of the user's own registry.
  kvtest::TempDir registry;
  kvtest::ScopedEnv registryDir("KVLIB_REGISTRY_DIR", registry.path());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
