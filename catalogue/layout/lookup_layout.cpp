// The lookup-panel layout of each category.
#include "lookup_layout.h"

#include <algorithm>
#include <array>

namespace catalogue {
namespace {

// One category's exact name paired with its panel layout.
struct Entry {
  std::string_view category;
  LookupLayout layout;
};

// Shared by the categories whose panels differ only in these labels.
constexpr LookupLayout kAngleAndFlat{LookupShape::matrix, false, kThickness, kWeightPerMetre};
constexpr LookupLayout kPipe{LookupShape::matrix, false, kWallThickness, kPipeWeight};
// A rows panel has no thickness row, so its thickness label stays empty.
constexpr LookupLayout kRows{LookupShape::rows, false, {}, kPipeWeight};

// The declared length 25 matches the entries listed; a larger one would add entries with an empty
// name and the plain layout.
constexpr std::array<Entry, 25> kLayouts = {{
    {"热轧扁钢", kAngleAndFlat},
    {"冷拉扁钢", kAngleAndFlat},
    {"热轧等边角钢", kAngleAndFlat},
    {"热轧不等边角钢", kAngleAndFlat},
    {"低合金等边角钢", kAngleAndFlat},
    {"不锈钢0Cr17系列等边角钢", kAngleAndFlat},
    {"不锈钢1Cr17系列等边角钢", kAngleAndFlat},
    {"不锈钢1Cr18系列等边角钢", kAngleAndFlat},
    {"热轧等边角钢（面积）", {LookupShape::matrix, true, kThickness, kArea}},
    {"钢板网", {LookupShape::matrix, false, kThickness, kWeightPerSquareMetre}},
    {"直缝电焊钢管", kPipe},
    {"热轧无缝钢管", kPipe},
    {"冷拔无缝钢管", kPipe},
    {"冷拔方形无缝钢管", kPipe},
    {"热轧方形钢管", kPipe},
    {"热轧矩形钢管", kPipe},
    {"椭圆形无缝钢管", kPipe},
    {"平椭圆形无缝钢管", kPipe},
    {"正六角形无缝钢管", kPipe},
    {"不等边六角形无缝钢管", kPipe},
    {"螺旋埋弧焊接钢管", kPipe},
    {"普通焊接钢管", kRows},
    {"加厚焊接钢管", kRows},
    {"镀锌钢管", kRows},
    {"预应力砼用轧痕钢丝", kRows},
}};

// Headings a matrix table may place between its key column and its thickness columns.
constexpr std::array<std::string_view, 9> kDimensionHeadings = {"短节距(mm)",   "长节距(mm)", "长边外径(mm)",
                                                                "短边外径(mm)", "边宽(mm)",   "长轴外径(mm)",
                                                                "短轴外径(mm)", "长边宽(mm)", "短边宽(mm)"};

}  // namespace

// Linear search on the exact bytes of the name; a category not listed gets the default, plain
// layout.
LookupLayout LookupLayoutOf(std::string_view category) {
  for (const Entry& e : kLayouts)
    if (e.category == category) return e.layout;
  return {};
}

// Exact match only, so a heading that differs in spacing or punctuation is not taken as a
// dimension.
bool IsDimensionHeading(std::string_view heading) {
  return std::find(kDimensionHeadings.begin(), kDimensionHeadings.end(), heading) != kDimensionHeadings.end();
}

}  // namespace catalogue
