// Code pages through iconv: the process's ANSI and OEM code pages, whole-text and buffer
// conversions (the latter through tables built from iconv where the code page allows), and the
// narrow <-> UTF-8 file-name boundary. The only file that includes <iconv.h>.
#include "kvplat/codepage.h"

#include <kvplat/win32types.h>

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "codepage_tables.h"

namespace kvplat {
namespace {

constexpr unsigned kDefaultCodePage = 936;

// A code page number given in the environment; anything but a plain number naming a real code
// page (not one of the aliases 0 to 3) keeps the default.
unsigned CodePageFromEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return kDefaultCodePage;
  char* end = nullptr;
  errno = 0;
  unsigned long n = std::strtoul(v, &end, 10);
  if (errno != 0 || *end != '\0' || n <= 3 || n > 65535) return kDefaultCodePage;
  return static_cast<unsigned>(n);
}

std::atomic<unsigned>& AnsiSlot() {
  static std::atomic<unsigned> cp{CodePageFromEnv("KVLIB_ACP")};
  return cp;
}

std::atomic<unsigned>& OemSlot() {
  static std::atomic<unsigned> cp{CodePageFromEnv("KVLIB_OEMCP")};
  return cp;
}

unsigned Resolve(unsigned cp) {
  if (cp == CP_ACP || cp == CP_THREAD_ACP) return AnsiCodePage();
  if (cp == CP_OEMCP) return OemCodePage();
  return cp;
}

// iconv's name for a code page number.
std::string IconvName(unsigned cp) {
  switch (cp) {
    case 936: return "GBK";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    case 950: return "BIG5";
    case 10000: return "MACINTOSH";
    default: return "CP" + std::to_string(cp);
  }
}

constexpr const char* kWideName = "WCHAR_T";
constexpr const char* kFsName = "UTF-8";

// iconv descriptors are not shareable between threads: each thread keeps its own, opened on
// first use and closed when the thread ends. A handful of pairs is ever in use.
class DescriptorCache {
 public:
  ~DescriptorCache() {
    for (size_t i = 0; i < count_; ++i) iconv_close(slots_[i].cd);
  }
  // Null when iconv does not know one of the names.
  iconv_t Get(const std::string& to, const std::string& from) {
    for (size_t i = 0; i < count_; ++i) {
      if (slots_[i].to == to && slots_[i].from == from) {
        iconv(slots_[i].cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return slots_[i].cd;
      }
    }
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    if (count_ == kSlots) {  // full: drop the oldest
      iconv_close(slots_[0].cd);
      for (size_t i = 1; i < kSlots; ++i) slots_[i - 1] = std::move(slots_[i]);
      --count_;
    }
    slots_[count_++] = Slot{to, from, cd};
    return cd;
  }

 private:
  struct Slot {
    std::string to, from;
    iconv_t cd = nullptr;
  };
  static constexpr size_t kSlots = 8;
  Slot slots_[kSlots];
  size_t count_ = 0;
};

thread_local DescriptorCache tCache;

// Runs cd over in (inUnit bytes per input unit) into [op, op + ol), asking more(op, ol) for room
// whenever it is full (false: there is none, and the call fails). strict: any sequence that does
// not convert fails the whole call. Otherwise such a unit is skipped and `replacement` written in
// its place (an incomplete sequence at the end is replaced once). Output is raw bytes.
template <typename More>
bool Convert(iconv_t cd, const char* in, size_t inLen, size_t inUnit, bool strict,
             std::string_view replacement, char*& op, size_t& ol, bool* replaced, More more) {
  char* ip = const_cast<char*>(in);
  size_t il = inLen;
  while (il > 0) {
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) {
      if (!more(op, ol)) return false;
      continue;
    }
    if (strict) return false;
    if (errno == EILSEQ) {
      size_t skip = inUnit < il ? inUnit : il;
      ip += skip;
      il -= skip;
    } else if (errno == EINVAL) {
      il = 0;
    } else {
      return false;
    }
    while (ol < replacement.size())
      if (!more(op, ol)) return false;
    std::memcpy(op, replacement.data(), replacement.size());
    op += replacement.size();
    ol -= replacement.size();
    if (replaced != nullptr) *replaced = true;
  }
  while (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1) && errno == E2BIG)
    if (!more(op, ol)) return false;
  return true;
}

// Convert into a string, through a small buffer.
bool Run(iconv_t cd, const char* in, size_t inLen, size_t inUnit, bool strict, std::string_view replacement,
         std::string& out, bool* replaced) {
  char buf[1024];
  char* op = buf;
  size_t ol = sizeof buf;
  auto flush = [&](char*& o, size_t& l) {
    out.append(buf, static_cast<size_t>(o - buf));
    o = buf;
    l = sizeof buf;
    return true;
  };
  bool ok = Convert(cd, in, inLen, inUnit, strict, replacement, op, ol, replaced, flush);
  out.append(buf, static_cast<size_t>(op - buf));
  return ok;
}

// Convert straight into out, which the caller has made large enough for any result of the input.
// Returns the bytes written, or -1 (strict and a sequence that does not convert, or the room ran
// out after all, when nothing can be said of out).
long RunInto(iconv_t cd, const char* in, size_t inLen, size_t inUnit, bool strict,
             std::string_view replacement, char* out, size_t outCap, bool* replaced) {
  char* op = out;
  size_t ol = outCap;
  if (!Convert(cd, in, inLen, inUnit, strict, replacement, op, ol, replaced,
               [](char*&, size_t&) { return false; }))
    return -1;
  return static_cast<long>(op - out);
}

bool NarrowToWide(unsigned cp, std::string_view in, bool strict, std::wstring& out) {
  iconv_t cd = tCache.Get(kWideName, IconvName(Resolve(cp)));
  if (cd == nullptr) return false;
  static const wchar_t kReplacement = 0xFFFD;
  std::string bytes;
  if (!Run(cd, in.data(), in.size(), 1, strict,
           std::string_view(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement), bytes,
           nullptr))
    return false;
  out.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  return true;
}

bool WideToNarrow(unsigned cp, std::wstring_view in, bool strict, std::string_view defaultChar,
                  std::string& out, bool* usedDefault) {
  iconv_t cd = tCache.Get(IconvName(Resolve(cp)), kWideName);
  if (cd == nullptr) return false;
  std::string bytes;
  if (!Run(cd, reinterpret_cast<const char*>(in.data()), in.size() * sizeof(wchar_t), sizeof(wchar_t), strict,
           defaultChar, bytes, usedDefault))
    return false;
  out = std::move(bytes);
  return true;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Byte text from one code page to another, strictly; false when it does not convert.
bool Recode(const std::string& to, const std::string& from, std::string_view in, std::string& out) {
  iconv_t cd = tCache.Get(to, from);
  if (cd == nullptr) return false;
  std::string bytes;
  if (!Run(cd, in.data(), in.size(), 1, true, {}, bytes, nullptr)) return false;
  out = std::move(bytes);
  return true;
}

using core_internal::NarrowToWideTable;
using core_internal::TableScan;
using core_internal::WideToNarrowTable;

std::atomic<bool> gTablesEnabled{true};

// iconv's answer for one code point alone, for the wide-to-narrow table.
int EncodeOne(iconv_t cd, wchar_t c, unsigned char* out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = reinterpret_cast<char*>(&c);
  size_t il = sizeof c;
  char* op = reinterpret_cast<char*>(out);
  size_t ol = 4;
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
    return errno == EILSEQ && il == sizeof c ? 0 : -1;
  if (il != 0 || iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return -1;
  return static_cast<int>(4 - ol);
}

// iconv's answer for one or two bytes alone, for the narrow-to-wide table.
NarrowToWideTable::Decoded DecodeOne(iconv_t cd, const unsigned char* bytes, size_t len, wchar_t& unit) {
  using Decoded = NarrowToWideTable::Decoded;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
  size_t il = len;
  wchar_t out[2];
  char* op = reinterpret_cast<char*>(out);
  size_t ol = sizeof out;
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
    int err = errno;
    if (il != len || ol != sizeof out) return Decoded::kOther;
    if (err == EILSEQ) return Decoded::kInvalid;
    if (err == EINVAL) return Decoded::kIncomplete;
    return Decoded::kOther;
  }
  if (il != 0 || ol != sizeof out - sizeof(wchar_t)) return Decoded::kOther;
  unit = out[0];
  return Decoded::kChar;
}

std::unique_ptr<const WideToNarrowTable> BuildWideTable(unsigned cp) {
  iconv_t cd = iconv_open(IconvName(cp).c_str(), kWideName);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto table =
      WideToNarrowTable::Build([cd](wchar_t c, unsigned char* out) { return EncodeOne(cd, c, out); });
  iconv_close(cd);
  return table;
}

std::unique_ptr<const NarrowToWideTable> BuildNarrowTable(unsigned cp) {
  iconv_t cd = iconv_open(kWideName, IconvName(cp).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto table = NarrowToWideTable::Build([cd](const unsigned char* bytes, size_t len, wchar_t& unit) {
    return DecodeOne(cd, bytes, len, unit);
  });
  iconv_close(cd);
  return table;
}

template <typename Table>
struct LazyTable {
  std::once_flag once;
  std::unique_ptr<const Table> table;  // null: the code page keeps the iconv route
};

struct CodePageTables {
  LazyTable<WideToNarrowTable> wide;
  LazyTable<NarrowToWideTable> narrow;
};

// The tables of a code page, built on first use and kept for the process (never freed, so that a
// conversion still running in another thread while the process ends has them). Only code pages
// of one or two bytes a character come here, so there are a handful at most.
CodePageTables& TablesOf(unsigned cp) {
  static auto* mutex = new std::mutex;
  static auto* all = new std::map<unsigned, std::unique_ptr<CodePageTables>>;
  std::lock_guard<std::mutex> lock(*mutex);
  std::unique_ptr<CodePageTables>& slot = (*all)[cp];
  if (slot == nullptr) slot = std::make_unique<CodePageTables>();
  return *slot;
}

// The table of a resolved code page, or null: iconv answers. Each thread remembers the last one.
template <typename Table>
const Table* TableFor(unsigned cp, LazyTable<Table> CodePageTables::*member,
                      std::unique_ptr<const Table> (*build)(unsigned)) {
  unsigned widest = MaxCharBytes(cp);
  if (!gTablesEnabled.load(std::memory_order_relaxed) || (widest != 1 && widest != 2)) return nullptr;
  thread_local unsigned lastCp = 0;  // never a resolved code page
  thread_local const Table* last = nullptr;
  if (cp != lastCp) {
    LazyTable<Table>& lazy = TablesOf(cp).*member;
    std::call_once(lazy.once, [&] { lazy.table = build(cp); });
    last = lazy.table.get();
    lastCp = cp;
  }
  return last;
}

const WideToNarrowTable* WideTableFor(unsigned cp) {
  return TableFor(cp, &CodePageTables::wide, BuildWideTable);
}

const NarrowToWideTable* NarrowTableFor(unsigned cp) {
  return TableFor(cp, &CodePageTables::narrow, BuildNarrowTable);
}

}  // namespace

namespace core_internal {

void SetConversionTablesEnabled(bool on) { gTablesEnabled.store(on, std::memory_order_relaxed); }

bool HasConversionTables(unsigned codePage) {
  unsigned cp = Resolve(codePage);
  return WideTableFor(cp) != nullptr && NarrowTableFor(cp) != nullptr;
}

}  // namespace core_internal

// Hebrew (1255) and Vietnamese (1258) are left out: iconv writes some precomposed characters there
// as a base letter and a combining mark, two bytes for one character.
unsigned MaxCharBytes(unsigned codePage) {
  switch (Resolve(codePage)) {
    case 20127:
    case 28591:
    case 10000:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1256:
    case 1257: return 1;
    case 936:
    case 950: return 2;
    case 54936:
    case 65001: return 4;
    default: return 0;
  }
}

unsigned AnsiCodePage() { return AnsiSlot().load(std::memory_order_relaxed); }
unsigned OemCodePage() { return OemSlot().load(std::memory_order_relaxed); }

// An alias (0 to 3) puts back the start-up value.
void SetAnsiCodePage(unsigned cp) {
  AnsiSlot().store(cp <= 3 ? CodePageFromEnv("KVLIB_ACP") : cp, std::memory_order_relaxed);
}
void SetOemCodePage(unsigned cp) {
  OemSlot().store(cp <= 3 ? CodePageFromEnv("KVLIB_OEMCP") : cp, std::memory_order_relaxed);
}

bool MultiByteToWide(unsigned codePage, std::string_view in, std::wstring& out) {
  std::wstring w;
  if (!NarrowToWide(codePage, in, true, w)) return false;
  out = std::move(w);
  return true;
}

bool WideToMultiByte(unsigned codePage, std::wstring_view in, std::string& out) {
  return WideToNarrow(codePage, in, true, {}, out, nullptr);
}

// Code pages with a table (one or two bytes a character): one pass straight into dst when dst has
// room for the longest result, else a pass that sizes the result and, when it fits, one that
// writes it. Other code pages without shift states have the same bound (a unit per byte; widest
// bytes per unit): iconv converts once, straight into dst when dst has that much room, else into a
// scratch buffer of that size copied when it fits. The rest go through a string.
int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* src, int srcLen, wchar_t* dst,
                        int dstLen) {
  if (src == nullptr || srcLen == 0 || srcLen < -1 || dstLen < 0) return 0;
  if (dstLen > 0 && dst == nullptr) return 0;
  size_t n = srcLen == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
  bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  if (const NarrowToWideTable* table = NarrowTableFor(Resolve(codePage))) {
    bool direct = dstLen > 0 && n <= static_cast<size_t>(dstLen);
    size_t units = 0;
    if (direct)
      return table->Write(src, n, strict, dst, units) == TableScan::kDone ? static_cast<int>(units) : 0;
    if (table->Measure(src, n, strict, units) != TableScan::kDone || units > static_cast<size_t>(INT_MAX))
      return 0;
    if (dstLen == 0) return static_cast<int>(units);
    if (units > static_cast<size_t>(dstLen)) return 0;
    (void)table->Write(src, n, strict, dst, units);
    return static_cast<int>(units);
  }
  if (MaxCharBytes(Resolve(codePage)) != 0) {
    iconv_t cd = tCache.Get(kWideName, IconvName(Resolve(codePage)));
    if (cd == nullptr) return 0;
    static const wchar_t kReplacement = 0xFFFD;
    bool direct = dstLen > 0 && n <= static_cast<size_t>(dstLen);
    std::unique_ptr<wchar_t[]> scratch(direct ? nullptr : new wchar_t[n]);
    wchar_t* out = direct ? dst : scratch.get();
    long bytes = RunInto(cd, src, n, 1, strict,
                         std::string_view(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement),
                         reinterpret_cast<char*>(out),
                         (direct ? static_cast<size_t>(dstLen) : n) * sizeof(wchar_t), nullptr);
    size_t units = bytes < 0 ? 0 : static_cast<size_t>(bytes) / sizeof(wchar_t);
    if (bytes < 0 || units > static_cast<size_t>(INT_MAX)) return 0;
    if (direct || dstLen == 0) return static_cast<int>(units);
    if (units > static_cast<size_t>(dstLen)) return 0;
    std::memcpy(dst, out, units * sizeof(wchar_t));
    return static_cast<int>(units);
  }
  std::wstring w;
  if (!NarrowToWide(codePage, std::string_view(src, n), strict, w)) return 0;
  if (w.size() > static_cast<size_t>(INT_MAX)) return 0;
  int need = static_cast<int>(w.size());
  if (dstLen == 0) return need;
  if (need > dstLen) return 0;
  std::memcpy(dst, w.data(), w.size() * sizeof(wchar_t));
  return need;
}

int WideCharToMultiByte(unsigned codePage, unsigned flags, const wchar_t* src, int srcLen, char* dst,
                        int dstLen, const char* defaultChar, bool* usedDefault) {
  if (usedDefault != nullptr) *usedDefault = false;
  if (src == nullptr || srcLen == 0 || srcLen < -1 || dstLen < 0) return 0;
  if (dstLen > 0 && dst == nullptr) return 0;
  size_t n = srcLen == -1 ? std::wcslen(src) + 1 : static_cast<size_t>(srcLen);
  std::string_view def = defaultChar != nullptr && *defaultChar != '\0' ? std::string_view(defaultChar, 1)
                                                                        : std::string_view("?", 1);
  bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
  bool used = false;
  if (size_t widest = MaxCharBytes(Resolve(codePage)); widest != 0) {
    size_t bound = srcLen == -1 ? (n - 1) * widest + 1 : n * widest;  // a terminator takes one byte
    bool direct = dstLen > 0 && bound <= static_cast<size_t>(dstLen);
    if (const WideToNarrowTable* table = WideTableFor(Resolve(codePage))) {
      size_t bytes = 0;
      // Without the strict flag a cheap bound that fits lets the text be written in one pass: no
      // character can make it fail then.
      bool onePass = direct || (dstLen > 0 && !strict && table->Bound(src, n, bytes) &&
                                bytes <= static_cast<size_t>(dstLen));
      TableScan scan = onePass ? table->Write(src, n, strict, def[0], dst, bytes, used)
                               : table->Measure(src, n, strict, bytes, used);
      if (scan == TableScan::kUnmappable) return 0;
      if (scan == TableScan::kDone) {
        if (bytes > static_cast<size_t>(INT_MAX)) return 0;
        if (!onePass && dstLen > 0) {
          if (bytes > static_cast<size_t>(dstLen)) return 0;
          (void)table->Write(src, n, strict, def[0], dst, bytes, used);
        }
        if (usedDefault != nullptr) *usedDefault = used;
        return static_cast<int>(bytes);
      }
      used = false;  // a character outside the table: iconv answers for the whole text
    }
    iconv_t cd = tCache.Get(IconvName(Resolve(codePage)), kWideName);
    if (cd == nullptr) return 0;
    std::unique_ptr<char[]> scratch(direct ? nullptr : new char[bound]);
    char* out = direct ? dst : scratch.get();
    long bytes = RunInto(cd, reinterpret_cast<const char*>(src), n * sizeof(wchar_t), sizeof(wchar_t), strict,
                         def, out, direct ? static_cast<size_t>(dstLen) : bound, &used);
    if (bytes < 0 || bytes > INT_MAX) return 0;
    if (!direct && dstLen > 0) {
      if (bytes > dstLen) return 0;
      std::memcpy(dst, out, static_cast<size_t>(bytes));
    }
    if (usedDefault != nullptr) *usedDefault = used;
    return static_cast<int>(bytes);
  }
  std::string s;
  if (!WideToNarrow(codePage, std::wstring_view(src, n), strict, def, s, &used)) return 0;
  if (s.size() > static_cast<size_t>(INT_MAX)) return 0;
  int need = static_cast<int>(s.size());
  if (usedDefault != nullptr) *usedDefault = used;
  if (dstLen == 0) return need;
  if (need > dstLen) return 0;
  std::memcpy(dst, s.data(), s.size());
  return need;
}

std::string AnsiToFsName(std::string_view ansi) {
  unsigned cp = AnsiCodePage();
  std::string out;
  if (cp == CP_UTF8 || IsAscii(ansi) || !Recode(kFsName, IconvName(cp), ansi, out)) return std::string(ansi);
  return out;
}

std::string FsNameToAnsi(std::string_view fsName) {
  unsigned cp = AnsiCodePage();
  std::string out;
  if (cp == CP_UTF8 || IsAscii(fsName) || !Recode(IconvName(cp), kFsName, fsName, out))
    return std::string(fsName);
  return out;
}

}  // namespace kvplat
