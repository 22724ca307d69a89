#include "category_tree.h"

namespace steelfolio {
namespace {

std::string FoldAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::vector<CategoryGroup> FilterCategories(const std::vector<CategoryGroup>& groups,
                                            const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return groups;
  const std::string wanted = FoldAscii(text.substr(first, text.find_last_not_of(" \t") - first + 1));
  auto matches = [&](const std::string& label) { return FoldAscii(label).find(wanted) != std::string::npos; };
  std::vector<CategoryGroup> out;
  for (const auto& group : groups) {
    if (matches(group.label)) {
      out.push_back(group);
      continue;
    }
    CategoryGroup kept{group.label, {}};
    for (const auto& category : group.categories)
      if (matches(category)) kept.categories.push_back(category);
    if (!kept.categories.empty()) out.push_back(std::move(kept));
  }
  return out;
}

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
