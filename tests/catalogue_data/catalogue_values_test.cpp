// The shipped catalogue against figures printed in the standards and handbooks.
#include <gtest/gtest.h>

#include "catalogue_test_util.h"

namespace {

using catalogue_test::Cell;

// One expected cell: the category table, the row's key (its first field), the column heading and
// the text the catalogue must hold there, compared as text so the number of decimals is part of
// each figure.
struct Printed {
  const char* table;
  const char* key;
  const char* heading;
  const char* value;
};

TEST(CatalogueValues, MatrixCellsMatchPrintedFigures) {
  // Each figure is an exact string, so "1.570" for cold-drawn flat bar and "0.78" for hot-rolled
  // flat bar also pin down how many decimals each table prints.
  const Printed kCases[] = {
      // Flat bars: 0.00785·20·5 = 0.785 exactly, a tie that goes to the even 0.78.
      {"热轧扁钢", "20", "5", "0.78"},
      {"热轧扁钢", "100", "10", "7.85"},
      {"冷拉扁钢", "20", "10", "1.570"},
      // Equal angles: area × 0.785, 3 decimals, and the two printed exceptions.
      {"热轧等边角钢", "50", "5", "3.770"},
      {"热轧等边角钢", "40", "4", "2.422"},
      {"热轧等边角钢", "45", "4", "2.736"},
      {"热轧等边角钢", "40", "3", "1.852"},
      {"热轧等边角钢", "100", "10", "15.120"},
      {"热轧等边角钢（面积）", "50", "5", "4.803"},
      {"热轧等边角钢（面积）", "40", "4", "3.086"},
      {"低合金等边角钢", "40", "4", "2.423"},  // the handbook exceptions belong to one table
      {"热轧不等边角钢", "63×40", "5", "3.920"},
      {"热轧不等边角钢", "25×16", "3", "0.912"},
      // Stainless angles: area × density / 10.
      {"不锈钢1Cr18系列等边角钢", "50", "5", "3.809"},
      {"不锈钢1Cr17系列等边角钢", "50", "5", "3.698"},
      {"不锈钢0Cr17系列等边角钢", "50", "5", "3.833"},
      // Expanded mesh, kg/m².
      {"钢板网", "2.5×4.5", "0.5", "1.57"},
      {"钢板网", "60×150", "8", "16.75"},
      // Tubes: 0.02466·(D − S)·S; 3 decimals below 1 kg/m for cold-drawn tubes.
      {"冷拔无缝钢管", "6", "0.25", "0.035"},
      {"冷拔无缝钢管", "57", "3", "3.99"},
      {"直缝电焊钢管", "48", "4", "4.34"},
      {"直缝电焊钢管", "76", "5.5", "9.56"},
      {"直缝电焊钢管", "114", "3.75", "10.20"},
      {"直缝电焊钢管", "377", "4.5", "41.34"},
      {"直缝电焊钢管", "406.5", "4.5", "44.61"},
      {"直缝电焊钢管", "377", "6", "54.89"},  // 0.0246615 would give 54.90
      {"热轧无缝钢管", "426", "10", "102.59"},
      {"螺旋埋弧焊接钢管", "426", "8", "82.46"},  // 0.0246615 would give 82.47
      {"冷拔方形无缝钢管", "40", "2", "2.33"},
  };
  for (const auto& c : kCases) {
    // Without the trace, a failure in this loop would only point at the EXPECT line, not at the
    // case that failed.
    SCOPED_TRACE(std::string(c.table) + " " + c.key + " / " + c.heading);
    EXPECT_EQ(Cell(c.table, c.key, c.heading), std::optional<std::string>(c.value));
  }
}

// A size that is not made is expected as an empty string inside the optional, not as a figure, so
// the key and heading must still be found.
TEST(CatalogueValues, SizesNotMadeAreNullCells) {
  EXPECT_EQ(Cell("热轧扁钢", "10", "8"), std::optional<std::string>(""));
  EXPECT_EQ(Cell("热轧等边角钢", "20", "5"), std::optional<std::string>(""));
  EXPECT_EQ(Cell("钢板网", "60×150", "0.5"), std::optional<std::string>(""));
}

// Three tables share one list of DN keys: the ordinary and thickened welded pipes carry their
// weights under "重量(Kg/m)", and the galvanised table's black-pipe column must repeat the ordinary
// weight. The headings are matched exactly, including the capital K.
TEST(CatalogueValues, WeldedPipeTablesMatchTheNominalSizeTable) {
  // DN, ordinary weight, thickened weight (GB/T 3092-1993 dimensions).
  const struct {
    const char* dn;
    const char* ordinary;
    const char* thick;
  } kRows[] = {
      {"6", "0.39", "0.46"},    {"8", "0.62", "0.73"},    {"10", "0.82", "0.97"},
      {"15", "1.26", "1.45"},   {"20", "1.63", "2.01"},   {"25", "2.42", "2.91"},
      {"32", "3.13", "3.78"},   {"40", "3.84", "4.59"},   {"50", "4.88", "6.16"},
      {"65", "6.64", "7.88"},   {"80", "8.34", "9.81"},   {"100", "10.85", "13.44"},
      {"125", "13.42", "18.24"}, {"150", "17.81", "21.63"},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.dn);
    EXPECT_EQ(Cell("普通焊接钢管", r.dn, "重量(Kg/m)"), std::optional<std::string>(r.ordinary));
    EXPECT_EQ(Cell("加厚焊接钢管", r.dn, "重量(Kg/m)"), std::optional<std::string>(r.thick));
    // The galvanised table's black weight is checked against the ordinary column, not against a
    // figure of its own.
    EXPECT_EQ(Cell("镀锌钢管", r.dn, "黑管重量(kg/m)"), std::optional<std::string>(r.ordinary));
  }
  // Galvanised: black weight × (1 + 0.1274/S) with the factor at 3 decimals.
  EXPECT_EQ(Cell("镀锌钢管", "6", "镀锌系数"), std::optional<std::string>("1.064"));
  // The expected 0.42 differs from DN 6's black weight of 0.39 in kRows, so this cell must hold a
  // computed weight rather than a copy of the black one.
  EXPECT_EQ(Cell("镀锌钢管", "6", "重量(Kg/m)"), std::optional<std::string>("0.42"));
}

// Row tables look up a named column of the keyed row. For sections, the area is rounded first:
// 35.578 × 0.785 = 27.92873 gives 27.929 for 20a, and 6.928 × 0.785 = 5.43848 gives 5.438 for
// channel 5.
TEST(CatalogueValues, RowTablesMatchPrintedFigures) {
  const Printed kCases[] = {
      {"预应力砼用轧痕钢丝", "5", "重量(Kg/m)", "0.154"},
      {"预应力砼用轧痕钢丝", "7", "重量(Kg/m)", "0.302"},
      {"预应力砼用轧痕钢丝", "5", "截面积(mm2)", "19.63"},
      {"预应力砼用轧痕钢丝", "7", "截面积(mm2)", "38.48"},
      // Sections: area rounded to 3 decimals first, then × 0.785 (one-step: 27.928 / 5.439).
      {"热轧工字钢", "20a", "重量(kg/m)", "27.929"},
      {"热轧工字钢", "20a", "截面积(cm2)", "35.578"},
      {"热轧工字钢", "10", "重量(kg/m)", "11.261"},
      {"热轧槽钢", "5", "重量(kg/m)", "5.438"},
      {"热轧槽钢", "5", "截面积(cm2)", "6.928"},
      {"热轧圆钢", "10", "重量(kg/m)", "0.617"},
      {"热轧圆钢", "100", "重量(kg/m)", "61.654"},
      {"热轧方钢", "10", "重量(kg/m)", "0.785"},
      {"热轧六角钢", "10", "重量(kg/m)", "0.680"},
      {"热轧八角钢", "10", "重量(kg/m)", "0.650"},
      {"轻轨", "12", "理论重量(kg/m)", "12.20"},
      {"重轨", "60", "理论重量(kg/m)", "60.64"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.key + " / " + c.heading);
    EXPECT_EQ(Cell(c.table, c.key, c.heading), std::optional<std::string>(c.value));
  }
}

}  // namespace
