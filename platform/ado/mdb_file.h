// The one seam over libmdb: opens a database image and reads whole tables as typed cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvplat::ado_internal {

enum class CellType : uint8_t {
  null,
  text,
  byte,
  int16,
  int32,
  money,
  single,
  dbl,
  date,
  boolean,
  decimal,
  binary,
  guid
};

// One field value. text, decimal (as "-123.45") and guid use s (UTF-8); binary (also OLE objects)
// keeps raw bytes in s;
// byte, int16, int32, boolean and money (units of 1/10000) use i; single, dbl and date use d.
struct Cell {
  CellType type = CellType::null;
  int64_t i = 0;
  double d = 0;
  std::string s;
};

enum class ColumnKind : uint8_t {
  boolean,
  byte,
  int16,
  int32,
  money,
  single,
  dbl,
  date,
  binary,
  text,
  ole,
  memo,
  guid,
  numeric,
  other
};

struct ColumnInfo {
  std::string name;  // UTF-8
  ColumnKind kind = ColumnKind::other;
  int size = 0;       // defined size in bytes (text: 2 per character in Jet 4 / ACE)
  int precision = 0;  // as ADO reports them: the type's own, or a numeric column's stored ones
  int scale = 0;
};

// Receives a table: first its columns, then each row (cells in column order).
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Columns(const std::vector<ColumnInfo>& columns) = 0;
  // How many rows the table says it has (bounded by what the file could hold), before the first
  // row; a sink may reserve room for them. Only a hint: the rows that come may be fewer or more.
  virtual void ExpectRows(size_t /*rows*/) {}
  virtual void Row(const std::vector<Cell>& cells) = 0;
};

class MdbFile {
 public:
  // Opens a database image held in memory (the object keeps the bytes). Null when libmdb
  // does not accept it or the system catalogue can not be read whole (its map of pages is damaged
  // in a way ReadTable fails on, or it yields no row at all); error then says why.
  static std::unique_ptr<MdbFile> Open(std::vector<uint8_t> image, std::string& error);
  ~MdbFile();
  MdbFile(const MdbFile&) = delete;
  MdbFile& operator=(const MdbFile&) = delete;

  // Names of the user tables (UTF-8), in catalogue order.
  std::vector<std::string> TableNames() const;

  enum class ReadStatus { ok, no_table, damaged };
  // Reads every row of the user table named name (ignoring case) into sink. Rows that are not
  // laid out within their page are skipped; a damaged table definition, a damaged map of the
  // table's data pages (missing, cut short, of an unknown kind, listing a page outside the file,
  // or listing none although the table states rows), or a damaged value (a long value whose
  // references do not hold, a numeric that does not fit a decimal) fails, and error then says
  // what is damaged. A table made without rows reads as none.
  ReadStatus ReadTable(const std::string& nameUtf8, RowSink& sink, std::string& error) const;

 private:
  struct Impl;
  explicit MdbFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvplat::ado_internal
