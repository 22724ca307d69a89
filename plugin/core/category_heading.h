// The line above the grid: the selected category with its standard and unit, the hint on the
// first screen, or what could not be read.
#pragma once

#include <optional>
#include <string>

#include "record_table.h"

namespace steelfolio {

// Where a category's figures come from, from the catalogue's provenance table.
struct Provenance {
  std::string standard;  // standard and edition, e.g. "GB/T 706-2016"
  std::string unit;      // unit of the looked-up value, e.g. "kg/m"
  std::string formula;
  std::string rounding;
  std::string confidence;
};

// The provenance table's name; it is not listed in the metadata table, so the tree never shows it.
extern const char kProvenanceTable[];

// The row of the provenance table (fields "category", "standard", "unit", "formula",
// "rounding", "confidence") for category, compared exactly; nullopt when the table has no
// "category" field or no such row. Missing or null fields give empty texts.
std::optional<Provenance> FindProvenance(const RecordTable& table, const std::string& category);

struct HeadingText {
  enum Kind { hint, category, error } kind = hint;
  std::string text;
};

// "热轧扁钢　GB/T 702-2017　单位：kg/m"; only the name when there is no provenance, and only
// the parts that are filled.
HeadingText CategoryHeading(const std::string& category, const std::optional<Provenance>& provenance);
// The first screen, before any category is chosen.
HeadingText FirstScreenHint();
// A category whose table could not be read.
HeadingText TableUnreadable(const std::string& category);
// A catalogue whose category list (the metadata table) could not be read.
HeadingText CategoryListUnreadable(const std::string& metaTable);

}  // namespace steelfolio
