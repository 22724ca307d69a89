// Editing functions on narrow string objects.
#include <kvlib/string_object.h>

#include <kvlib/string.h>
#include <kvplat/codepage.h>
#include <kvplat/process_args.h>

#include "command_line.h"
#include "dbcs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

using KvLib::KString;
using kvlib::text_internal::CharWidth;

size_t TextLength(const KString& s) { return std::strlen(s.c_str()); }

// atoi's reading of a segment, without its undefined overflow: clamped to 32 bits.
int32_t ReadInt(const char* text) {
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The command line of this process as Windows would show it: the arguments of /proc/self/cmdline
// converted to the ANSI code page, each one holding a blank (or empty) enclosed in quotes.
KString ProcessCommandLine() {
  KString line;
  for (const std::string& raw : kvplat::ProcessArguments()) {
    KString arg = kvplat::FsNameToAnsi(raw);
    if (!line.empty()) line.push_back(' ');
    if (arg.empty() || arg.find_first_of(" \t") != KString::npos)
      line += '"' + arg + '"';
    else
      line += arg;
  }
  return line;
}

}  // namespace

const char* KStrRemoveEndMoreKS(KString& text, unsigned length) {
  size_t n = length == static_cast<unsigned>(-1) ? TextLength(text) : length;
  if (n < text.size()) text.erase(n);
  return text.c_str();
}

// The result of the two-call replacement into a buffer (the text up to its first NUL, every
// occurrence replaced left to right), built in one pass: the text is taken in blocks, each looked
// at for a NUL and searched while it is in the cache. An occurrence that runs across a block's end
// is found with the next block.
const char* KStrReplaceKS(KString& text, const KString& pattern, const KString& replacement) {
  constexpr size_t kBlock = 256 * 1024;
  std::string_view p(pattern.c_str()), r(replacement.c_str());
  const char* d = text.data();
  const size_t size = text.size();
  if (size == 0 || d[0] == '\0' || p.empty()) return text.c_str();
  size_t limit = size;  // the text's length, once its first NUL is met
  size_t from = 0;      // start of what is not yet copied
  KString out;
  bool replaced = false;
  for (size_t scanned = 0; scanned < limit;) {
    size_t blockEnd = std::min(scanned + kBlock, limit);
    if (const void* nul = std::memchr(d + scanned, '\0', blockEnd - scanned))
      limit = blockEnd = static_cast<size_t>(static_cast<const char*>(nul) - d);
    std::string_view window(d, blockEnd);
    for (size_t at; (at = window.find(p, from)) != window.npos;) {
      if (!replaced) {
        out.reserve(r.size() > p.size() ? size + size / p.size() * (r.size() - p.size()) / 4 : size);
        replaced = true;
      }
      out.append(d + from, at - from);
      out.append(r);
      from = at + p.size();
    }
    scanned = blockEnd;
  }
  if (!replaced) {
    text.resize(limit);
    return text.c_str();
  }
  if (from < limit) out.append(d + from, limit - from);
  text.swap(out);
  return text.c_str();
}

bool KStrTrimFrontBackOnceKS(KString& text, char ch) {
  size_t n = TextLength(text);
  if (ch == '\0' || n == 0 || text[0] != ch || text[n - 1] != ch) return false;
  text.erase(n <= 2 ? 0 : n - 1);
  if (!text.empty()) text.erase(0, 1);
  return true;
}

int KStrTrimFrontBackAllKS(KString& text, char ch) {
  size_t n = TextLength(text);
  if (n <= 1 || ch == '\0') return 0;
  size_t i = 0;
  while (text[i] == ch && text[n - 1 - i] == ch) {
    ++i;
    if (i >= n - 1 - i) break;
  }
  if (i == 0) return 0;
  text.erase(n - i);
  text.erase(0, i);
  return static_cast<int>(i);
}

const char* KStrGetSubKS(KString& text, KString& token, char quote, const char* delimiters) {
  const char* s = text.c_str();
  if (quote != '\0' && s[0] == quote) {
    if (const char* close = KvLib::String::KStrChrA(s + 1, quote)) {
      KString rest(close + 1);
      token.assign(s + 1, close);
      text = std::move(rest);
      return text.c_str();
    }
  }
  auto isDelimiter = [&](const char* p) {
    return CharWidth(p) == 1 && delimiters != nullptr && KvLib::String::KStrChrA(delimiters, *p) != nullptr;
  };
  const char* p = s;
  while (*p != '\0' && isDelimiter(p)) ++p;
  const char* start = p;
  while (*p != '\0' && !isDelimiter(p)) p += CharWidth(p);
  KString tok(start, p);
  KString rest(*p == '\0' ? p : p + 1);
  token = std::move(tok);
  text = std::move(rest);
  return text.c_str();
}

const char* KStrRemoveSubKS(KString& text, const char* pattern, char flank) {
  if (pattern == nullptr || *pattern == '\0') return text.c_str();
  std::string_view t(text.c_str());
  size_t at = t.find(pattern);
  if (at == std::string_view::npos) return text.c_str();
  size_t end = at + std::strlen(pattern);
  size_t i = 0;
  if (flank != '\0')
    while (i < at && end + i < t.size() && t[at - 1 - i] == flank && t[end + i] == flank) ++i;
  text.erase(at - i, end - at + 2 * i);
  return text.c_str();
}

const char* GetCommandLineParamKS(KString& out) {
  out = ProcessCommandLine();
  return kvlib::text_internal::CommandLineParams(out);
}

void KStr2IntArray(const KString& text, KvLib::KIntArray& out, char separator) {
  out.clear();
  if (text.empty()) return;
  KvLib::KStringList segments;
  KvLib::String::KSplit(text, KString(1, separator), segments);
  for (KString& seg : segments) {
    size_t first = seg.find_first_not_of(' ');
    if (first == KString::npos) continue;
    size_t last = seg.find_last_not_of(' ');
    out.push_back(ReadInt(seg.substr(first, last - first + 1).c_str()));
  }
}

const char* KIntArray2Str(const KvLib::KIntArray& values, KString& out, char separator) {
  out.clear();
  char buf[64];
  for (int32_t v : values) {
    KSnprintfA(buf, sizeof buf, "%d%c", static_cast<int>(v), separator);
    out += buf;
  }
  if (out.empty()) return out.c_str();
  KStrTrimLeftA(out.data(), separator);
  KStrTrimRightA(out.data(), separator);
  return KStrRemoveEndMoreKS(out, static_cast<unsigned>(-1));
}
