// Writes a Jet 4 (".mdb") database file from tables held in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {

// Field types and the text that gives a value of each (nullopt is a null field everywhere).
enum class ColumnType {
  long_integer,  // 32-bit signed integer: decimal text, "-2147483648" .. "2147483647"
  text,          // up to textSize characters of UTF-8 (no NUL)
  memo,          // long text of any length (UTF-8, no NUL); short values stay in the record,
                 // longer ones go to a long-value page, the longest to a chain of such pages
  long_binary,   // OLE object: the bytes of the string as they are, stored like a memo
  boolean,       // "0" or "1"; the format has no null booleans, so null is stored as "0"
  byte,          // 0 .. 255
  integer,       // 16-bit signed integer
  single,        // 4-byte floating point: decimal text as from_chars reads it ("1.5", "-2e3")
  double_float,  // 8-byte floating point, the same text; infinities and NaN are refused
  currency,      // decimal text with at most 4 fraction digits ("-12.3456"), |v| < 922337203685477.5808
  date_time,     // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", years 100 .. 9999
  guid,          // "{01234567-89AB-CDEF-0123-456789ABCDEF}" (hex digits of either case)
  decimal,       // numeric(precision, scale): decimal text with at most scale fraction digits
                 // and precision digits in all
};

struct Column {
  std::string name;  // UTF-8
  ColumnType type = ColumnType::text;
  int textSize = 255;  // characters, for text columns (1..255)
  int precision = 18;  // digits, for decimal columns (1..28)
  int scale = 0;       // fraction digits, for decimal columns (0..precision)
};

struct Table {
  std::string name;  // UTF-8
  std::vector<Column> columns;
  // One entry per column; nullopt is a null field. Values are text as described for each type.
  std::vector<std::vector<std::optional<std::string>>> rows;
};

// Writes tables (in order) to path with the given database password (empty: none). The file is
// written beside path and renamed over it, so a failure never leaves a half-written database.
// Returns false and sets error (naming the table/field at fault) on bad input or I/O failure.
[[nodiscard]] bool WriteJet4Database(const std::string& path, const std::vector<Table>& tables,
                                     const std::string& password, std::string& error);

// Builds the same database in memory (whole pages) without touching any file.
[[nodiscard]] bool BuildJet4Database(const std::vector<Table>& tables, const std::string& password,
                                     std::vector<uint8_t>& image, std::string& error);

}  // namespace catalogue
