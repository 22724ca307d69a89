// ShowSteelfolio called from a host that is not a wxWidgets program: it starts and ends the
// toolkit itself, every time, and the plug-in can be unloaded and loaded again in between.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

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
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
