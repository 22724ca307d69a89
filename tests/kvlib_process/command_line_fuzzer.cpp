// Command-line splitting and memory-map reading on arbitrary bytes. Oracle for the splitter: every
// argument after the program, quoted back the way a Windows program expects its arguments quoted,
// splits again into the same arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_split.h"
#include "module_map.h"

namespace {

// The standard quoting: wrap in quotes, double the backslashes that end up before a quote.
std::string Quote(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The splitter works on C strings: stop at a NUL as a caller's buffer would.
  std::string line(text.substr(0, text.find('\0')));
  auto args = kvlib::process_internal::SplitCommandLine(line);
  if (!args.empty()) {
    std::string again = "prog";
    for (size_t i = 1; i < args.size(); ++i) again += " " + Quote(args[i]);
    auto back = kvlib::process_internal::SplitCommandLine(again);
    back[0] = args[0];
    if (back != args) std::abort();
  }
  auto bases = kvlib::process_internal::ModuleBasesFromMaps(text, 8);
  if (bases.size() > 8) std::abort();
  return 0;
}
