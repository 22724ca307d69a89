/*
 * Finds a field by its exact name in the list of field names.
 */
#include "record_table.h"

namespace steelfolio {

int RecordTable::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace steelfolio
