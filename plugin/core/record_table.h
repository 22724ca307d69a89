// The rows of one query as plain texts, and the seam through which the viewer reads the database.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace steelfolio {

// A field value as text (UTF-8); nullopt for a null (or empty) value. An empty text is "".
using FieldText = std::optional<std::string>;

// Every record of "SELECT * FROM name", in the order the database returned them.
struct RecordTable {
  std::vector<std::string> fields;              // field names, in field order
  std::vector<std::vector<FieldText>> records;  // one value per field

  // Index of the field with exactly this name, or -1.
  int FieldIndex(std::string_view name) const;
};

// What the viewer needs of the database: whether it is connected, and whole tables by name.
class CatalogueSource {
 public:
  virtual ~CatalogueSource() = default;
  virtual bool Connected() const = 0;
  // Runs "SELECT * FROM <table>" and reads it to the end into out. False (out untouched) when
  // the query gives no recordset: no connection, unknown table.
  [[nodiscard]] virtual bool Query(const std::string& table, RecordTable& out) = 0;
};

}  // namespace steelfolio
