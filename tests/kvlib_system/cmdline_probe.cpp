// Prints every ParseCmdLine callback of its own command line, one a line: text|switch|last|user.
#include <cstdio>

#include "kvlib/environment.h"

namespace {

void Print(const char* arg, BOOL isSwitch, BOOL isLast, DWORD user) {
  std::printf("%s|%d|%d|%u\n", arg, isSwitch, isLast, user);
}

}  // namespace

int main() {
  ParseCmdLine(nullptr, 0);  // does nothing
  ParseCmdLine(Print, 77);
  return 0;
}
