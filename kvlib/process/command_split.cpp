// The Windows command-line splitting rules.
#include "command_split.h"

namespace kvlib::process_internal {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && IsBlank(line[i])) ++i;
  if (i == n) return args;

  std::string program;
  if (line[i] == '"') {
    size_t close = line.find('"', i + 1);
    size_t stop = close == std::string_view::npos ? n : close;
    program.assign(line.substr(i + 1, stop - i - 1));
    i = close == std::string_view::npos ? n : close + 1;
  }
  while (i < n && !IsBlank(line[i])) program += line[i++];  // text glued to a closing quote
  args.push_back(program);

  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i == n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(line[i]))) {
      char c = line[i];
      if (c == '\\') {
        size_t run = 0;
        while (i < n && line[i] == '\\') ++run, ++i;
        if (i < n && line[i] == '"') {
          arg.append(run / 2, '\\');
          if (run % 2) arg += '"', ++i;  // an escaped quote; an unescaped one is seen next round
        } else {
          arg.append(run, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace kvlib::process_internal
