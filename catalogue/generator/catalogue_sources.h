// Reads the catalogue's readable sources and turns them into the database's tables.
#pragma once

#include <string>
#include <vector>

#include "jet4_writer.h"

namespace catalogue {

// Loads every source under sourceDir and returns the metadata table, the category tables (each
// with its long-integer ID field and text fields "1".."n", first record: headings) and last the
// provenance table "出处" (ID, category, standard, unit, formula, rounding, confidence; one row
// per category, not listed in the metadata table).
// Returns false with error naming the file and line on malformed input.
[[nodiscard]] bool LoadCatalogue(const std::string& sourceDir, std::vector<Table>& tables,
                                 std::string& error);

}  // namespace catalogue
