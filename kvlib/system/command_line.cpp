// ParseCmdLine over the process's own arguments (a library is given no argv).
#include "kvlib/environment.h"

#include <string>
#include <vector>

#include "kvplat/codepage.h"
#include "kvplat/process_args.h"

void ParseCmdLine(KCmdLineCallback callback, DWORD user) {
  if (callback == nullptr) return;
  std::vector<std::string> args = kvplat::ProcessArguments();
  for (size_t i = 1; i < args.size(); ++i) {
    std::string arg = kvplat::FsNameToAnsi(args[i]);
    BOOL isSwitch = !arg.empty() && (arg[0] == '-' || arg[0] == '/');
    callback(arg.c_str() + (isSwitch ? 1 : 0), isSwitch, i + 1 == args.size(), user);
  }
}
