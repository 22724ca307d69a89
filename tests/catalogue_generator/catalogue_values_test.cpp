// The shipped catalogue against figures printed in the standards and handbooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue_test_util.h"

namespace {

using catalogue_test::Cell;

struct Printed {
  const char* table;
  const char* key;
  const char* heading;
  const char* value;
};

TEST(CatalogueValues, MatrixCellsMatchPrintedFigures) {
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
    SCOPED_TRACE(std::string(c.table) + " " + c.key + " / " + c.heading);
    EXPECT_EQ(Cell(c.table, c.key, c.heading), std::optional<std::string>(c.value));
  }
}

TEST(CatalogueValues, SizesNotMadeAreNullCells) {
  EXPECT_EQ(Cell("热轧扁钢", "10", "8"), std::optional<std::string>(""));
  EXPECT_EQ(Cell("热轧等边角钢", "20", "5"), std::optional<std::string>(""));
  EXPECT_EQ(Cell("钢板网", "60×150", "0.5"), std::optional<std::string>(""));
}

TEST(CatalogueValues, WeldedPipeTablesMatchTheNominalSizeTable) {
  // DN, ordinary weight, thickened weight (GB/T 3092-1993 dimensions).
  const struct {
    const char* dn;
    const char* ordinary;
    const char* thick;
  } kRows[] = {
      {"6", "0.39", "0.46"},     {"8", "0.62", "0.73"},     {"10", "0.82", "0.97"}, {"15", "1.26", "1.45"},
      {"20", "1.63", "2.01"},    {"25", "2.42", "2.91"},    {"32", "3.13", "3.78"}, {"40", "3.84", "4.59"},
      {"50", "4.88", "6.16"},    {"65", "6.64", "7.88"},    {"80", "8.34", "9.81"}, {"100", "10.85", "13.44"},
      {"125", "13.42", "18.24"}, {"150", "17.81", "21.63"},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.dn);
    EXPECT_EQ(Cell("普通焊接钢管", r.dn, "重量(Kg/m)"), std::optional<std::string>(r.ordinary));
    EXPECT_EQ(Cell("加厚焊接钢管", r.dn, "重量(Kg/m)"), std::optional<std::string>(r.thick));
    EXPECT_EQ(Cell("镀锌钢管", r.dn, "黑管重量(kg/m)"), std::optional<std::string>(r.ordinary));
  }
  // Galvanised: black weight × (1 + 0.1274/S) with the factor at 3 decimals.
  EXPECT_EQ(Cell("镀锌钢管", "6", "镀锌系数"), std::optional<std::string>("1.064"));
  EXPECT_EQ(Cell("镀锌钢管", "6", "重量(Kg/m)"), std::optional<std::string>("0.42"));
}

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

// The keys of a row table, in order.
std::vector<std::string> Keys(const std::string& table) {
  std::vector<std::string> keys;
  const catalogue::Table* t = catalogue_test::Find(table);
  if (t)
    for (size_t r = 1; r < t->rows.size(); ++r) keys.push_back(catalogue_test::Field(*t, r, 1));
  return keys;
}

TEST(CatalogueValues, SectionTablesHoldTheWholeSeries) {
  EXPECT_EQ(Keys("热轧工字钢"),
            (std::vector<std::string>{"10",  "12",  "12.6", "14",  "16",  "18",  "20a", "20b", "22a",
                                      "22b", "24a", "24b",  "25a", "25b", "27a", "27b", "28a", "28b",
                                      "30a", "30b", "30c",  "32a", "32b", "32c", "36a", "36b", "36c",
                                      "40a", "40b", "40c",  "45a", "45b", "45c", "50a", "50b", "50c",
                                      "55a", "55b", "55c",  "56a", "56b", "56c", "63a", "63b", "63c"}));
  EXPECT_EQ(
      Keys("热轧槽钢"),
      (std::vector<std::string>{"5",   "6.3", "6.5", "8",   "10",  "12",  "12.6", "14a", "14b", "16a", "16b",
                                "18a", "18b", "20a", "20b", "22a", "22b", "24a",  "24b", "24c", "25a", "25b",
                                "25c", "27a", "27b", "27c", "28a", "28b", "28c",  "30a", "30b", "30c", "32a",
                                "32b", "32c", "36a", "36b", "36c", "40a", "40b",  "40c"}));
}

TEST(CatalogueValues, SectionsMatchTheThreeDecimalTables) {
  const Printed kCases[] = {
      // I-beams, printed r1; the weight is the rounded area × 0.785 (one step would give 33.071,
      // 106.317, 121.406 for 22a, 56a, 63a).
      {"热轧工字钢", "18", "重量(kg/m)", "24.143"},
      {"热轧工字钢", "22a", "重量(kg/m)", "33.070"},
      {"热轧工字钢", "22a", "截面积(cm2)", "42.128"},
      {"热轧工字钢", "27b", "重量(kg/m)", "47.064"},  // a handbook prints 47.084
      {"热轧工字钢", "40a", "重量(kg/m)", "67.598"},  // a handbook prints 67.589
      {"热轧工字钢", "50b", "重量(kg/m)", "101.504"},
      {"热轧工字钢", "56a", "重量(kg/m)", "106.316"},
      {"热轧工字钢", "63a", "重量(kg/m)", "121.407"},
      {"热轧工字钢", "63c", "截面积(cm2)", "179.858"},
      {"热轧工字钢", "63c", "重量(kg/m)", "141.189"},
      {"热轧工字钢", "55a", "腿端圆弧半径r1(mm)", "7.3"},
      // Channels: area with r1 = r/2 exactly, r1 shown as printed (ties to even).
      {"热轧槽钢", "6.3", "截面积(cm2)", "8.451"},  // the printed r1 3.8 would give 8.450
      {"热轧槽钢", "8", "重量(kg/m)", "8.045"},
      {"热轧槽钢", "10", "腿端圆弧半径r1(mm)", "4.2"},
      {"热轧槽钢", "14a", "腿端圆弧半径r1(mm)", "4.8"},
      {"热轧槽钢", "14a", "内圆弧半径r(mm)", "9.5"},
      {"热轧槽钢", "18b", "重量(kg/m)", "23.000"},
      {"热轧槽钢", "22a", "截面积(cm2)", "31.846"},
      {"热轧槽钢", "30c", "重量(kg/m)", "43.883"},
      {"热轧槽钢", "40c", "截面积(cm2)", "91.068"},
      {"热轧槽钢", "40c", "重量(kg/m)", "71.488"},
      // [6.5 from its own 4.3 mm web, not the misprinted 8.547 / 6.709.
      {"热轧槽钢", "6.5", "截面积(cm2)", "8.297"},
      {"热轧槽钢", "6.5", "重量(kg/m)", "6.513"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.key + " / " + c.heading);
    EXPECT_EQ(Cell(c.table, c.key, c.heading), std::optional<std::string>(c.value));
  }
}

TEST(CatalogueValues, HBeamsMatchThePrintedTable) {
  const struct {
    const char* key;
    const char* weight;  // 3 significant figures
    const char* area;    // 4 significant figures
  } kCases[] = {
      {"HW100×100", "16.9", "21.58"},  // printed area truncated (formula 21.589)
      {"HW175×175", "40.4", "51.42"},  // printed area truncated (formula 51.425)
      {"HW300×300", "93.0", "118.5"},
      {"HW498×432", "604", "770.0"},  // printed area truncated (formula 770.053)
      {"HM440×300", "121", "153.9"},
      {"HM148×100", "20.7", "26.34"},
      {"HN650×300", "159", "202.1"},  // no printed area; r inferred
      {"HN475×151.5", "67.6", "86.15"},
      {"HN1008×302", "345", "439.3"},
      {"HT95×48", "5.98", "7.621"},
      {"HT139×97", "10.5", "13.44"},  // printed 10.6, which no root radius gives
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Cell("热轧H型钢", c.key, "重量(kg/m)"), std::optional<std::string>(c.weight));
    EXPECT_EQ(Cell("热轧H型钢", c.key, "截面积(cm2)"), std::optional<std::string>(c.area));
  }
  EXPECT_EQ(Cell("热轧H型钢", "HW388×402", "圆角半径r(mm)"), std::optional<std::string>("22"));
  EXPECT_EQ(Cell("热轧H型钢", "HN475×151.5", "腹板厚度t1(mm)"), std::optional<std::string>("8.5"));
  // Every designation is its series and H×B, as its own H and B columns give them.
  const catalogue::Table* t = catalogue_test::Find("热轧H型钢");
  ASSERT_NE(t, nullptr);
  size_t series[4] = {};
  for (size_t r = 1; r < t->rows.size(); ++r) {
    const std::string key = catalogue_test::Field(*t, r, 1);
    const std::string prefix = key.substr(0, 2);
    const auto s = std::string("HWHMHNHT").find(prefix);
    ASSERT_TRUE(s != std::string::npos && s % 2 == 0) << key;
    ++series[s / 2];
    EXPECT_EQ(key, prefix + catalogue_test::Field(*t, r, 4) + "×" + catalogue_test::Field(*t, r, 5));
  }
  EXPECT_EQ(series[0] + series[1] + series[2], 103u) << "every HW, HM and HN section of the printed table";
  EXPECT_GT(series[3], 0u);
}

TEST(CatalogueValues, PlateRebarAndWireMatchPrintedFigures) {
  const Printed kCases[] = {
      // Plate: 7.85·t kg/m², exact.
      {"热轧钢板", "0.8", "重量(kg/m2)", "6.28"},
      {"热轧钢板", "1.25", "重量(kg/m2)", "9.8125"},
      {"热轧钢板", "1.5", "重量(kg/m2)", "11.775"},
      {"热轧钢板", "2.5", "重量(kg/m2)", "19.625"},
      {"热轧钢板", "200", "重量(kg/m2)", "1570"},
      {"冷轧钢板", "0.2", "重量(kg/m2)", "1.57"},
      {"冷轧钢板", "0.25", "重量(kg/m2)", "1.9625"},
      {"冷轧钢板", "5", "重量(kg/m2)", "39.25"},
      // Rebar: the standard's nominal area × 0.00785, 2 decimals (3 below 1 kg/m).
      {"热轧带肋钢筋", "6", "重量(kg/m)", "0.222"},
      {"热轧带肋钢筋", "14", "重量(kg/m)", "1.21"},
      {"热轧带肋钢筋", "18", "重量(kg/m)", "2.00"},
      {"热轧带肋钢筋", "40", "重量(kg/m)", "9.87"},  // π/4·d² would give 9.86
      {"热轧带肋钢筋", "50", "重量(kg/m)", "15.42"},
      {"热轧带肋钢筋", "50", "公称截面积(mm2)", "1964"},
      // Low-carbon wire: 3 significant figures per metre, 2 decimals per kilometre.
      {"低碳钢丝", "0.16", "重量(kg/m)", "0.000158"},
      {"低碳钢丝", "0.16", "重量(kg/km)", "0.16"},
      {"低碳钢丝", "1.8", "重量(kg/m)", "0.0200"},
      {"低碳钢丝", "5", "重量(kg/km)", "154.14"},  // 154.135 exactly: the tie goes to the even digit
      {"低碳钢丝", "6", "重量(kg/m)", "0.222"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.key + " / " + c.heading);
    EXPECT_EQ(Cell(c.table, c.key, c.heading), std::optional<std::string>(c.value));
  }
  // The hot-rolled list starts at 0.8 mm; the cold-rolled one ends at 5 mm and has no 1.25.
  const std::vector<std::string> hot = Keys("热轧钢板"), cold = Keys("冷轧钢板");
  ASSERT_FALSE(hot.empty());
  ASSERT_FALSE(cold.empty());
  EXPECT_EQ(hot.front(), "0.8");
  EXPECT_EQ(hot.back(), "200");
  EXPECT_EQ(cold.front(), "0.2");
  EXPECT_EQ(cold.back(), "5");
  EXPECT_EQ(std::count(cold.begin(), cold.end(), "1.25"), 0);
  EXPECT_EQ(Keys("热轧带肋钢筋"), (std::vector<std::string>{"6", "8", "10", "12", "14", "16", "18", "20",
                                                            "22", "25", "28", "32", "36", "40", "50"}));
}

}  // namespace
