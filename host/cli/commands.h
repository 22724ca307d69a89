// The steelfolio command mode: list, show and lookup on the catalogue, without a display.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace steelfolio::cli {

// Exit codes of the command mode.
enum ExitCode {
  kExitOk = 0,
  kExitNotFound = 1,     // unknown category, size or thickness; no value for it
  kExitUsage = 2,        // a command or option that is not understood; a file that cannot be read or written
  kExitCatalogue = 3,    // the catalogue cannot be opened (missing, damaged, locked) or a table read
  kExitBatchErrors = 4,  // lookup --batch: some lines gave errors, the others were looked up
};

// Runs the command in args (the words after the program name) and returns the exit code.
// Results go to out, messages to err; --batch - reads in.
int RunCommand(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace steelfolio::cli
