// The viewer on the catalogue built from the shipped sources: the row categories (H-beams, plate,
// rebar, low-carbon wire) open with a lookup panel whose first read-only row gives the weight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_sources.h"
#include "jet4_writer.h"
#include "kvtest_support.h"
#include "sf_dialog.h"
#include "test_catalogue.h"

namespace steelfolio {
namespace {

using testing::Pump;
using testing::RunModal;

// Walks parent's direct children in order and returns the first whose label matches exactly; an
// invalid id comes back when none matches, which callers check with IsOk.
wxTreeItemId Child(wxTreeCtrl* tree, wxTreeItemId parent, const wxString& label) {
  wxTreeItemIdValue cookie;
  for (auto c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
    if (tree->GetItemText(c) == label) return c;
  return {};
}

TEST(CatalogueCategories, RowCategoriesLookUpTheWeight) {
  const kvtest::TempDir temp("sfgui");
  const std::string dir = temp.path() + "/";
  {
    std::vector<catalogue::Table> tables;
    std::string error;
    // The catalogue is rebuilt from the source data, with the program's password, in a temporary
    // folder that is then handed to the dialog.
    ASSERT_TRUE(catalogue::LoadCatalogue(KV_SOURCE_DIR "/catalogue/data", tables, error)) << error;
    ASSERT_TRUE(catalogue::WriteJet4Database(dir + "Steelfolio.mdb", tables, "7C2841~B9350f!628d%4", error))
        << error;
  }
  const struct {
    const wchar_t* group;
    const wchar_t* category;
    const wchar_t* key;
    std::vector<std::string> labels, values;  // of the panel after the key is chosen
  } kCases[] = {
      {L"型钢",
       L"热轧H型钢",
       L"HW100×100",
       {"型号", "重量(kg/m)", "截面积(cm2)"},
       {"HW100×100", "16.9", "21.58"}},
      {L"钢棒",
       L"热轧带肋钢筋",
       L"40",
       {"公称直径(mm)", "重量(kg/m)", "公称截面积(mm2)"},
       {"40", "9.87", "1257"}},
      {L"钢丝及钢板网",
       L"低碳钢丝",
       L"1.8",
       {"直径(mm)", "重量(kg/m)", "重量(kg/km)"},
       {"1.8", "0.0200", "19.98"}},
      {L"钢板", L"热轧钢板", L"2.5", {"厚度(mm)", "重量(kg/m2)"}, {"2.5", "19.625"}},
      {L"钢板", L"冷轧钢板", L"0.25", {"厚度(mm)", "重量(kg/m2)"}, {"0.25", "1.9625"}},
  };
  CSFDialog d(nullptr, {dir, {}});
  ASSERT_TRUE(d.Connected());
  // The checks run through RunModal while the dialog is shown modally; the callback's last step
  // ends it with wxID_OK, which the outer expectation compares.
  EXPECT_EQ(wxID_OK, RunModal(d, [&] {
              for (const auto& c : kCases) {
                SCOPED_TRACE(ToUtf8(c.category));
                wxTreeCtrl* tree = d.Tree();
                const wxTreeItemId group = Child(tree, tree->GetRootItem(), c.group);
                ASSERT_TRUE(group.IsOk());
                const wxTreeItemId item = Child(tree, group, c.category);
                ASSERT_TRUE(item.IsOk());
                tree->SelectItem(item);
                // Pump lets the selection's events run, so the grid and panel hold the chosen
                // category before they are read.
                Pump();
                LViewGrid* panel = d.Panel();
                // The panel has one row per grid column, with labels in column 0 and values in
                // column 1; each label must equal the grid's column heading at the same index.
                ASSERT_EQ(static_cast<int>(c.labels.size()), panel->GetNumberRows());
                for (int r = 0; r < panel->GetNumberRows(); ++r) {
                  EXPECT_EQ(c.labels[size_t(r)], ToUtf8(panel->GetCellValue(r, 0)));
                  EXPECT_EQ(c.labels[size_t(r)], ToUtf8(d.Grid()->GetColLabelValue(r)))
                      << "the panel reads the grid's columns";
                }
                // Typing the key into the first row's value cell looks the row up; for 热轧H型钢,
                // HW100×100 fills 16.9 and 21.58 in the rows below it.
                EXPECT_TRUE(panel->UserEdit(0, c.key));
                std::vector<std::string> values;
                for (int r = 0; r < panel->GetNumberRows(); ++r)
                  values.push_back(ToUtf8(panel->GetCellValue(r, 1)));
                EXPECT_EQ(c.values, values);
                // The grid cursor must land on the row found, whose first cell holds the key
                // exactly as typed.
                const int row = d.Grid()->GetGridCursorRow();
                ASSERT_GE(row, 0);
                EXPECT_EQ(c.key, d.Grid()->GetCellValue(row, 0)) << "the grid shows the row looked up";
              }
              d.EndModal(wxID_OK);
            }));
}

}  // namespace
}  // namespace steelfolio
