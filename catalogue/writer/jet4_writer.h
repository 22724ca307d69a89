// Writes a Jet 4 (".mdb") database file from tables held in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {

enum class ColumnType { long_integer, text };

struct Column {
  std::string name;          // UTF-8
  ColumnType type = ColumnType::text;
  int textSize = 255;        // characters, for text columns (1..255)
};

struct Table {
  std::string name;          // UTF-8
  std::vector<Column> columns;
  // One entry per column; nullopt is a null field. Text is UTF-8; long integers as decimal text.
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
