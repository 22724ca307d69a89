// Splitting a command line into arguments the way a Windows program splits its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvlib::process_internal {

// Blanks and tabs separate arguments. The first argument (the program) runs to the next blank, or,
// when it starts with a quote, to the next quote, backslashes being plain characters. In the others,
// quotes group and are removed ("" inside quotes is one quote); 2n backslashes before a quote
// become n, 2n+1 become n and a literal quote; other backslashes are plain characters.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace kvlib::process_internal
