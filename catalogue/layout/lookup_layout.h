// The lookup panel each catalogue category gets: the one list the viewer's panel, the catalogue
// generator's check and the catalogue tests read.
//
// A matrix panel looks a value up by a key (the table's first column) and a thickness (one of the
// later headings); its tables head their key column "key\thickness-label". A rows panel shows the
// weight (the second column) of a key. Every other category gets the plain panel: the key, then
// the next one or two columns.
#pragma once

#include <string_view>

namespace catalogue {

enum class LookupShape { plain, matrix, rows };

// The labels of the thickness and result rows that the layouts use. The panel tells a matrix by
// its second and third labels, so it reads them from here too.
inline constexpr std::string_view kThickness = "厚度(mm)";
inline constexpr std::string_view kWallThickness = "壁厚(mm)";
inline constexpr std::string_view kWeightPerMetre = "重量(kg/m)";
inline constexpr std::string_view kWeightPerSquareMetre = "重量(kg/m2)";
inline constexpr std::string_view kArea = "截面积(cm2)";
inline constexpr std::string_view kPipeWeight = "重量(Kg/m)";  // capital K: a label of its own

struct LookupLayout {
  LookupShape shape = LookupShape::plain;
  // Matrix: the key row's label is the table's whole first heading instead of its part before
  // the backslash.
  bool wholeKeyHeading = false;
  // Matrix: the thickness row's label, which the key heading ends with after its backslash.
  std::string_view thickness;
  // Matrix and rows: the label of the row that shows the looked-up value; for rows also the
  // heading of the table's second column.
  std::string_view result;
};

// LookupLayoutOf(): the layout of a category, by its exact name.
LookupLayout LookupLayoutOf(std::string_view category);

// IsDimensionHeading(): whether a matrix table's heading names a dimension column, which may sit
// between the key column and the thickness columns and is never offered as a thickness.
bool IsDimensionHeading(std::string_view heading);

}  // namespace catalogue
