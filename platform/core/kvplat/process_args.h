// The running process's own arguments, for libraries, which are given no argv.
#pragma once

#include <string>
#include <vector>

namespace kvplat {

// The arguments of this process as the kernel keeps them (/proc/self/cmdline), the program
// first, each as the bytes it was given (UTF-8 on this system). Empty when they cannot be read.
std::vector<std::string> ProcessArguments();

}  // namespace kvplat
