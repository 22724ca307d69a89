#include "category_tree.h"

namespace steelfolio {

size_t Utf8Length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::vector<CategoryGroup> BuildCategoryTree(const RecordTable& meta) {
  std::vector<CategoryGroup> groups;
  const int parentField = meta.FieldIndex("parent");
  const int nameField = meta.FieldIndex("name");
  if (parentField < 0 || nameField < 0) return groups;
  for (const auto& record : meta.records) {
    const FieldText& parent = record[static_cast<size_t>(parentField)];
    const FieldText& name = record[static_cast<size_t>(nameField)];
    // A null "parent" or "name" cannot be shown or looked up: the record is skipped.
    if (!parent || !name) continue;
    if (Utf8Length(*parent) == 1)
      groups.push_back({*name, {}});
    else if (!groups.empty())
      groups.back().categories.push_back(*name);
  }
  return groups;
}

}  // namespace steelfolio
