// Reads the catalogue's readable sources and turns them into the database's tables.
#pragma once

#include <string>
#include <vector>

#include "jet4_writer.h"

namespace catalogue {

// Loads every source under sourceDir and returns the metadata table followed by the category
// tables, each with its long-integer ID field and text fields "1".."n" (first record: headings).
// Returns false with error naming the file and line on malformed input.
[[nodiscard]] bool LoadCatalogue(const std::string& sourceDir, std::vector<Table>& tables,
                                 std::string& error);

}  // namespace catalogue
