/*
 * Reads key=value parts one after another from the string, keeping the five keys the layer uses,
 * in both narrow and wide text.
 */
#include "connection_string.h"

#include "ascii_text.h"

namespace kvplat::ado_internal {

template <class Ch>
ConnectionSettings<Ch> ParseConnectionString(std::basic_string_view<Ch> cs) {
  ConnectionSettings<Ch> out;
  size_t k = 0;
  while (k < cs.size()) {
    // With no '=' left, the rest of the string is ignored.
    const size_t eq = cs.find(Ch('='), k);
    if (eq == std::basic_string_view<Ch>::npos) break;
    const std::basic_string<Ch> key = TrimBlanks(cs.substr(k, eq - k));
    size_t v = eq + 1;
    while (v < cs.size() && IsBlank(cs[v])) ++v;
    std::basic_string<Ch> value;
    if (v < cs.size() && (cs[v] == Ch('"') || cs[v] == Ch('\''))) {
      const Ch q = cs[v++];
      while (v < cs.size()) {
        if (cs[v] == q) {
          // A doubled quote inside a quoted value adds one quote character and the value goes on.
          // A single quote ends the value.
          if (v + 1 < cs.size() && cs[v + 1] == q) {
            value.push_back(q);
            v += 2;
            continue;
          }
          ++v;
          break;
        }
        value.push_back(cs[v++]);
      }
      // Any text between the closing quote and the next ';' is skipped.
      const size_t semi = cs.find(Ch(';'), v);
      k = semi == std::basic_string_view<Ch>::npos ? cs.size() : semi + 1;
    } else {
      const size_t semi = cs.find(Ch(';'), v);
      const size_t end = semi == std::basic_string_view<Ch>::npos ? cs.size() : semi;
      value = TrimBlanks(cs.substr(v, end - v));
      k = end == cs.size() ? end : end + 1;
    }
    const std::basic_string_view<Ch> kv(key);
    // Each match overwrites the field, so a later key wins.
    if (EqualsAsciiIgnoringCase(kv, "provider")) {
      out.provider = value;
    } else if (EqualsAsciiIgnoringCase(kv, "data source")) {
      out.dataSource = value;
    } else if (EqualsAsciiIgnoringCase(kv, "user id") || EqualsAsciiIgnoringCase(kv, "uid")) {
      out.userId = value;
      out.hasUserId = true;
    } else if (EqualsAsciiIgnoringCase(kv, "password") || EqualsAsciiIgnoringCase(kv, "pwd")) {
      out.password = value;
      out.hasPassword = true;
    } else if (EqualsAsciiIgnoringCase(kv, "jet oledb:database password")) {
      out.dbPassword = value;
    }
  }
  return out;
}

// Explicit instantiations for the two widths the header declares extern.
template ConnectionSettings<char> ParseConnectionString(std::string_view);
template ConnectionSettings<wchar_t> ParseConnectionString(std::wstring_view);

}  // namespace kvplat::ado_internal
