// Everything that touches libmdb lives in this file.
#include "mdb_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <mdbtools.h>

#include "kvplat/utf.h"
#include "long_value.h"

namespace kvplat::ado_internal {

struct MdbFile::Impl {
  std::vector<uint8_t> image;
  MdbHandle* mdb = nullptr;
  std::vector<std::unique_ptr<MdbCatalogEntry>> tables;  // the user tables, in catalogue order
  ~Impl();
};

namespace {

// libmdb prints its warnings with stdio (to stderr, a few to stdout). While it works for the
// layer both streams point at a sink of ours instead, which keeps the text for the layer's own
// error; so the host's console never sees them. glibc lets a program reassign the standard
// streams; the sink is never closed, so a stream pointer read by another thread stays valid.
class QuietLibmdb {
 public:
  QuietLibmdb() : lock_(Mutex()) {
    err_ = stderr;
    out_ = stdout;
    if (Depth()++ > 0) return;  // a section inside another (closing a file that failed to open)
    std::fflush(stdout);
    std::fflush(stderr);
    {
      std::lock_guard<std::mutex> text(TextMutex());
      Text().clear();
    }
    stderr = Sink();
    stdout = Sink();
  }
  ~QuietLibmdb() {
    --Depth();
    stderr = err_;
    stdout = out_;
  }
  QuietLibmdb(const QuietLibmdb&) = delete;
  QuietLibmdb& operator=(const QuietLibmdb&) = delete;

  // The first line libmdb wrote since the section began ("" if none).
  static std::string FirstLine() {
    std::lock_guard<std::mutex> text(TextMutex());
    const std::string& t = Text();
    const size_t start = t.find_first_not_of(" \n");
    if (start == std::string::npos) return {};
    return t.substr(start, t.find('\n', start) - start);
  }

 private:
  static std::recursive_mutex& Mutex() {
    static std::recursive_mutex m;
    return m;
  }
  static int& Depth() {
    static int depth = 0;  // guarded by Mutex()
    return depth;
  }
  static std::mutex& TextMutex() {
    static std::mutex m;
    return m;
  }
  static std::string& Text() {
    static std::string t;
    return t;
  }
  static FILE* Sink() {
    static FILE* const sink = [] {
      cookie_io_functions_t io{};
      io.write = [](void*, const char* buf, size_t n) -> ssize_t {
        std::lock_guard<std::mutex> text(TextMutex());
        std::string& t = Text();
        if (t.size() < 4096) t.append(buf, std::min(n, 4096 - t.size()));
        return static_cast<ssize_t>(n);
      };
      FILE* f = fopencookie(nullptr, "w", io);
      if (f) setvbuf(f, nullptr, _IONBF, 0);
      return f;
    }();
    // Without a sink (out of memory at the first call) the messages go where they went before.
    return sink ? sink : stderr;
  }

  std::lock_guard<std::recursive_mutex> lock_;
  FILE* err_ = nullptr;
  FILE* out_ = nullptr;
};

// why, followed by what libmdb said about it, if anything.
std::string WithLibmdbMessage(std::string why) {
  const std::string said = QuietLibmdb::FirstLine();
  if (!said.empty()) why += " (libmdb: " + said + ")";
  return why;
}

constexpr int kOffsetMask = 0x1FFF;
constexpr int kDeletedFlag = 0x4000;

ColumnKind KindOf(int mdbType) {
  switch (mdbType) {
    case MDB_BOOL: return ColumnKind::boolean;
    case MDB_BYTE: return ColumnKind::byte;
    case MDB_INT: return ColumnKind::int16;
    case MDB_LONGINT: return ColumnKind::int32;
    case MDB_MONEY: return ColumnKind::money;
    case MDB_FLOAT: return ColumnKind::single;
    case MDB_DOUBLE: return ColumnKind::dbl;
    case MDB_DATETIME: return ColumnKind::date;
    case MDB_BINARY: return ColumnKind::binary;
    case MDB_TEXT: return ColumnKind::text;
    case MDB_OLE: return ColumnKind::ole;
    case MDB_MEMO: return ColumnKind::memo;
    case MDB_REPID: return ColumnKind::guid;
    case MDB_NUMERIC: return ColumnKind::numeric;
    case MDB_COMPLEX: return ColumnKind::int32;  // attachment id
    default: return ColumnKind::other;
  }
}

bool SameNameIgnoringCase(const char* a, const std::string& b) {
  if (b == a) return true;
  if (!g_utf8_validate(a, -1, nullptr) || !g_utf8_validate(b.c_str(), -1, nullptr)) return false;
  gchar* fa = g_utf8_casefold(a, -1);
  gchar* fb = g_utf8_casefold(b.c_str(), -1);
  const bool same = std::strcmp(fa, fb) == 0;
  g_free(fa);
  g_free(fb);
  return same;
}

// Takes over a string libmdb allocated.
void TakeText(char* text, std::string& out) {
  if (text) {
    out.assign(text);
    g_free(text);
  } else {
    out.clear();
  }
}

int64_t LeInt(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | p[k];
  if (bytes < 8 && (v >> (8 * bytes - 1)) & 1) v |= ~uint64_t(0) << (8 * bytes);  // sign-extend
  return static_cast<int64_t>(v);
}

// Text of Jet 4 and ACE files: UTF-16LE, or, after the marker FF FE, the compressed form in
// which single bytes stand for U+0000..U+00FF and a zero byte switches between single bytes
// and UTF-16LE units. Decoded here to UTF-8 (pairs of surrogates joined, a lone one becomes
// U+FFFD).
void DecodeUnicodeText(const unsigned char* p, size_t n, std::string& out) {
  // Every value put here is a character: lone surrogates are replaced before.
  auto AppendUtf8 = [](std::string& s, uint32_t c) { (void)kvplat::AppendUtf8(s, c); };
  out.clear();
  size_t k = 0;
  bool compressed = n >= 2 && p[0] == 0xFF && p[1] == 0xFE;
  if (compressed) k = 2;
  bool single = compressed;
  uint32_t high = 0;  // a pending high surrogate
  auto emit = [&](uint32_t u) {
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (high) AppendUtf8(out, 0xFFFD);
      high = u;
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
      AppendUtf8(out, high ? 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00) : 0xFFFD);
      high = 0;
      return;
    }
    if (high) AppendUtf8(out, 0xFFFD);
    high = 0;
    AppendUtf8(out, u);
  };
  while (k < n) {
    if (compressed && p[k] == 0) {
      single = !single;
      ++k;
    } else if (single) {
      emit(p[k++]);
    } else if (k + 1 < n) {
      emit(static_cast<uint32_t>(p[k] | p[k + 1] << 8));
      k += 2;
    } else {
      break;  // an odd byte at the end
    }
  }
  if (high) AppendUtf8(out, 0xFFFD);
}

// Precision and scale of a column as ADO reports them: the type's own for the numbers that have
// them, the stored ones for numeric columns, 0 otherwise. (Bytes 11 and 12 of a descriptor hold
// the sort order 0x0409 for every other type, which libmdb also takes for a precision.)
void SetPrecision(const MdbColumn& col, ColumnInfo& info) {
  switch (col.col_type) {
    case MDB_BYTE: info.precision = 3; break;
    case MDB_INT: info.precision = 5; break;
    case MDB_LONGINT:
    case MDB_COMPLEX: info.precision = 10; break;
    case MDB_FLOAT: info.precision = 7; break;
    case MDB_DOUBLE: info.precision = 15; break;
    case MDB_MONEY:
      info.precision = 19;
      info.scale = 4;
      break;
    case MDB_NUMERIC:
      // libmdb 1.0 keeps a numeric column's precision in col_scale and its scale in col_prec.
      info.precision = col.col_scale;
      info.scale = col.col_prec;
      break;
    default: break;
  }
}

// "{01234567-89AB-CDEF-0123-456789ABCDEF}": the first three groups are stored little-endian.
std::string FormatGuid(const unsigned char* p) {
  static const int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  static const char kHex[] = "0123456789ABCDEF";
  std::string s = "{";
  for (int k = 0; k < 16; ++k) {
    if (k == 4 || k == 6 || k == 8 || k == 10) s += '-';
    s += kHex[p[kOrder[k]] >> 4];
    s += kHex[p[kOrder[k]] & 0xF];
  }
  return s + "}";
}

// A numeric value: a sign byte (0x80 negative), then the 128-bit magnitude as four little-endian
// words, the highest first; as decimal text with scale fraction digits. False when it does not
// fit a DECIMAL (96 bits, scale up to 28).
bool DecodeNumeric(const unsigned char* p, int scale, std::string& out) {
  if (scale < 0 || scale > 28) return false;
  unsigned __int128 v = 0;
  for (int w = 0; w < 4; ++w) {
    const unsigned char* q = p + 1 + 4 * w;
    v = v << 32 | (uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24);
  }
  if (v >> 96) return false;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v);
  if (digits.size() <= static_cast<size_t>(scale))
    digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
  if (scale > 0) digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
  out = (p[0] & 0x80) && digits.find_first_not_of("0.") != std::string::npos ? "-" + digits : digits;
  return true;
}

// Long-value pages come through libmdb, which also decodes the pages of an encoded Jet file.
class LibmdbPages : public PageSource {
 public:
  LibmdbPages(MdbHandle* mdb, size_t fileSize) : mdb_(mdb) {
    pageSize = mdb->fmt->pg_size;
    rowCountOffset = static_cast<size_t>(mdb->fmt->row_count_offset);
    pageCount = static_cast<uint32_t>(std::min<size_t>(fileSize / pageSize, UINT32_MAX));
  }
  const uint8_t* Page(uint32_t n) override {
    if (n >= pageCount || mdb_read_alt_pg(mdb_, n) != static_cast<ssize_t>(pageSize)) return nullptr;
    return mdb_->alt_pg_buf;
  }

 private:
  MdbHandle* mdb_;
};

class TableReader {
 public:
  // longValues false leaves memo and OLE fields null (the catalogue needs none of them).
  TableReader(MdbHandle* mdb, MdbTableDef* table, size_t fileSize, bool longValues = true)
      : mdb_(mdb), table_(table), pages_(mdb, fileSize), longValues_(longValues) {}

  bool Columns(std::vector<ColumnInfo>& out) {
    if (!mdb_read_columns(table_) || !table_->columns) {
      error_ = "the columns of the table cannot be read";
      return false;
    }
    const unsigned n = table_->columns->len;
    if (n == 0 || n > MDB_MAX_COLS || n != table_->num_cols) {
      error_ = "the table declares " + std::to_string(table_->num_cols) + " columns and describes " +
               std::to_string(n);
      return false;
    }
    for (unsigned k = 0; k < n; ++k) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, k));
      ColumnInfo info;
      info.name.assign(col->name, strnlen(col->name, sizeof col->name));
      info.kind = KindOf(col->col_type);
      info.size = col->col_size;
      SetPrecision(*col, info);
      out.push_back(std::move(info));
    }
    fields_.resize(MDB_MAX_COLS);
    cells_.resize(n);
    return true;
  }

  // Reads every row into sink; false when the map of pages or a value is damaged (error() says how).
  bool Rows(RowSink& sink) {
    const int pgSize = static_cast<int>(mdb_->fmt->pg_size);
    const int countAt = mdb_->fmt->row_count_offset;
    if (!PageMapHolds()) return false;
    mdb_rewind_table(table_);
    // The usage map lists the pages; a page that is listed twice would loop for ever.
    for (unsigned pages = 0; mdb_read_next_dpg(table_) > 0; ++pages) {
      if (pages > 1u << 20) break;
      const int rows = mdb_get_int16(mdb_->pg_buf, countAt);
      if (rows <= 0 || countAt + 2 + 2 * rows > pgSize) continue;
      for (int r = 0; r < rows; ++r) {
        int start = 0;
        size_t len = 0;
        if (mdb_find_row(mdb_, r, &start, &len) != 0) continue;
        if (start & kDeletedFlag) continue;
        start &= kOffsetMask;
        if (start < countAt + 2 + 2 * rows || len < 2 || static_cast<size_t>(start) + len > size_t(pgSize))
          continue;
        switch (ReadRow(start, len, pgSize)) {
          case RowStatus::ok: sink.Row(cells_); break;
          case RowStatus::skipped: break;
          case RowStatus::damaged: return false;
        }
      }
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  enum class RowStatus { ok, skipped, damaged };

  // Whether the table's map of data pages can be walked to every row; false (error_ says why)
  // when the map is damaged. libmdb checks none of this as it walks: a missing or short map it
  // reads past its end, a map of unknown kind or with an unreadable map page it replaces by a scan
  // of the whole file for pages that name the table, and at a page outside the file it ends
  // quietly. Each would read a damaged table as fewer rows, or as none, without a word. A table
  // Access or our writer made empty has a whole map of the inline kind that lists no page, and
  // states no rows.
  bool PageMapHolds() {
    const auto* map = static_cast<const unsigned char*>(table_->usage_map);
    const int size = map ? table_->map_sz : 0;
    constexpr int kHeader = 5;  // the kind, then the bitmap's first page or the first map page
    if (size == 0) return Damaged("the table's map of pages is missing");
    if (size < kHeader)
      return Damaged("the table's map of pages is cut short (" + std::to_string(size) + " bytes)");
    if (map[0] != 0 && map[0] != 1)
      return Damaged("the table's map of pages is of an unknown kind (" + std::to_string(map[0]) + ")");
    // The walk below is the one the rows take: page numbers only grow, and 0 ends the list.
    uint32_t listed = 0;
    for (guint32 from = 0;;) {
      const gint32 next = mdb_map_find_next(mdb_, table_->usage_map, table_->map_sz, from);
      if (next == 0) break;
      if (next < 0 || static_cast<guint32>(next) <= from)
        return Damaged("the table's map of pages cannot be read");
      if (static_cast<uint32_t>(next) >= pages_.pageCount)
        return Damaged("the table's map lists page " + std::to_string(next) +
                       ", which lies outside the file");
      from = static_cast<guint32>(next);
      ++listed;
    }
    if (listed == 0 && table_->num_rows > 0)
      return Damaged("the table's map lists no page, although the table holds " +
                     std::to_string(table_->num_rows) + " rows");
    return true;
  }

  bool Damaged(std::string why) {
    error_ = std::move(why);
    return false;
  }

  RowStatus ReadRow(int start, size_t len, int pgSize) {
    const int n = mdb_crack_row(table_, start, len, fields_.data());
    if (n < 0 || static_cast<unsigned>(n) < table_->num_cols) return RowStatus::skipped;
    for (auto& c : cells_) c.type = CellType::null;
    for (unsigned k = 0; k < table_->num_cols; ++k) {
      const MdbField& f = fields_[k];
      if (f.colnum < 0 || static_cast<unsigned>(f.colnum) >= table_->num_cols) return RowStatus::skipped;
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, f.colnum));
      Cell& cell = cells_[f.colnum];
      // A boolean lives in the null mask alone: a set bit is true.
      if (col->col_type == MDB_BOOL) {
        cell.type = CellType::boolean;
        cell.i = f.is_null ? 0 : 1;
        continue;
      }
      if (f.is_null) continue;
      if (f.start < 0 || f.siz < 0 || f.start + f.siz > pgSize) continue;  // outside the page
      if (!Decode(*col, f, cell)) {
        error_ = "column " + std::string(col->name) + ": " + error_;
        return RowStatus::damaged;
      }
    }
    return RowStatus::ok;
  }

  // Text of a memo: Jet 4 and ACE store it as other text; Jet 3 in the file's code page, which
  // libmdb converts.
  void MemoText(const std::string& raw, std::string& out) {
    if (mdb_->f->jet_version != MDB_VER_JET3) {
      DecodeUnicodeText(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), out);
      return;
    }
    out.assign(4 * raw.size() + 1, '\0');
    const int n = mdb_unicode2ascii(mdb_, raw.data(), raw.size(), out.data(), out.size());
    out.resize(n > 0 ? std::min(static_cast<size_t>(n), out.size()) : 0);
  }

  // False when the value is damaged (error_ says how).
  bool Decode(MdbColumn& col, const MdbField& f, Cell& cell) {
    const unsigned char* p = mdb_->pg_buf + f.start;
    auto fixed = [&](CellType t, int bytes) {
      if (f.siz < bytes) return;
      cell.type = t;
      cell.i = LeInt(p, bytes);
    };
    switch (col.col_type) {
      case MDB_BYTE:
        fixed(CellType::byte, 1);
        cell.i &= 0xFF;
        break;
      case MDB_INT: fixed(CellType::int16, 2); break;
      case MDB_LONGINT:
      case MDB_COMPLEX: fixed(CellType::int32, 4); break;
      case MDB_MONEY: fixed(CellType::money, 8); break;
      case MDB_FLOAT:
        if (f.siz >= 4) {
          float v;
          std::memcpy(&v, p, 4);
          cell.type = CellType::single;
          cell.d = v;
        }
        break;
      case MDB_DOUBLE:
      case MDB_DATETIME:
        if (f.siz >= 8) {
          std::memcpy(&cell.d, p, 8);
          cell.type = col.col_type == MDB_DOUBLE ? CellType::dbl : CellType::date;
        }
        break;
      case MDB_TEXT:
        cell.type = CellType::text;
        if (f.siz == 0) {
          cell.s.clear();  // empty, not null: the mask said there is a value
        } else if (mdb_->f->jet_version != MDB_VER_JET3) {
          DecodeUnicodeText(p, static_cast<size_t>(f.siz), cell.s);
        } else {
          TakeText(mdb_col_to_string(mdb_, mdb_->pg_buf, f.start, col.col_type, f.siz), cell.s);
        }
        break;
      case MDB_MEMO:
      case MDB_OLE: {
        if (!longValues_) break;
        // The value is read while the record's page stays in libmdb's page buffer: the pages of
        // the value go through its second buffer.
        if (!ReadLongValue(p, static_cast<size_t>(f.siz), pages_, raw_, error_)) return false;
        if (col.col_type == MDB_OLE) {
          cell.type = CellType::binary;
          cell.s.swap(raw_);
        } else {
          cell.type = CellType::text;
          MemoText(raw_, cell.s);
        }
        break;
      }
      case MDB_NUMERIC:
        if (f.siz < 17 || !DecodeNumeric(p, col.col_prec, cell.s)) {
          error_ = "a numeric value does not fit a decimal (96 bits, at most 28 decimals)";
          return false;
        }
        cell.type = CellType::decimal;
        break;
      case MDB_REPID:
        if (f.siz >= 16) {
          cell.type = CellType::guid;
          cell.s = FormatGuid(p);
        }
        break;
      case MDB_BINARY:
        cell.type = CellType::binary;
        cell.s.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(f.siz));
        break;
      default: break;  // unknown types read as null
    }
    return true;
  }

  MdbHandle* mdb_;
  MdbTableDef* table_;
  LibmdbPages pages_;
  bool longValues_;
  std::vector<MdbField> fields_;
  std::vector<Cell> cells_;
  std::string raw_;
  std::string error_;
};

// Collects the user tables from the rows of the catalogue table.
class CatalogueSink : public RowSink {
 public:
  CatalogueSink(MdbHandle* mdb, std::vector<std::unique_ptr<MdbCatalogEntry>>& out) : mdb_(mdb), out_(out) {}
  void Columns(const std::vector<ColumnInfo>& columns) override {
    for (size_t k = 0; k < columns.size(); ++k) {
      const std::string& n = columns[k].name;
      if (n == "Id") id_ = static_cast<int>(k);
      if (n == "Name") name_ = static_cast<int>(k);
      if (n == "Type") type_ = static_cast<int>(k);
      if (n == "Flags") flags_ = static_cast<int>(k);
    }
  }
  void Row(const std::vector<Cell>& cells) override {
    ++rows_;
    if (id_ < 0 || name_ < 0 || type_ < 0) return;
    const Cell& id = cells[id_];
    const Cell& name = cells[name_];
    const Cell& type = cells[type_];
    if (id.type != CellType::int32 || name.type != CellType::text || type.type != CellType::int16) return;
    const int64_t flags = flags_ >= 0 && cells[flags_].type == CellType::int32 ? cells[flags_].i : 0;
    // Local tables only; system tables carry flag 0x80000000 or 0x2.
    if ((type.i & 0x7F) != MDB_TABLE || (flags & 0x80000002) != 0 || name.s.empty()) return;
    auto e = std::make_unique<MdbCatalogEntry>();
    std::memset(e.get(), 0, sizeof *e);
    e->mdb = mdb_;
    e->object_type = MDB_TABLE;
    e->table_pg = static_cast<unsigned long>(id.i & 0x00FFFFFF);
    e->flags = static_cast<int>(flags);
    std::memcpy(e->object_name, name.s.data(), std::min(name.s.size(), sizeof e->object_name - 1));
    out_.push_back(std::move(e));
  }
  // Rows read, of any kind of object.
  size_t rows() const { return rows_; }

 private:
  MdbHandle* mdb_;
  std::vector<std::unique_ptr<MdbCatalogEntry>>& out_;
  int id_ = -1, name_ = -1, type_ = -1, flags_ = -1;
  size_t rows_ = 0;
};

// Reads the catalogue table at page 2 with the same checked row reader as any table.
// libmdb's own catalogue reader also decodes every object's property blob, and a damaged
// blob makes it loop and allocate without end; the properties are not needed here.
// A catalogue lists at least itself: one that yields no row at all was not read, whatever
// libmdb said, and the file is refused rather than shown as a database without tables.
// False when it can not be read; why then says what failed.
bool ReadCatalogue(MdbHandle* mdb, size_t fileSize, std::vector<std::unique_ptr<MdbCatalogEntry>>& out,
                   std::string& why) {
  MdbCatalogEntry entry;
  std::memset(&entry, 0, sizeof entry);
  entry.mdb = mdb;
  entry.object_type = MDB_TABLE;
  entry.table_pg = 2;
  std::strcpy(entry.object_name, "MSysObjects");
  MdbTableDef* table = mdb_read_table(&entry);
  if (!table) {
    why = "its definition cannot be read";
    return false;
  }
  bool ok = false;
  TableReader reader(mdb, table, fileSize, false);
  std::vector<ColumnInfo> columns;
  if (reader.Columns(columns)) {
    CatalogueSink sink(mdb, out);
    sink.Columns(columns);
    ok = reader.Rows(sink);
    if (ok && sink.rows() == 0) {
      why = "it has no rows";
      ok = false;
    }
  }
  if (!ok && why.empty()) why = reader.error();
  mdb_free_tabledef(table);
  return ok;
}

}  // namespace

MdbFile::Impl::~Impl() {
  if (mdb) {
    QuietLibmdb quiet;
    mdb_close(mdb);
  }
}

MdbFile::MdbFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MdbFile::~MdbFile() = default;

std::unique_ptr<MdbFile> MdbFile::Open(std::vector<uint8_t> image, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->image = std::move(image);
  // libmdb reads page 0 and then the catalogue table at page 2.
  const size_t minSize = 3 * 2048;
  if (impl->image.size() < minSize) {
    error = "the file is too short to be a database";
    return nullptr;
  }
  QuietLibmdb quiet;
  impl->mdb = mdb_open_buffer(impl->image.data(), impl->image.size(), MDB_NOFLAGS);
  if (!impl->mdb) {
    error = WithLibmdbMessage("the file is not a database libmdb can read");
    return nullptr;
  }
  if (impl->image.size() < 3 * static_cast<size_t>(impl->mdb->fmt->pg_size)) {
    error = "the file is too short to be a database";
    return nullptr;
  }
  std::string why;
  if (!ReadCatalogue(impl->mdb, impl->image.size(), impl->tables, why)) {
    error = WithLibmdbMessage("the file is damaged, its catalogue cannot be read: " + why);
    return nullptr;
  }
  return std::unique_ptr<MdbFile>(new MdbFile(std::move(impl)));
}

std::vector<std::string> MdbFile::TableNames() const {
  std::vector<std::string> names;
  for (const auto& e : impl_->tables) names.emplace_back(e->object_name);
  return names;
}

MdbFile::ReadStatus MdbFile::ReadTable(const std::string& nameUtf8, RowSink& sink, std::string& error) const {
  MdbCatalogEntry* found = nullptr;
  for (const auto& e : impl_->tables) {
    if (SameNameIgnoringCase(e->object_name, nameUtf8)) {
      found = e.get();
      break;
    }
  }
  if (!found) return ReadStatus::no_table;
  QuietLibmdb quiet;
  MdbTableDef* table = mdb_read_table(found);
  if (!table) {
    error = WithLibmdbMessage("the definition of the table cannot be read");
    return ReadStatus::damaged;
  }
  TableReader reader(impl_->mdb, table, impl_->image.size());
  std::vector<ColumnInfo> columns;
  ReadStatus status = ReadStatus::damaged;
  if (reader.Columns(columns)) {
    sink.Columns(columns);
    // The count is stored apart from the rows and may be damaged: it is believed up to a cell
    // per byte of the file (a row takes at least 4 bytes of a page; only rows of nulls and
    // booleans take less than a byte a field, and those tables merely grow as they are read).
    const size_t rowsAtMost = impl_->image.size() / std::max<size_t>(4, columns.size());
    sink.ExpectRows(std::min<size_t>(table->num_rows, rowsAtMost));
    if (reader.Rows(sink)) status = ReadStatus::ok;
  }
  if (status != ReadStatus::ok) error = WithLibmdbMessage(reader.error());
  mdb_free_tabledef(table);
  return status;
}

}  // namespace kvplat::ado_internal
