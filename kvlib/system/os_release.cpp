// os-release reading (shell-style assignments, one a line) and the system description.
#include "system/os_release.h"

#include <map>

namespace kvlib::system_internal {
namespace {

// The value of an assignment: a double-quoted text with \ escapes, a single-quoted text taken
// as it is, or a bare word.
std::string Unquote(std::string_view v) {
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
  // Single-quoted text keeps backslashes: 'a\b' gives a\b.
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return std::string(v.substr(1, v.size() - 2));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    std::string out;
    v = v.substr(1, v.size() - 2);
    for (size_t i = 0; i < v.size(); ++i) {
      // A backslash is dropped and the character after it is kept: "a\"b" gives a"b, and a
      // backslash at the end is kept.
      if (v[i] == '\\' && i + 1 < v.size()) ++i;
      out += v[i];
    }
    return out;
  }
  return std::string(v);
}

}  // namespace

std::string OsReleaseName(std::string_view osRelease) {
  std::map<std::string, std::string> values;
  size_t pos = 0;
  while (pos < osRelease.size()) {
    size_t end = osRelease.find('\n', pos);
    if (end == std::string_view::npos) end = osRelease.size();
    std::string_view line = osRelease.substr(pos, end - pos);
    // When the last line has no newline, end is the size of the text, so pos moves past the end
    // and the loop stops.
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    size_t eq = line.find('=');
    // Blank lines, comments and lines without '=' are skipped.
    if (line.empty() || line.front() == '#' || eq == std::string_view::npos) continue;
    // Keys are not trimmed, and a later duplicate key replaces an earlier one.
    values[std::string(line.substr(0, eq))] = Unquote(line.substr(eq + 1));
  }
  auto get = [&](const char* key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
  std::string pretty = get("PRETTY_NAME");
  if (!pretty.empty()) return pretty;
  std::string name = get("NAME"), version = get("VERSION");
  // VERSION alone is ignored: without NAME, the result is "Linux".
  if (name.empty()) return "Linux";
  return version.empty() ? name : name + " " + version;
}

std::string DescribeLinux(const std::string& name, const std::string& release, const std::string& machine) {
  std::string arch = machine;
  // Any four-letter "i?86" such as i386 or i686 becomes "x86"; other machine names are kept as
  // they are.
  if (machine == "x86_64" || machine == "amd64")
    arch = "x86-64";
  else if (machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0)
    arch = "x86";
  std::string text = name;
  auto add = [&](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ", ";
    text += part;
  };
  if (!release.empty()) add("kernel " + release);
  add(arch);
  // For example, ("Debian", "6.1.0", "x86_64") gives "Debian, kernel 6.1.0, x86-64".
  return text;
}

}  // namespace kvlib::system_internal
