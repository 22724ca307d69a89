// The regular-expression wrappers: the only place that sees the engine (Boost.Regex).
//
// Wide text is matched as it is. Narrow text is matched through a unit string that holds one unit
// per character of the double-byte rule: a byte below 0x80 stands for itself, a double-byte
// character for its Unicode character in the ANSI code page, and anything that does not convert
// (a pair unknown to the code page, a high byte before the terminator) for a private unit
// (0xF0000 + its bytes). Pattern and format are mapped the same way, so a match can only cover
// whole characters, and ideographs written in GBK in a pattern compare as the characters they are.
// Offsets are mapped back to bytes, and matched or copied text is taken from the caller's bytes.
#include <kvlib/regex.h>

#include <kvplat/codepage.h>
#include <kvplat/dbcs.h>

#include <boost/regex.hpp>

#include <cstring>
#include <exception>
#include <locale>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using KvLib::KRegexPos;
using KvLib::KRegexPosArray;
using Units = std::wstring;
using Regex = boost::basic_regex<wchar_t, boost::cpp_regex_traits<wchar_t>>;
using UnitIter = Units::const_iterator;

constexpr uint32_t kPrivateBase = 0xF0000;

// Character classes and case folding follow Unicode whatever the caller's global locale is.
const std::locale& EngineLocale() {
  static const std::locale loc = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      try {
        return std::locale(name);
      } catch (const std::runtime_error&) {}
    }
    return std::locale::classic();
  }();
  return loc;
}

// Builds the expression; false when the engine refuses the pattern (with or without throwing).
// Wide expressions classify and fold characters by Unicode. Narrow ones keep the classes and case
// folding to ASCII, as a byte-wise engine on double-byte text would: a double-byte character is
// matched only by itself, by '.', by a negated set or by a range naming it.
bool Compile(const Units& pattern, uint32_t flags, Regex& re, bool narrow) {
  re.imbue(narrow ? std::locale::classic() : EngineLocale());
  re.assign(pattern, static_cast<boost::regex_constants::syntax_option_type>(flags));
  return re.status() == 0 && !re.empty();
}

// ---- Narrow text as units -------------------------------------------------------------------

// Unicode unit of a double-byte character of the ANSI code page, or 0 when it has none. Results
// are kept per thread for the code page in use.
wchar_t PairUnit(unsigned char lead, unsigned char trail) {
  thread_local unsigned cachedCp = 0;
  thread_local std::unordered_map<uint16_t, wchar_t> cache;
  unsigned cp = kvplat::AnsiCodePage();
  if (cp != cachedCp) {
    cache.clear();
    cachedCp = cp;
  }
  uint16_t key = static_cast<uint16_t>(lead << 8 | trail);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::wstring w;
  wchar_t unit = 0;
  if (kvplat::MultiByteToWide(cp, std::string_view(bytes, 2), w) && w.size() == 1 &&
      static_cast<uint32_t>(w[0]) >= 0x80 && static_cast<uint32_t>(w[0]) < kPrivateBase)
    unit = w[0];
  cache.emplace(key, unit);
  return unit;
}

// A narrow text mapped to units; offsets[i] is the byte offset of unit i (offsets[size] = the
// byte length).
struct NarrowSubject {
  std::string_view bytes;
  Units units;
  std::vector<uint32_t> offsets;
};

// Which bytes each converted unit came from, so that replaced text keeps the caller's bytes.
using ReverseMap = std::unordered_map<wchar_t, uint16_t>;

void ToUnits(std::string_view bytes, Units& units, std::vector<uint32_t>* offsets, ReverseMap* reverse) {
  units.clear();
  units.reserve(bytes.size());
  if (offsets != nullptr) {
    offsets->clear();
    offsets->reserve(bytes.size() + 1);
  }
  size_t i = 0;
  while (i < bytes.size()) {
    if (offsets != nullptr) offsets->push_back(static_cast<uint32_t>(i));
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      units.push_back(static_cast<wchar_t>(b));
      ++i;
    } else if (i + 1 < bytes.size() && bytes[i + 1] != '\0') {
      auto t = static_cast<unsigned char>(bytes[i + 1]);
      wchar_t u = PairUnit(b, t);
      uint16_t pair = static_cast<uint16_t>(b << 8 | t);
      if (u == 0) {
        u = static_cast<wchar_t>(kPrivateBase + pair);
      } else if (reverse != nullptr) {
        reverse->emplace(u, pair);
      }
      units.push_back(u);
      i += 2;
    } else {
      units.push_back(static_cast<wchar_t>(kPrivateBase + b));
      ++i;
    }
  }
  if (offsets != nullptr) offsets->push_back(static_cast<uint32_t>(bytes.size()));
}

Units ToUnits(std::string_view bytes, ReverseMap* reverse = nullptr) {
  Units u;
  ToUnits(bytes, u, nullptr, reverse);
  return u;
}

// Units back to narrow text: the bytes a unit came from where known, else the ANSI code page's
// form of the character ('?' when it has none).
std::string FromUnits(const Units& units, const ReverseMap& reverse) {
  std::string out;
  out.reserve(units.size() + units.size() / 2);
  unsigned cp = kvplat::AnsiCodePage();
  for (wchar_t w : units) {
    auto u = static_cast<uint32_t>(w);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u >= kPrivateBase && u <= kPrivateBase + 0xFFFF) {
      uint32_t v = u - kPrivateBase;
      if (v > 0xFF) out.push_back(static_cast<char>(v >> 8));
      out.push_back(static_cast<char>(v & 0xFF));
    } else if (auto it = reverse.find(w); it != reverse.end()) {
      out.push_back(static_cast<char>(it->second >> 8));
      out.push_back(static_cast<char>(it->second & 0xFF));
    } else {
      std::string bytes;
      if (kvplat::WideToMultiByte(cp, std::wstring_view(&w, 1), bytes) && !bytes.empty())
        out += bytes;
      else
        out.push_back('?');
    }
  }
  return out;
}

NarrowSubject Subject(std::string_view bytes) {
  NarrowSubject s;
  s.bytes = bytes;
  ToUnits(bytes, s.units, &s.offsets, nullptr);
  return s;
}

// ---- Plain patterns on one byte per character -------------------------------------------------
//
// A pattern of ASCII text that names no character beyond ASCII (no \x, \u, \N, \p, octal or
// control escapes) and never compares text with a group's (no back-references) cannot tell two
// non-ASCII characters apart: under the classic locale none of them is in a class or has a case.
// Such a pattern is matched on the narrow text taken as one byte per character of the double-byte
// rule, each non-ASCII character standing as the byte 0x80, by the engine's narrow form, which
// classifies through tables where the wide form looks each unit up. The matches are the same.

using ByteRegex = boost::basic_regex<char, boost::cpp_regex_traits<char>>;
constexpr char kOtherChar = '\x80';

bool IsPlainPattern(const char* p) {
  for (; *p != '\0'; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80) return false;
    if (c == '\\') {
      if (p[1] == '\0' || std::strchr("xuUNpPXgkcCeE0123456789", p[1]) != nullptr) return false;
      ++p;
    } else if (c == '(' && std::strncmp(p, "(?P=", 4) == 0) {
      return false;
    }
  }
  return true;
}

bool CompileBytes(const char* pattern, uint32_t flags, ByteRegex& re) {
  re.imbue(std::locale::classic());
  re.assign(pattern, static_cast<boost::regex_constants::syntax_option_type>(flags));
  return re.status() == 0 && !re.empty();
}

// The narrow text as one byte per character; an ASCII text serves as it is. Character offsets
// are turned back into byte offsets by walking the text from the last one asked for, since the
// callers ask in increasing order.
class ByteSubject {
 public:
  explicit ByteSubject(std::string_view bytes) : bytes_(bytes) {
    size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    if (i == bytes.size()) return;
    ascii_ = false;
    chars_.resize(bytes.size());
    std::memcpy(chars_.data(), bytes.data(), i);
    char* out = chars_.data() + i;
    const char* in = bytes.data();
    const size_t n = bytes.size();
    while (i < n) {
      char c = in[i];
      if (static_cast<unsigned char>(c) < 0x80) {
        *out++ = c;
        ++i;
      } else {
        *out++ = kOtherChar;
        i += i + 1 < n && in[i + 1] != '\0' ? 2 : 1;
      }
    }
    chars_.resize(static_cast<size_t>(out - chars_.data()));
  }

  std::string_view View() const { return ascii_ ? bytes_ : std::string_view(chars_); }

  uint32_t At(size_t index) {
    if (ascii_) return static_cast<uint32_t>(index);
    if (index < charAt_) charAt_ = byteAt_ = 0;
    for (; charAt_ < index; ++charAt_) byteAt_ += Width(byteAt_);
    return static_cast<uint32_t>(byteAt_);
  }

 private:
  // Bytes of the character at byte offset i by the double-byte rule.
  size_t Width(size_t i) const { return kvplat::DbcsCharWidth(bytes_, i); }

  std::string_view bytes_;
  bool ascii_ = true;
  std::string chars_;
  size_t charAt_ = 0, byteAt_ = 0;
};

// Runs body(subject, expression, byteOffsetOfCharacter) on the narrow text with the fastest form
// the pattern allows; failure when the pattern does not compile.
template <typename R, typename Body>
R OnNarrowText(const char* text, const char* pattern, uint32_t flags, R failure, Body body) {
  if (IsPlainPattern(pattern)) {
    ByteRegex re;
    if (!CompileBytes(pattern, flags, re)) return failure;
    ByteSubject s(text);
    return body(s.View(), re, [&](size_t i) { return s.At(i); });
  }
  Regex re;
  if (!Compile(ToUnits(pattern), flags, re, true)) return failure;
  NarrowSubject s = Subject(text);
  return body(static_cast<const Units&>(s.units), re, [&](size_t i) { return s.offsets[i]; });
}

bool Empty(const char* s) { return s == nullptr || *s == '\0'; }
bool Empty(const wchar_t* s) { return s == nullptr || *s == L'\0'; }

// ---- The algorithms over units ----------------------------------------------------------------

// First match in units (or one byte per character); false when none.
template <typename Str, typename Re>
bool FirstMatch(const Str& units, const Re& re, size_t& start, size_t& end) {
  boost::match_results<typename Str::const_iterator> m;
  if (!boost::regex_search(units.begin(), units.end(), m, re, boost::match_default)) return false;
  start = static_cast<size_t>(m[0].first - units.begin());
  end = static_cast<size_t>(m[0].second - units.begin());
  return true;
}

// Every match, each search starting at the end of the previous match as at a text start; after
// an empty match one unit further on. emit(start, end) receives unit offsets.
template <typename Str, typename Re, typename Emit>
void AllMatches(const Str& units, const Re& re, Emit emit) {
  size_t pos = 0;
  boost::match_results<typename Str::const_iterator> m;
  while (pos <= units.size()) {
    if (!boost::regex_search(units.begin() + static_cast<ptrdiff_t>(pos), units.end(), m, re,
                             boost::match_default))
      break;
    size_t start = static_cast<size_t>(m[0].first - units.begin());
    size_t end = static_cast<size_t>(m[0].second - units.begin());
    emit(start, end);
    if (end > start) {
      pos = end;
    } else {
      if (start >= units.size()) break;
      pos = start + 1;
    }
  }
}

// The engine's split: fields between matches (or the groups of each match), then the rest when
// it is not empty and the pattern has no groups. emit(start, end) receives unit offsets.
template <typename Str, typename Re, typename Emit>
int SplitUnits(const Str& units, const Re& re, Emit emit) {
  using It = typename Str::const_iterator;
  int count = 0;
  It begin = units.begin();
  It last = begin;
  auto pred = [&](const boost::match_results<It>& what) {
    last = what[0].second;
    if (what.size() > 1) {
      for (unsigned i = 1; i < what.size(); ++i) {
        if (what[i].matched)
          emit(static_cast<size_t>(what[i].first - begin), static_cast<size_t>(what[i].second - begin));
        else
          emit(0, 0);
        ++count;
      }
    } else {
      const auto& prefix = what.prefix();
      if (prefix.first != prefix.second || last != begin) {
        emit(static_cast<size_t>(prefix.first - begin), static_cast<size_t>(prefix.second - begin));
        ++count;
      }
    }
    return true;
  };
  boost::regex_grep(pred, units.begin(), units.end(), re, boost::match_default);
  if (last != units.end() && re.mark_count() == 0) {
    emit(static_cast<size_t>(last - begin), units.size());
    ++count;
  }
  return count;
}

Units ReplaceUnits(const Units& units, const Regex& re, const Units& format) {
  return boost::regex_replace(units, re, format, boost::match_default | boost::format_default);
}

// Runs body; an engine error (or any other exception but an allocation failure) gives `failure`.
template <typename R, typename Body>
R Guarded(R failure, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return failure;
  }
}

// The narrow replacement on a whole string object; false (text unchanged) on a pattern error.
bool ReplaceNarrow(KvLib::KString& text, const char* pattern, const char* format, uint32_t flags) {
  return Guarded(false, [&] {
    Regex re;
    if (!Compile(ToUnits(pattern), flags, re, true)) return false;
    ReverseMap reverse;
    Units units = ToUnits(text, &reverse);
    Units fmt = ToUnits(format == nullptr ? "" : format, &reverse);
    text = FromUnits(ReplaceUnits(units, re, fmt), reverse);
    return true;
  });
}

// Replaces until a pass leaves the text as it was (no match remains, or every further pass would
// give the same text). The expression is built once and the passes run on units; the text is
// assigned only at the end, so on any failure it stays as it was.
bool RepeatNarrow(KvLib::KString& text, const char* pattern, const char* format, uint32_t flags) {
  return Guarded(false, [&] {
    Regex re;
    if (!Compile(ToUnits(pattern), flags, re, true)) return false;
    ReverseMap reverse;
    Units units = ToUnits(text, &reverse);
    Units fmt = ToUnits(format == nullptr ? "" : format, &reverse);
    // Every pass that serves a purpose removes a character or an occurrence of the original
    // text, so a replacement still going after more passes than that, or grown beyond every
    // character replaced by the format, feeds itself and would never end.
    const uint64_t passLimit = units.size() + 2;
    const uint64_t sizeLimit = (units.size() + 1) * (fmt.size() + 1) + 64;
    Units next = ReplaceUnits(units, re, fmt);
    uint64_t passes = 1;
    while (next != units) {
      if (++passes > passLimit || next.size() > sizeLimit) return false;
      units.swap(next);
      next = ReplaceUnits(units, re, fmt);
    }
    text = FromUnits(units, reverse);
    return true;
  });
}

}  // namespace

// ---- Exported wrappers ----------------------------------------------------------------------------

bool KRegexMachA(const char* text, const char* pattern, uint32_t flags) {
  if (Empty(text) || Empty(pattern)) return false;
  return Guarded(false, [&] {
    return OnNarrowText(text, pattern, flags, false, [&](const auto& units, const auto& re, const auto&) {
      return boost::regex_match(units.begin(), units.end(), re, boost::match_any);
    });
  });
}

bool KRegexMachW(const wchar_t* text, const wchar_t* pattern, uint32_t flags) {
  if (Empty(text) || Empty(pattern)) return false;
  return Guarded(false, [&] {
    Regex re;
    if (!Compile(pattern, flags, re, false)) return false;
    Units u(text);
    return boost::regex_match(u.cbegin(), u.cend(), re, boost::match_any);
  });
}

const char* KRegexSearchFirstA(const char* text, const char* pattern, const char** matchEnd, uint32_t flags) {
  if (Empty(text) || Empty(pattern)) return nullptr;
  return Guarded<const char*>(nullptr, [&]() -> const char* {
    return OnNarrowText<const char*>(text, pattern, flags, nullptr,
                                     [&](const auto& units, const auto& re, const auto& at) -> const char* {
                                       size_t start, end;
                                       if (!FirstMatch(units, re, start, end)) return nullptr;
                                       if (matchEnd != nullptr) *matchEnd = text + at(end);
                                       return text + at(start);
                                     });
  });
}

const wchar_t* KRegexSearchFirstW(const wchar_t* text, const wchar_t* pattern, const wchar_t** matchEnd,
                                  uint32_t flags) {
  if (Empty(text) || Empty(pattern)) return nullptr;
  return Guarded<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
    Regex re;
    if (!Compile(pattern, flags, re, false)) return nullptr;
    Units u(text);
    size_t start, end;
    if (!FirstMatch(u, re, start, end)) return nullptr;
    if (matchEnd != nullptr) *matchEnd = text + end;
    return text + start;
  });
}

int KRegexSearchA(const char* text, const char* pattern, KvLib::KStringList& out, KRegexPosArray* positions,
                  uint32_t flags) {
  if (Empty(text) || Empty(pattern)) return 0;
  size_t before = out.size();
  std::string_view bytes(text);
  return Guarded(0, [&] {
    return OnNarrowText(text, pattern, flags, 0, [&](const auto& units, const auto& re, const auto& at) {
      AllMatches(units, re, [&](size_t start, size_t end) {
        uint32_t b = at(start), e = at(end);
        if (positions != nullptr) positions->push_back(KRegexPos{b, e});
        out.emplace_back(bytes.substr(b, e - b));
      });
      return static_cast<int>(out.size() - before);
    });
  });
}

int KRegexSearchW(const wchar_t* text, const wchar_t* pattern, KvLib::KWStringList& out,
                  KRegexPosArray* positions, uint32_t flags) {
  if (Empty(text) || Empty(pattern)) return 0;
  size_t before = out.size();
  return Guarded(0, [&] {
    Regex re;
    if (!Compile(pattern, flags, re, false)) return 0;
    Units u(text);
    AllMatches(u, re, [&](size_t start, size_t end) {
      if (positions != nullptr)
        positions->push_back(KRegexPos{static_cast<uint32_t>(start), static_cast<uint32_t>(end)});
      out.push_back(u.substr(start, end - start));
    });
    return static_cast<int>(out.size() - before);
  });
}

int KRegexSplitA(const char* text, const char* pattern, KvLib::KStringList& out, uint32_t flags) {
  if (Empty(text) || Empty(pattern)) return 0;
  std::string_view bytes(text);
  return Guarded(0, [&] {
    return OnNarrowText(text, pattern, flags, 0, [&](const auto& units, const auto& re, const auto& at) {
      return SplitUnits(units, re, [&](size_t start, size_t end) {
        uint32_t b = at(start), e = at(end);
        out.emplace_back(bytes.substr(b, e - b));
      });
    });
  });
}

int KRegexSplitW(const wchar_t* text, const wchar_t* pattern, KvLib::KWStringList& out, uint32_t flags) {
  if (Empty(text) || Empty(pattern)) return 0;
  return Guarded(0, [&] {
    Regex re;
    if (!Compile(pattern, flags, re, false)) return 0;
    Units u(text);
    return SplitUnits(u, re, [&](size_t start, size_t end) { out.push_back(u.substr(start, end - start)); });
  });
}

bool KRegexReplaceKS(KvLib::KString& text, const char* pattern, const char* format, uint32_t flags) {
  if (Empty(pattern)) return false;
  return ReplaceNarrow(text, pattern, format, flags);
}

bool KRegexReplaceTryMoreKS(KvLib::KString& text, const char* pattern, const char* format, uint32_t flags) {
  if (Empty(pattern)) return false;
  // A format that itself matches would be found again after every pass.
  if (KRegexSearchFirstA(format, pattern, nullptr, flags) != nullptr)
    return ReplaceNarrow(text, pattern, format, flags);
  if ((flags & KREGEX_REPEAT) == 0) return ReplaceNarrow(text, pattern, format, flags);

  return RepeatNarrow(text, pattern, format, flags);
}

namespace KvLib::String {

KString KRegexReplaceA(const char* text, const char* pattern, const char* format, uint32_t flags) {
  KString result = text == nullptr ? KString() : KString(text);
  if (Empty(pattern)) return result;
  ReplaceNarrow(result, pattern, format, flags);
  return result;
}

KWString KRegexReplaceW(const wchar_t* text, const wchar_t* pattern, const wchar_t* format, uint32_t flags) {
  KWString source = text == nullptr ? KWString() : KWString(text);
  if (Empty(pattern)) return source;
  return Guarded(source, [&] {
    Regex re;
    if (!Compile(pattern, flags, re, false)) return source;
    return ReplaceUnits(source, re, format == nullptr ? Units() : Units(format));
  });
}

}  // namespace KvLib::String
