#include "category_heading.h"

namespace steelfolio {

const char kProvenanceTable[] = "出处";

std::optional<Provenance> FindProvenance(const RecordTable& table, const std::string& category) {
  const int key = table.FieldIndex("category");
  if (key < 0) return std::nullopt;
  auto text = [&](const std::vector<FieldText>& record, const char* field) -> std::string {
    const int i = table.FieldIndex(field);
    if (i < 0 || static_cast<size_t>(i) >= record.size() || !record[static_cast<size_t>(i)]) return {};
    return *record[static_cast<size_t>(i)];
  };
  for (const auto& record : table.records) {
    if (static_cast<size_t>(key) >= record.size() || record[static_cast<size_t>(key)] != category) continue;
    return Provenance{text(record, "standard"), text(record, "unit"), text(record, "formula"),
                      text(record, "rounding"), text(record, "confidence")};
  }
  return std::nullopt;
}

HeadingText CategoryHeading(const std::string& category, const std::optional<Provenance>& provenance) {
  std::string text = category;
  if (provenance) {
    if (!provenance->standard.empty()) text += "\u3000" + provenance->standard;
    if (!provenance->unit.empty()) text += "\u3000单位：" + provenance->unit;
  }
  return {HeadingText::category, text};
}

HeadingText FirstScreenHint() {
  return {HeadingText::hint,
          "在左侧选择一个类别查看它的规格表；在下方查询表中选择规格和厚度，即可查到重量。"};
}

HeadingText TableUnreadable(const std::string& category) {
  return {HeadingText::error, "无法读取类别“" + category + "”的数据表。"};
}

HeadingText CategoryListUnreadable(const std::string& metaTable) {
  return {HeadingText::error, "无法读取目录数据库的类别表“" + metaTable + "”，类别列表为空。"};
}

}  // namespace steelfolio
