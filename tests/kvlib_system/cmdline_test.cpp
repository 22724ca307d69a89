// ParseCmdLine seen from a program started with known arguments (the probe prints each callback).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs the probe with the arguments (single-quoted for the shell) and returns what it printed.
std::string RunProbe(const std::string& args) {
  std::string out;
  FILE* p = popen((std::string("KVLIB_ACP=936 '") + KVSYS_PROBE + "' " + args).c_str(), "r");
  if (p == nullptr) return "<no probe>";
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  return out;
}

TEST(ParseCmdLine, CallsBackForEachArgumentAfterTheProgram) {
  const struct {
    const char* args;
    const char* calls;
  } kCases[] = {
      {"a -b /c", "a|0|0|77\nb|1|0|77\nc|1|1|77\n"},
      {"", ""},
      {"'' - --long 'two words'", "|0|0|77\n|1|0|77\n-long|1|0|77\ntwo words|0|1|77\n"},
      {"'中文'", "\xD6\xD0\xCE\xC4|0|1|77\n"},  // UTF-8 arguments reach the callback as narrow text
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunProbe(c.args), c.calls);
  }
}

}  // namespace
