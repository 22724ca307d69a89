// Writes a Jet 4 database file: header page, the system catalogue MSysObjects, usage maps,
// one table-definition page per table, its data pages and its long-value pages. No indexes are
// written; every record lives on one data page.
//
// File layout (all page numbers are planned before anything is emitted):
//   page 0          header (masked, with the database password)
//   page 1          file-wide usage map (kept for the look of the file; readers ignore it)
//   page 2          definition of MSysObjects
//   pages 3..       usage-map rows: per table one map of its data pages and one free-space map
//   per user table  its definition page, its data pages, then its long-value ("LVAL") pages
//   last            the data pages of MSysObjects
//
// Long values (memo and OLE fields) are kept in the record when their stored form takes at most
// kInlineLongValue bytes; otherwise the record holds a 12-byte reference to one row of a
// long-value page (up to a row's size) or to the first row of a chain whose rows each begin with
// the pointer to the next (0 ends it). Long-value pages are listed in no usage map, and table
// definitions carry no long-value maps: readers find long values through the records alone.
#include "jet4_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include <kvplat/byteorder.h>
#include <kvplat/jet_page0.h>
#include <kvplat/replace_file.h>
#include <kvplat/utf.h>

namespace catalogue {
namespace {

constexpr size_t kPageSize = 4096;
constexpr size_t kDataHeader = 14;                            // data page header before the offsets
constexpr size_t kMaxRowBytes = kPageSize - kDataHeader - 2;  // one row alone on a page
constexpr size_t kMaxRowsPerPage = 255;                       // a row pointer holds a one-byte index
constexpr size_t kMaxNameChars = 64;
constexpr size_t kMaxPasswordChars = 20;
constexpr size_t kMinMapBytes = 64;                 // bitmap size Access always writes
constexpr size_t kInlineLongValue = 64;             // longest long value kept in the record
constexpr size_t kChainSegment = kMaxRowBytes - 4;  // data in one row of a chain
constexpr uint32_t kMaxLongValue = 0x3FFFFFFF;      // the length field has 30 bits
constexpr uint32_t kMaxPages = 0xFFFFFF;            // a row pointer holds 24 bits of page
constexpr uint32_t kLvalOwner = 0x4C41564C;         // "LVAL" where data pages name their table

// Column type codes of the format.
constexpr uint8_t kTypeBool = 0x01;
constexpr uint8_t kTypeByte = 0x02;
constexpr uint8_t kTypeInt16 = 0x03;
constexpr uint8_t kTypeLong = 0x04;
constexpr uint8_t kTypeMoney = 0x05;
constexpr uint8_t kTypeSingle = 0x06;
constexpr uint8_t kTypeDouble = 0x07;
constexpr uint8_t kTypeDate = 0x08;
constexpr uint8_t kTypeBinary = 0x09;
constexpr uint8_t kTypeText = 0x0A;
constexpr uint8_t kTypeOle = 0x0B;
constexpr uint8_t kTypeMemo = 0x0C;
constexpr uint8_t kTypeGuid = 0x0F;
constexpr uint8_t kTypeNumeric = 0x10;

constexpr uint8_t kUserTable = 0x4E;
constexpr uint8_t kSystemTable = 0x53;

using Bytes = std::vector<uint8_t>;
using kvplat::AppendLe16;
using kvplat::AppendLe32;
using kvplat::PutLe16;
using kvplat::PutLe32;

// Strict UTF-8 to UTF-16 (kvplat/utf.h): overlong forms, surrogate code points and truncated
// sequences are refused.
bool Utf8ToUtf16(const std::string& in, std::u16string& out) { return kvplat::Utf8ToUtf16(in, out); }

void AppendUtf16(Bytes& b, const std::u16string& s) {
  for (char16_t u : s) AppendLe16(b, u);
}

// Text in the compressed form: the marker FF FE, then one byte per character (U+0001..U+00FF)
// with a 00 byte switching to and from two bytes per character. A code unit whose low byte is
// 00 would read as a switch, so such text has no compressed form (returns false).
bool CompressText(const std::u16string& s, Bytes& out) {
  out.assign({0xFF, 0xFE});
  bool oneByte = true;
  const auto narrow = [](char16_t u) { return u >= 0x01 && u <= 0xFF; };
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    if ((u & 0xFF) == 0) return false;
    if (narrow(u) && !oneByte) {
      // Going back to one byte costs two switch bytes; only worth it for a run of narrow
      // characters long enough to pay for them.
      size_t run = 0;
      while (i + run < s.size() && narrow(s[i + run])) ++run;
      const bool atEnd = i + run == s.size();
      if (run >= 3 || (atEnd && run >= 2)) {
        out.push_back(0x00);
        oneByte = true;
      }
    } else if (!narrow(u) && oneByte) {
      out.push_back(0x00);
      oneByte = false;
    }
    if (oneByte) {
      out.push_back(static_cast<uint8_t>(u));
    } else {
      AppendLe16(out, u);
    }
  }
  return true;
}

// A text value as stored: compressed when that is shorter, otherwise plain UTF-16LE. Plain
// text must not begin with FF FE (U+FEFF), which readers take as the compression marker.
bool EncodeText(const std::u16string& s, Bytes& out) {
  Bytes packed;
  const bool compressible = CompressText(s, packed);
  const bool bom = !s.empty() && s[0] == 0xFEFF;
  if (compressible && (bom || packed.size() < 2 * s.size())) {
    out = std::move(packed);
    return true;
  }
  if (bom) return false;
  out.clear();
  AppendUtf16(out, s);
  return true;
}

// Names follow Access's rules: 1..64 characters, no control characters, none of . ! ` [ ],
// no leading space; nor a leading U+FEFF, which would read as the compression marker.
bool CheckName(const std::string& utf8, std::u16string& name, std::string& why) {
  if (!Utf8ToUtf16(utf8, name)) {
    why = "is not valid UTF-8";
    return false;
  }
  if (name.empty()) {
    why = "is empty";
    return false;
  }
  if (name.size() > kMaxNameChars) {
    why = "is longer than " + std::to_string(kMaxNameChars) + " characters";
    return false;
  }
  if (name[0] == u' ') {
    why = "begins with a space";
    return false;
  }
  if (name[0] == 0xFEFF) {
    why = "begins with U+FEFF";
    return false;
  }
  for (char16_t u : name) {
    if (u < 0x20 || u == 0x7F || u == u'.' || u == u'!' || u == u'`' || u == u'[' || u == u']') {
      why = "contains a character not allowed in names (control character or . ! ` [ ])";
      return false;
    }
  }
  return true;
}

// Names compare without regard to ASCII case, as the database engine compares them.
std::u16string FoldName(std::u16string s) {
  for (auto& u : s) {
    if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u - u'A' + u'a');
  }
  return s;
}

// Decimal text of an integer in [lo, hi] ("007" and "-0" are read as numbers).
bool ParseInteger(const std::string& s, int64_t lo, int64_t hi, int64_t& v) {
  if (s.empty() || s.size() > 20) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  int64_t n = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9' || n > INT64_MAX / 10 - 10) return false;
    n = n * 10 + (s[i] - '0');
  }
  if (s[0] == '-') n = -n;
  if (n < lo || n > hi) return false;
  v = n;
  return true;
}

// Decimal text "[-]digits[.digits]" with at most `fraction` digits after the point, as a
// magnitude in units of 10^-fraction (at most `limit`) and a sign.
bool ParseFixedPoint(const std::string& s, int fraction, unsigned __int128 limit, unsigned __int128& units,
                     bool& negative) {
  size_t i = 0;
  negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  unsigned __int128 v = 0;
  int digits = 0, after = -1;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && after < 0) {
      after = 0;
      continue;
    }
    if (s[i] < '0' || s[i] > '9') return false;
    if (after >= 0 && ++after > fraction) return false;
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
    if (v > limit) return false;
    ++digits;
  }
  if (digits == 0) return false;
  for (int k = after < 0 ? 0 : after; k < fraction; ++k) {
    v *= 10;
    if (v > limit) return false;
  }
  units = v;
  return true;
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// "YYYY-MM-DD[ HH:MM:SS]" as days since 1899-12-30; before that day the time of day still
// counts forwards, so the fraction is subtracted from the negative day number.
bool ParseDate(const std::string& s, double& out) {
  const auto num = [&](size_t at, size_t len, int& v) {
    if (at + len > s.size()) return false;
    v = 0;
    for (size_t k = at; k < at + len; ++k) {
      if (s[k] < '0' || s[k] > '9') return false;
      v = v * 10 + (s[k] - '0');
    }
    return true;
  };
  int y, mo, d, h = 0, mi = 0, se = 0;
  if (!(s.size() == 10 || s.size() == 19) || !num(0, 4, y) || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' ||
      !num(8, 2, d))
    return false;
  if (s.size() == 19 &&
      (s[10] != ' ' || !num(11, 2, h) || s[13] != ':' || !num(14, 2, mi) || s[16] != ':' || !num(17, 2, se)))
    return false;
  static const int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 100 || mo < 1 || mo > 12 || d < 1 || d > kMonthDays[mo - 1] || (mo == 2 && d == 29 && !leap) ||
      h > 23 || mi > 59 || se > 59)
    return false;
  const double days = static_cast<double>(
      DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - DaysFromCivil(1899, 12, 30));
  const double time = (h * 3600 + mi * 60 + se) / 86400.0;
  out = days >= 0 ? days + time : days - time;
  return true;
}

// "{01234567-89AB-CDEF-0123-456789ABCDEF}" as stored: the first three groups little-endian.
bool ParseGuid(const std::string& s, Bytes& out) {
  if (s.size() != 38 || s[0] != '{' || s[37] != '}') return false;
  uint8_t b[16];
  size_t k = 1;
  for (int i = 0; i < 16; ++i) {
    if (k == 9 || k == 14 || k == 19 || k == 24) {
      if (s[k] != '-') return false;
      ++k;
    }
    int v = 0;
    for (int h = 0; h < 2; ++h, ++k) {
      const char c = s[k];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      v = v * 16 + digit;
    }
    b[i] = static_cast<uint8_t>(v);
  }
  out = {b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6]};
  out.insert(out.end(), b + 8, b + 16);
  return true;
}

template <class F>
bool ParseFloat(const std::string& s, F& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

struct ColumnDef {
  std::u16string name;
  uint8_t type = kTypeText;
  uint8_t flags = 0;
  bool compress = false;
  bool fixed = false;
  uint16_t length = 0;  // bytes
  uint16_t fixedOffset = 0;
  uint16_t varIndex = 0;  // for fixed columns: variable columns before it
  uint8_t precision = 0;  // numeric columns; the others hold the sort order 0x0409 there
  uint8_t scale = 0;
};

// A field ready for the row: nullopt is null, otherwise its stored bytes.
using Field = std::optional<Bytes>;

// A row pointer (page << 8 | index) to fill in once the long-value pages are planned: the four
// bytes at `offset` of record `row` (or of long-value row `row`) point to long-value row `target`.
struct LongValueLink {
  bool fromLongValue = false;
  size_t row = 0;
  size_t offset = 0;
  size_t target = 0;
};

struct TableDef {
  std::u16string name;
  uint8_t kind = kUserTable;
  std::vector<ColumnDef> columns;
  size_t fixedSize = 0;
  size_t varCount = 0;
  std::vector<Bytes> rows;
  std::vector<Bytes> longValueRows;
  std::vector<LongValueLink> links;
  // Planned layout.
  std::vector<std::vector<size_t>> pages;  // row indices per data page
  std::vector<std::vector<size_t>> longValuePages;
  uint32_t tdefPage = 0;
  uint32_t firstDataPage = 0;
  uint32_t firstLongValuePage = 0;
  uint32_t usageRow = 0;  // row pointers (page << 8 | index)
  uint32_t freeRow = 0;
};

// Bytes a fixed-length type takes in the fixed area (a boolean lives in the null mask alone);
// 0 for the variable-length types.
uint16_t FixedBytes(uint8_t type) {
  switch (type) {
    case kTypeByte: return 1;
    case kTypeInt16: return 2;
    case kTypeLong:
    case kTypeSingle: return 4;
    case kTypeMoney:
    case kTypeDouble:
    case kTypeDate: return 8;
    case kTypeGuid: return 16;
    case kTypeNumeric: return 17;
    default: return 0;
  }
}

ColumnDef& AddColumn(TableDef& t, const std::u16string& name, uint8_t type, uint16_t length, uint8_t flags) {
  ColumnDef c;
  c.name = name;
  c.type = type;
  c.flags = flags;
  c.length = length;
  c.compress = type == kTypeText || type == kTypeMemo;
  c.fixed = type == kTypeBool || FixedBytes(type) > 0;
  if (c.fixed) {
    c.fixedOffset = static_cast<uint16_t>(t.fixedSize);
    c.varIndex = static_cast<uint16_t>(t.varCount);
    t.fixedSize += FixedBytes(type);
  } else {
    c.varIndex = static_cast<uint16_t>(t.varCount++);
  }
  t.columns.push_back(std::move(c));
  return t.columns.back();
}

// Row: column count, fixed area, variable data, end-of-data offset, variable offsets (last
// first), variable count, null mask (bit set = not null; for a boolean, the value). Without
// variable columns only the count, the fixed area and the mask. starts, when given, receives
// the offset of each field in the row.
Bytes EncodeRow(const TableDef& t, const std::vector<Field>& fields, std::vector<size_t>* starts = nullptr) {
  Bytes row;
  AppendLe16(row, static_cast<uint32_t>(t.columns.size()));
  row.resize(2 + t.fixedSize, 0);
  std::vector<uint16_t> varStart(t.varCount, 0);
  Bytes mask((t.columns.size() + 7) / 8, 0);
  if (starts) starts->assign(t.columns.size(), 0);
  // Variable data goes in variable-index order, which is column order here.
  for (size_t i = 0; i < t.columns.size(); ++i) {
    const ColumnDef& c = t.columns[i];
    if (fields[i]) mask[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    if (c.fixed) {
      if (fields[i]) std::copy(fields[i]->begin(), fields[i]->end(), row.begin() + 2 + c.fixedOffset);
      if (starts) (*starts)[i] = 2 + c.fixedOffset;
    } else {
      varStart[c.varIndex] = static_cast<uint16_t>(row.size());
      if (starts) (*starts)[i] = row.size();
      if (fields[i]) row.insert(row.end(), fields[i]->begin(), fields[i]->end());
    }
  }
  if (t.varCount > 0) {
    AppendLe16(row, static_cast<uint32_t>(row.size()));
    for (size_t k = t.varCount; k-- > 0;) AppendLe16(row, varStart[k]);
    AppendLe16(row, static_cast<uint32_t>(t.varCount));
  }
  row.insert(row.end(), mask.begin(), mask.end());
  return row;
}

// Packs rows into data pages from the end of the page downwards.
std::vector<std::vector<size_t>> PackRows(const std::vector<Bytes>& rows) {
  std::vector<std::vector<size_t>> pages;
  size_t free = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t need = rows[i].size() + 2;
    if (pages.empty() || need > free || pages.back().size() >= kMaxRowsPerPage) {
      pages.emplace_back();
      free = kPageSize - kDataHeader;
    }
    pages.back().push_back(i);
    free -= need;
  }
  return pages;
}

// Writes the row pointers of a table's long values once its long-value pages have numbers.
void FillLongValueLinks(TableDef& t) {
  std::vector<uint32_t> pointer(t.longValueRows.size());
  for (size_t p = 0; p < t.longValuePages.size(); ++p) {
    for (size_t k = 0; k < t.longValuePages[p].size(); ++k)
      pointer[t.longValuePages[p][k]] =
          (t.firstLongValuePage + static_cast<uint32_t>(p)) << 8 | static_cast<uint32_t>(k);
  }
  for (const LongValueLink& l : t.links) {
    Bytes& row = l.fromLongValue ? t.longValueRows[l.row] : t.rows[l.row];
    PutLe32(row.data() + l.offset, pointer[l.target]);
  }
}

void WriteDataPage(uint8_t* page, uint32_t owner, const std::vector<const Bytes*>& rows) {
  page[0] = 0x01;
  page[1] = 0x01;
  PutLe32(page + 4, owner);
  PutLe16(page + 12, static_cast<uint32_t>(rows.size()));
  size_t end = kPageSize;
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t start = end - rows[i]->size();
    std::copy(rows[i]->begin(), rows[i]->end(), page + start);
    PutLe16(page + kDataHeader + 2 * i, static_cast<uint32_t>(start));
    end = start;
  }
  PutLe16(page + 2, static_cast<uint32_t>(end - kDataHeader - 2 * rows.size()));
}

// Inline usage map: type 0, first page, bitmap of the pages from it (bit set = page used).
Bytes UsageMap(uint32_t firstPage, size_t pageCount) {
  Bytes map;
  map.push_back(0x00);
  AppendLe32(map, firstPage);
  Bytes bits(std::max(kMinMapBytes, (pageCount + 7) / 8), 0);
  for (size_t k = 0; k < pageCount; ++k) bits[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
  map.insert(map.end(), bits.begin(), bits.end());
  return map;
}

// Table definition: header block, column descriptors, column names, end of long-value maps.
bool WriteTdef(uint8_t* page, const TableDef& t, std::string& error) {
  Bytes d(63, 0);
  d[0] = 0x02;
  d[1] = 0x01;
  PutLe32(&d[12], 0x0659);
  PutLe32(&d[16], static_cast<uint32_t>(t.rows.size()));
  d[24] = 0x01;
  d[40] = t.kind;
  PutLe16(&d[41], static_cast<uint32_t>(t.columns.size()));
  PutLe16(&d[43], static_cast<uint32_t>(t.varCount));
  PutLe16(&d[45], static_cast<uint32_t>(t.columns.size()));
  PutLe32(&d[55], t.usageRow);
  PutLe32(&d[59], t.freeRow);
  for (size_t i = 0; i < t.columns.size(); ++i) {
    const ColumnDef& c = t.columns[i];
    uint8_t desc[25] = {};
    desc[0] = c.type;
    PutLe32(desc + 1, 0x0659);
    PutLe16(desc + 5, static_cast<uint32_t>(i));
    PutLe16(desc + 7, c.varIndex);
    if (c.type == kTypeNumeric) {
      desc[11] = c.precision;
      desc[12] = c.scale;
    } else {
      PutLe16(desc + 11, 0x0409);
    }
    desc[15] = c.flags;
    desc[16] = c.compress ? 0x01 : 0x00;
    PutLe16(desc + 21, c.fixed ? c.fixedOffset : 0);
    PutLe16(desc + 23, c.length);
    d.insert(d.end(), desc, desc + 25);
  }
  for (const ColumnDef& c : t.columns) {
    AppendLe16(d, static_cast<uint32_t>(2 * c.name.size()));
    AppendUtf16(d, c.name);
  }
  AppendLe16(d, 0xFFFF);
  if (d.size() > kPageSize) {
    error = "the definition of the table is too large for one page (too many or too long field names)";
    return false;
  }
  PutLe32(&d[8], static_cast<uint32_t>(d.size()));
  PutLe16(&d[2], static_cast<uint32_t>(kPageSize - 8 - d.size()));
  std::copy(d.begin(), d.end(), page);
  return true;
}

void WriteHeader(uint8_t* page, double created, const std::u16string& password) {
  static const uint8_t kMagic[] = {0x00, 0x01, 0x00, 0x00};
  static const char kFormat[] = "Standard Jet DB";  // with its terminating NUL: 16 bytes
  static const uint8_t kMaskedStart[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                         0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                         0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
  static const uint8_t kVersionTail[] = {0x54, 0x06, 0x00, 0x00, 0x34, 0x2E, 0x30, 0x00};

  std::memcpy(page, kMagic, 4);
  std::memcpy(page + kvplat::jet::kFormatNameAt, kFormat, 16);
  page[kvplat::jet::kVersionAt] = 0x01;  // Jet 4
  std::memcpy(page + kvplat::jet::kMaskStart, kMaskedStart, sizeof kMaskedStart);
  PutLe16(page + 0x3C, 1252);
  PutLe32(page + kvplat::jet::kDatabaseKeyAt, 0);  // database key 0: pages are stored in clear
  // The password field is XORed with the whole days of the creation date.
  uint8_t pw[40] = {};
  for (size_t i = 0; i < password.size(); ++i) PutLe16(pw + 2 * i, password[i]);
  const auto day = static_cast<uint32_t>(static_cast<int32_t>(std::floor(created)));
  uint8_t dayMask[4];
  PutLe32(dayMask, day);
  for (size_t k = 0; k < 40; ++k) page[kvplat::jet::kPasswordAt + k] = pw[k] ^ dayMask[k % 4];
  PutLe32(page + 0x6A, 0x11A6);
  PutLe16(page + 0x6E, 0x0409);
  std::memcpy(page + kvplat::jet::kCreatedAt, &created, 8);
  kvplat::ApplyHeaderMask(page + kvplat::jet::kMaskStart, kvplat::jet::kMaskLen);
  std::memcpy(page + 0x98, kVersionTail, sizeof kVersionTail);
}

// Days since 1899-12-30; SOURCE_DATE_EPOCH, when set, makes the file reproducible.
double CreationDate() {
  time_t now = time(nullptr);
  if (const char* fixed = getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    const long long v = strtoll(fixed, &end, 10);
    if (end != fixed && *end == '\0' && v >= 0) now = static_cast<time_t>(v);
  }
  return 25569.0 + static_cast<double>(now) / 86400.0;
}

// Adds the definition of a caller's column; false with the reason when its sizes are out of range.
bool DefineColumn(const Column& c, const std::u16string& name, TableDef& t, std::string& why) {
  switch (c.type) {
    case ColumnType::long_integer: AddColumn(t, name, kTypeLong, 4, 0x03); return true;
    case ColumnType::memo: AddColumn(t, name, kTypeMemo, 0, 0x02); return true;
    case ColumnType::long_binary: AddColumn(t, name, kTypeOle, 0, 0x02); return true;
    case ColumnType::boolean: AddColumn(t, name, kTypeBool, 1, 0x03); return true;
    case ColumnType::byte: AddColumn(t, name, kTypeByte, 1, 0x03); return true;
    case ColumnType::integer: AddColumn(t, name, kTypeInt16, 2, 0x03); return true;
    case ColumnType::single: AddColumn(t, name, kTypeSingle, 4, 0x03); return true;
    case ColumnType::double_float: AddColumn(t, name, kTypeDouble, 8, 0x03); return true;
    case ColumnType::currency: AddColumn(t, name, kTypeMoney, 8, 0x03); return true;
    case ColumnType::date_time: AddColumn(t, name, kTypeDate, 8, 0x03); return true;
    case ColumnType::guid: AddColumn(t, name, kTypeGuid, 16, 0x03); return true;
    case ColumnType::decimal: {
      if (c.precision < 1 || c.precision > 28 || c.scale < 0 || c.scale > c.precision) {
        why = "precision " + std::to_string(c.precision) + " and scale " + std::to_string(c.scale) +
              " are outside 1..28 and 0..precision";
        return false;
      }
      ColumnDef& d = AddColumn(t, name, kTypeNumeric, 17, 0x03);
      d.precision = static_cast<uint8_t>(c.precision);
      d.scale = static_cast<uint8_t>(c.scale);
      return true;
    }
    case ColumnType::text: break;
  }
  if (c.textSize < 1 || c.textSize > 255) {
    why = "text size " + std::to_string(c.textSize) + " is outside 1..255";
    return false;
  }
  AddColumn(t, name, kTypeText, static_cast<uint16_t>(2 * c.textSize), 0x02);
  return true;
}

// Text of a text or memo field as stored; false with the reason when it cannot be stored.
bool EncodeTextValue(const Column& c, const std::string& v, Bytes& out, std::string& why) {
  std::u16string text;
  if (!Utf8ToUtf16(v, text)) {
    why = "the value is not valid UTF-8";
    return false;
  }
  if (text.find(u'\0') != std::u16string::npos) {
    why = "the value contains a NUL character";
    return false;
  }
  if (c.type == ColumnType::text && text.size() > static_cast<size_t>(c.textSize)) {
    why = "the value has " + std::to_string(text.size()) + " characters, the field allows " +
          std::to_string(c.textSize);
    return false;
  }
  if (!EncodeText(text, out)) {
    why = "the value begins with U+FEFF and cannot be stored";
    return false;
  }
  return true;
}

// A value of a caller's field as stored (for a long value: its data, not yet placed). For a
// boolean an empty field stands for true and null for false.
bool EncodeValue(const Column& c, const std::string& v, Field& out, std::string& why) {
  Bytes b;
  int64_t n = 0;
  const auto integer = [&](int64_t lo, int64_t hi, int bytes, const char* what) {
    if (!ParseInteger(v, lo, hi, n)) {
      why = Quote(v) + " is not " + what;
      return false;
    }
    for (int k = 0; k < bytes; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(n) >> (8 * k)));
    return true;
  };
  switch (c.type) {
    case ColumnType::long_integer:
      if (!integer(INT32_MIN, INT32_MAX, 4, "a long integer")) return false;
      break;
    case ColumnType::byte:
      if (!integer(0, 255, 1, "a byte (0..255)")) return false;
      break;
    case ColumnType::integer:
      if (!integer(INT16_MIN, INT16_MAX, 2, "an integer (-32768..32767)")) return false;
      break;
    case ColumnType::boolean:
      if (v != "0" && v != "1") {
        why = Quote(v) + " is not a boolean (0 or 1)";
        return false;
      }
      if (v == "0") {
        out.reset();
        return true;
      }
      break;
    case ColumnType::single: {
      float f = 0;
      if (!ParseFloat(v, f)) {
        why = Quote(v) + " is not a finite single-precision number";
        return false;
      }
      b.resize(4);
      std::memcpy(b.data(), &f, 4);
      break;
    }
    case ColumnType::double_float:
    case ColumnType::date_time: {
      double d = 0;
      if (c.type == ColumnType::double_float ? !ParseFloat(v, d) : !ParseDate(v, d)) {
        why = Quote(v) + (c.type == ColumnType::double_float
                              ? " is not a finite number"
                              : " is not a date (YYYY-MM-DD[ HH:MM:SS], years 100..9999)");
        return false;
      }
      b.resize(8);
      std::memcpy(b.data(), &d, 8);
      break;
    }
    case ColumnType::currency: {
      unsigned __int128 units = 0;
      bool negative = false;
      if (!ParseFixedPoint(v, 4, static_cast<unsigned __int128>(INT64_MAX) + 1, units, negative) ||
          (!negative && units > INT64_MAX)) {
        why = Quote(v) + " is not a currency amount (at most 4 decimals, within the 64-bit range)";
        return false;
      }
      const auto stored = static_cast<uint64_t>(negative ? -units : units);
      for (int k = 0; k < 8; ++k) b.push_back(static_cast<uint8_t>(stored >> (8 * k)));
      break;
    }
    case ColumnType::decimal: {
      unsigned __int128 limit = 1;
      for (int k = 0; k < c.precision; ++k) limit *= 10;
      unsigned __int128 units = 0;
      bool negative = false;
      if (!ParseFixedPoint(v, c.scale, limit - 1, units, negative)) {
        why = Quote(v) + " does not fit numeric(" + std::to_string(c.precision) + ", " +
              std::to_string(c.scale) + ")";
        return false;
      }
      // A sign byte, then the 128-bit magnitude as four little-endian words, the highest first.
      b.push_back(negative && units != 0 ? 0x80 : 0x00);
      for (int w = 3; w >= 0; --w) AppendLe32(b, static_cast<uint32_t>(units >> (32 * w)));
      break;
    }
    case ColumnType::guid:
      if (!ParseGuid(v, b)) {
        why = Quote(v) + " is not a GUID ({XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX})";
        return false;
      }
      break;
    case ColumnType::long_binary: b.assign(v.begin(), v.end()); break;
    case ColumnType::text:
    case ColumnType::memo:
      if (!EncodeTextValue(c, v, b, why)) return false;
      break;
  }
  out = std::move(b);
  return true;
}

// Replaces a long value's data by the field the record holds: the data itself after a 12-byte
// header when it is short, otherwise a reference to long-value rows added to the table (one
// row, or a chain of rows of kChainSegment bytes). The references are filled in by the planner.
bool PlaceLongValue(TableDef& t, Bytes& field, std::vector<std::pair<size_t, size_t>>& refs, size_t column,
                    std::string& why) {
  if (field.size() > kMaxLongValue) {
    why = "the value takes more than " + std::to_string(kMaxLongValue) + " bytes";
    return false;
  }
  const auto length = static_cast<uint32_t>(field.size());
  Bytes head;
  if (field.size() <= kInlineLongValue) {
    AppendLe32(head, length | 0x80000000u);
    AppendLe32(head, 0);
    AppendLe32(head, 0);
    head.insert(head.end(), field.begin(), field.end());
    field = std::move(head);
    return true;
  }
  refs.emplace_back(column, t.longValueRows.size());
  if (field.size() <= kMaxRowBytes) {
    AppendLe32(head, length | 0x40000000u);
    t.longValueRows.push_back(std::move(field));
  } else {
    AppendLe32(head, length);
    for (size_t at = 0; at < field.size(); at += kChainSegment) {
      const size_t n = std::min(kChainSegment, field.size() - at);
      Bytes segment(4, 0);  // the pointer to the next segment; 0 ends the chain
      segment.insert(segment.end(), field.begin() + static_cast<std::ptrdiff_t>(at),
                     field.begin() + static_cast<std::ptrdiff_t>(at + n));
      if (at + n < field.size())
        t.links.push_back({true, t.longValueRows.size(), 0, t.longValueRows.size() + 1});
      t.longValueRows.push_back(std::move(segment));
    }
  }
  AppendLe32(head, 0);
  AppendLe32(head, 0);
  field = std::move(head);
  return true;
}

// Validates one caller's table and converts it into a definition with encoded rows.
bool BuildUserTable(const Table& in, TableDef& t, std::string& error) {
  std::string why;
  if (!CheckName(in.name, t.name, why)) {
    error = "table " + Quote(in.name) + ": the table name " + why;
    return false;
  }
  const std::string where = "table " + Quote(in.name);
  if (FoldName(t.name).starts_with(u"msys")) {
    error = where + ": names beginning with \"MSys\" are reserved for system tables";
    return false;
  }
  if (in.columns.empty()) {
    error = where + ": the table has no fields";
    return false;
  }
  if (in.columns.size() > 255) {
    error = where + ": the table has more than 255 fields";
    return false;
  }
  std::set<std::u16string> names;
  for (const Column& c : in.columns) {
    std::u16string name;
    if (!CheckName(c.name, name, why)) {
      error = where + ", field " + Quote(c.name) + ": the field name " + why;
      return false;
    }
    if (!names.insert(FoldName(name)).second) {
      error = where + ", field " + Quote(c.name) + ": duplicate field name";
      return false;
    }
    if (!DefineColumn(c, name, t, why)) {
      error = where + ", field " + Quote(c.name) + ": " + why;
      return false;
    }
  }
  t.rows.reserve(in.rows.size());
  std::vector<Field> fields(in.columns.size());
  std::vector<std::pair<size_t, size_t>> refs;  // (column, first long-value row) of this record
  std::vector<size_t> starts;
  for (size_t r = 0; r < in.rows.size(); ++r) {
    const auto& row = in.rows[r];
    const std::string at = where + ", row " + std::to_string(r + 1);
    if (row.size() != in.columns.size()) {
      error = at + ": " + std::to_string(row.size()) + " fields given, the table has " +
              std::to_string(in.columns.size());
      return false;
    }
    refs.clear();
    for (size_t i = 0; i < row.size(); ++i) {
      const Column& c = in.columns[i];
      fields[i].reset();
      if (!row[i]) continue;
      const bool placed = EncodeValue(c, *row[i], fields[i], why) &&
                          (!fields[i] || (c.type != ColumnType::memo && c.type != ColumnType::long_binary) ||
                           PlaceLongValue(t, *fields[i], refs, i, why));
      if (!placed) {
        error = at + ", field " + Quote(c.name) + ": " + why;
        return false;
      }
    }
    Bytes encoded = EncodeRow(t, fields, &starts);
    if (encoded.size() > kMaxRowBytes) {
      error = at + ": the record takes " + std::to_string(encoded.size()) + " bytes, more than the " +
              std::to_string(kMaxRowBytes) + " a record may take";
      return false;
    }
    for (const auto& [column, target] : refs)
      t.links.push_back({false, t.rows.size(), starts[column] + 4, target});
    t.rows.push_back(std::move(encoded));
  }
  return true;
}

TableDef SystemCatalogue() {
  TableDef t;
  t.name = u"MSysObjects";
  t.kind = kSystemTable;
  AddColumn(t, u"Id", kTypeLong, 4, 0x13);
  AddColumn(t, u"ParentId", kTypeLong, 4, 0x13);
  AddColumn(t, u"Name", kTypeText, 510, 0x12);
  AddColumn(t, u"Type", kTypeInt16, 2, 0x13);
  AddColumn(t, u"DateCreate", kTypeDate, 8, 0x13);
  AddColumn(t, u"DateUpdate", kTypeDate, 8, 0x13);
  AddColumn(t, u"Owner", kTypeBinary, 510, 0x32);
  AddColumn(t, u"Flags", kTypeLong, 4, 0x13);
  AddColumn(t, u"Database", kTypeMemo, 0, 0x12);
  AddColumn(t, u"Connect", kTypeMemo, 0, 0x12);
  AddColumn(t, u"ForeignName", kTypeText, 510, 0x12);
  AddColumn(t, u"RmtInfoShort", kTypeBinary, 510, 0x12);
  AddColumn(t, u"RmtInfoLong", kTypeOle, 0, 0x12);
  AddColumn(t, u"Lv", kTypeOle, 0, 0x12);
  AddColumn(t, u"LvProp", kTypeOle, 0, 0x12);
  AddColumn(t, u"LvModule", kTypeOle, 0, 0x12);
  AddColumn(t, u"LvExtra", kTypeOle, 0, 0x12);
  return t;
}

Bytes CatalogueRow(const TableDef& msys, uint32_t id, uint32_t parent, const std::u16string& name,
                   uint16_t type, uint32_t flags, double created) {
  std::vector<Field> f(msys.columns.size());
  const auto u32 = [](uint32_t v) {
    Bytes b;
    AppendLe32(b, v);
    return b;
  };
  Bytes date(8);
  std::memcpy(date.data(), &created, 8);
  Bytes text;
  EncodeText(name, text);  // names were checked: never begin with U+FEFF
  f[0] = u32(id);
  f[1] = u32(parent);
  f[2] = text;
  f[3] = Bytes{static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8)};
  f[4] = date;
  f[5] = date;
  f[7] = u32(flags);
  return EncodeRow(msys, f);
}

// Through kvplat/replace_file.h. What stands at the path is replaced, a link too; the file keeps
// the old one's mode, and a new one is readable by everyone.
bool WriteFileAtomically(const std::string& path, const Bytes& data, std::string& error) {
  kvplat::ReplaceFileOptions options;
  options.followLink = false;
  struct stat st {};
  options.mode = stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0644;
  bool writeFailed = false;
  const bool ok = kvplat::ReplaceFileAtomically(
      path,
      [&](int fd) {
        writeFailed = !kvplat::WriteAll(fd, data.data(), data.size());
        return !writeFailed;
      },
      options);
  if (!ok) {
    error = std::string(writeFailed ? "cannot write " : "cannot replace ") + Quote(path) + ": " +
            std::strerror(errno);
  }
  return ok;
}

}  // namespace

bool WriteJet4Database(const std::string& path, const std::vector<Table>& tables, const std::string& password,
                       std::string& error) {
  Bytes image;
  return BuildJet4Database(tables, password, image, error) && WriteFileAtomically(path, image, error);
}

bool BuildJet4Database(const std::vector<Table>& tables, const std::string& password,
                       std::vector<uint8_t>& image, std::string& error) {
  error.clear();
  image.clear();
  std::u16string pw;
  if (!Utf8ToUtf16(password, pw)) {
    error = "the database password is not valid UTF-8";
    return false;
  }
  if (pw.size() > kMaxPasswordChars) {
    error = "the database password is longer than " + std::to_string(kMaxPasswordChars) + " characters";
    return false;
  }
  if (pw.find(u'\0') != std::u16string::npos) {
    error = "the database password contains a NUL character";
    return false;
  }

  std::vector<TableDef> defs(tables.size() + 1);
  defs[0] = SystemCatalogue();
  std::set<std::u16string> tableNames;
  for (size_t i = 0; i < tables.size(); ++i) {
    if (!BuildUserTable(tables[i], defs[i + 1], error)) return false;
    if (!tableNames.insert(FoldName(defs[i + 1].name)).second) {
      error = "table " + Quote(tables[i].name) + ": duplicate table name";
      return false;
    }
  }

  // Catalogue rows: the containers, MSysObjects itself and one row per user table. Their size
  // does not depend on the page numbers in them, so they are packed now and filled in later.
  const double created = CreationDate();
  TableDef& msys = defs[0];
  const auto catalogueRows = [&]() {
    std::vector<Bytes> rows;
    rows.push_back(CatalogueRow(msys, 0x0F000001, 0x0F000000, u"Tables", 3, 0x80000000, created));
    rows.push_back(CatalogueRow(msys, 0x0F000002, 0x0F000000, u"Databases", 3, 0x80000000, created));
    rows.push_back(CatalogueRow(msys, 0x0F000003, 0x0F000000, u"Relationships", 3, 0x80000000, created));
    rows.push_back(CatalogueRow(msys, 2, 0x0F000001, u"MSysObjects", 1, 0x80000000, created));
    for (size_t i = 1; i < defs.size(); ++i) {
      rows.push_back(CatalogueRow(msys, defs[i].tdefPage, 0x0F000001, defs[i].name, 1, 0, created));
    }
    return rows;
  };
  msys.rows = catalogueRows();

  for (TableDef& t : defs) {
    t.pages = PackRows(t.rows);
    t.longValuePages = PackRows(t.longValueRows);
  }

  // Usage-map rows, two per table, on the pages after the catalogue's definition.
  std::vector<Bytes> mapRows;
  for (size_t i = 0; i < defs.size(); ++i) {
    const TableDef& t = defs[i];
    if (t.pages.size() > 8 * (kMaxRowBytes - 5)) {
      error = "table " + Quote(i == 0 ? "MSysObjects" : tables[i - 1].name) + ": too many data pages";
      return false;
    }
    mapRows.push_back(UsageMap(0, t.pages.size()));
    mapRows.push_back(UsageMap(0, t.pages.size()));
  }
  const auto mapPages = PackRows(mapRows);

  uint64_t next = 3 + mapPages.size();
  msys.tdefPage = 2;
  for (size_t i = 1; i < defs.size(); ++i) {
    TableDef& t = defs[i];
    t.tdefPage = static_cast<uint32_t>(std::min<uint64_t>(next++, kMaxPages));
    t.firstDataPage = static_cast<uint32_t>(std::min<uint64_t>(next, kMaxPages));
    next += t.pages.size();
    t.firstLongValuePage = static_cast<uint32_t>(std::min<uint64_t>(next, kMaxPages));
    next += t.longValuePages.size();
  }
  msys.firstDataPage = static_cast<uint32_t>(std::min<uint64_t>(next, kMaxPages));
  next += msys.pages.size();
  if (next > kMaxPages) {
    error = "the database would take more than " + std::to_string(kMaxPages) + " pages";
    return false;
  }
  const auto pageCount = static_cast<uint32_t>(next);
  msys.rows = catalogueRows();
  for (size_t i = 1; i < defs.size(); ++i) FillLongValueLinks(defs[i]);

  for (size_t p = 0; p < mapPages.size(); ++p) {
    for (size_t k = 0; k < mapPages[p].size(); ++k) {
      const size_t idx = mapPages[p][k];
      TableDef& t = defs[idx / 2];
      const uint32_t ptr = ((3 + static_cast<uint32_t>(p)) << 8) | static_cast<uint32_t>(k);
      (idx % 2 == 0 ? t.usageRow : t.freeRow) = ptr;
      mapRows[idx] = UsageMap(t.pages.empty() ? 0 : t.firstDataPage, t.pages.size());
    }
  }

  Bytes& file = image;
  file.assign(static_cast<size_t>(pageCount) * kPageSize, 0);
  const auto page = [&](uint32_t n) { return file.data() + static_cast<size_t>(n) * kPageSize; };
  WriteHeader(page(0), created, pw);
  {
    // File-wide map: row 0 marks the pages past the end of the file, row 1 is empty.
    Bytes unused = UsageMap(0, 0);
    for (uint32_t n = pageCount; n < 8 * kMinMapBytes; ++n)
      unused[5 + n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    const Bytes empty = UsageMap(0, 0);
    WriteDataPage(page(1), 1, {&unused, &empty});
  }
  for (size_t p = 0; p < mapPages.size(); ++p) {
    std::vector<const Bytes*> rows;
    for (size_t idx : mapPages[p]) rows.push_back(&mapRows[idx]);
    WriteDataPage(page(3 + static_cast<uint32_t>(p)), 0, rows);
  }
  for (size_t i = 0; i < defs.size(); ++i) {
    const TableDef& t = defs[i];
    if (!WriteTdef(page(t.tdefPage), t, error)) {
      error = "table " + Quote(i == 0 ? "MSysObjects" : tables[i - 1].name) + ": " + error;
      image.clear();
      return false;
    }
    for (size_t p = 0; p < t.pages.size(); ++p) {
      std::vector<const Bytes*> rows;
      for (size_t r : t.pages[p]) rows.push_back(&t.rows[r]);
      WriteDataPage(page(t.firstDataPage + static_cast<uint32_t>(p)), t.tdefPage, rows);
    }
    for (size_t p = 0; p < t.longValuePages.size(); ++p) {
      std::vector<const Bytes*> rows;
      for (size_t r : t.longValuePages[p]) rows.push_back(&t.longValueRows[r]);
      WriteDataPage(page(t.firstLongValuePage + static_cast<uint32_t>(p)), kLvalOwner, rows);
    }
  }
  return true;
}

}  // namespace catalogue
