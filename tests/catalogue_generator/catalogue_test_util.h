// Loads the shipped catalogue sources once and finds cells by key and heading.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue_sources.h"

namespace catalogue_test {

inline const std::vector<catalogue::Table>& Shipped() {
  static const std::vector<catalogue::Table> tables = [] {
    std::vector<catalogue::Table> t;
    std::string error;
    EXPECT_TRUE(catalogue::LoadCatalogue(KV_SOURCE_DIR "/catalogue/data", t, error)) << error;
    return t;
  }();
  return tables;
}

inline const catalogue::Table* Find(const std::string& name) {
  for (const auto& t : Shipped())
    if (t.name == name) return &t;
  return nullptr;
}

// Text of field "k" (k >= 1) of a record; "" for null.
inline std::string Field(const catalogue::Table& t, size_t record, size_t k) {
  const auto& v = t.rows.at(record).at(k);
  return v ? *v : std::string();
}

// The cell in the row keyed `key` (field "1") under heading `heading` (first record);
// nullopt when there is no such row or heading, "" for a null cell.
inline std::optional<std::string> Cell(const std::string& table, const std::string& key,
                                       const std::string& heading) {
  const catalogue::Table* t = Find(table);
  if (!t || t->rows.empty()) return std::nullopt;
  size_t col = 0;
  for (size_t k = 1; k < t->columns.size(); ++k)
    if (Field(*t, 0, k) == heading) col = k;
  if (col == 0) return std::nullopt;
  for (size_t r = 1; r < t->rows.size(); ++r)
    if (Field(*t, r, 1) == key) return Field(*t, r, col);
  return std::nullopt;
}

}  // namespace catalogue_test
