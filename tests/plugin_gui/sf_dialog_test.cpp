#include "sf_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>

#include "category_tree.h"
#include "test_catalogue.h"

namespace steelfolio {
namespace {

using testing::Pump;
using testing::RunModal;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSFDialog::SetMessageHook([this](const wxString& text) { messages_.push_back(text); });
  }
  void TearDown() override { CSFDialog::SetMessageHook(nullptr); }

  SFDialogOptions Options() const { return {dir_.path(), {}}; }

  // The child of parent with this label, or an invalid id.
  static wxTreeItemId Child(wxTreeCtrl* tree, wxTreeItemId parent, const wxString& label) {
    wxTreeItemIdValue cookie;
    for (auto c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
      if (tree->GetItemText(c) == label) return c;
    return {};
  }
  static std::vector<wxString> Labels(wxTreeCtrl* tree, wxTreeItemId parent) {
    std::vector<wxString> out;
    wxTreeItemIdValue cookie;
    for (auto c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
      out.push_back(tree->GetItemText(c));
    return out;
  }
  static std::vector<std::string> PanelValues(const CSFDialog& d) {
    std::vector<std::string> out;
    for (int r = 0; r < d.Panel()->GetNumberRows(); ++r) out.push_back(ToUtf8(d.Panel()->GetCellValue(r, 1)));
    return out;
  }
  static void Select(CSFDialog& d, const wxString& group, const wxString& category) {
    wxTreeCtrl* tree = d.Tree();
    const wxTreeItemId g = Child(tree, tree->GetRootItem(), group);
    ASSERT_TRUE(g.IsOk());
    const wxTreeItemId c = Child(tree, g, category);
    ASSERT_TRUE(c.IsOk());
    tree->SelectItem(c);
  }

  testing::TempDir dir_;
  std::vector<wxString> messages_;
};

TEST_F(DialogTest, OpensOnTheCatalogueWithItsTree) {
  testing::WriteTestCatalogue(dir_.path());
  CSFDialog d(nullptr, Options());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(d.Connected());
  EXPECT_EQ(0, d.UseAce());
  EXPECT_EQ(dir_.path() + "Steelfolio.mdb", d.Database().path);

  wxTreeCtrl* tree = d.Tree();
  const wxTreeItemId root = tree->GetRootItem();
  EXPECT_EQ((std::vector<wxString>{L"扁钢", L"圆钢", L"钢管"}), Labels(tree, root));  // the orphan is dropped
  const wxTreeItemId flats = Child(tree, root, L"扁钢");
  EXPECT_EQ((std::vector<wxString>{L"热轧扁钢"}), Labels(tree, flats));
  EXPECT_EQ(kImageFolderClosed, tree->GetItemImage(flats));
  EXPECT_EQ(kImageLeaf, tree->GetItemImage(Child(tree, flats, L"热轧扁钢")));
  tree->Expand(flats);
  EXPECT_EQ(kImageFolderOpen, tree->GetItemImage(flats));
  EXPECT_EQ(kImageFolderOpen, tree->GetItemImage(flats, wxTreeItemIcon_Selected));
  tree->Collapse(flats);
  EXPECT_EQ(kImageFolderClosed, tree->GetItemImage(flats));
  EXPECT_EQ(3, tree->GetImageList()->GetImageCount());
  EXPECT_TRUE(d.GetIcon().IsOk());
  EXPECT_EQ(L"退出", d.ExitButton()->GetLabel());
  EXPECT_EQ(kIdGrid, d.Grid()->GetId());
  EXPECT_EQ(kIdPanel, d.Panel()->GetId());
}

TEST_F(DialogTest, ResizeKeepsThePanel125PixelsHigh) {
  CSFDialog d(nullptr, Options());
  const struct { int w, h; } sizes[] = {{900, 700}, {640, 480}, {300, 150}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    d.SetClientSize(s.w, s.h);
    Pump();
    const wxSize client = d.GetClientSize();
    const int w = client.GetWidth(), h = client.GetHeight(), band = h - 182;
    EXPECT_EQ(wxSize(212, std::max(0, h - 187)), d.Tree()->GetSize());
    const wxPoint at = d.Grid()->GetPosition();
    EXPECT_EQ(wxSize(std::max(0, w - at.x - 6), std::max(0, h - at.y - 35)), d.Grid()->GetSize());
    EXPECT_EQ(wxPoint(5, band + 6), d.PanelLabel()->GetPosition());
    EXPECT_EQ(wxRect(5, band + 24, 212, 125), d.Panel()->GetRect());
    EXPECT_EQ(wxPoint(w - 6 - d.ExitButton()->GetSize().GetWidth(), h - 28), d.ExitButton()->GetPosition());
  }
}

TEST_F(DialogTest, WithoutADatabaseItSaysSoAndStillOpens) {
  CSFDialog d(nullptr, Options());
  EXPECT_EQ((std::vector<wxString>{L"连接数据库失败！"}), messages_);
  EXPECT_FALSE(d.Connected());
  EXPECT_EQ(0, d.UseAce());
  EXPECT_FALSE(d.Tree()->GetRootItem().IsOk() && d.Tree()->GetChildrenCount(d.Tree()->GetRootItem()) > 0);
  EXPECT_EQ(wxID_OK, RunModal(d, [&] {
    EXPECT_TRUE(d.IsShown());
    EXPECT_EQ(0, d.Grid()->GetNumberRows());
    d.EndModal(wxID_OK);
  }));
}

TEST_F(DialogTest, AccdbBesideTheMdbWins) {
  testing::WriteTestCatalogue(dir_.path());
  std::ofstream(dir_.path() + "Steelfolio.accdb") << "not a database";
  CSFDialog d(nullptr, Options());
  EXPECT_EQ(1, d.UseAce());
  EXPECT_EQ(dir_.path() + "Steelfolio.accdb", d.Database().path);
  EXPECT_EQ(1u, messages_.size());  // the file is no database: the connection fails
}

TEST_F(DialogTest, SelectingACategoryFillsGridAndPanel) {
  testing::WriteTestCatalogue(dir_.path());
  CSFDialog d(nullptr, Options());
  EXPECT_EQ(wxID_OK, RunModal(d, [&] {
    Select(d, L"扁钢", L"热轧扁钢");
    Pump();
    LViewG* grid = d.Grid();
    ASSERT_EQ(3, grid->GetNumberRows());
    ASSERT_EQ(4, grid->GetNumberCols());
    EXPECT_EQ(L"边宽(mm)\\厚度(mm)", grid->GetColLabelValue(0));
    EXPECT_EQ(L"5", grid->GetColLabelValue(3));
    EXPECT_EQ(L"100", grid->GetCellValue(1, 0));
    EXPECT_EQ(L"", grid->GetCellValue(0, 3));  // a null cell
    EXPECT_EQ(1, grid->GetNumberFrozenCols());
    EXPECT_EQ(100, grid->GetColSize(2));

    LViewGrid* panel = d.Panel();
    ASSERT_EQ(3, panel->GetNumberRows());
    EXPECT_EQ(L"边宽(mm)", panel->GetCellValue(0, 0));
    EXPECT_EQ(L"厚度(mm)", panel->GetCellValue(1, 0));
    EXPECT_EQ(L"重量(kg/m)", panel->GetCellValue(2, 0));

    // Choosing a size and a thickness shows the weight and makes the cell current.
    EXPECT_TRUE(panel->UserEdit(0, L"20"));
    EXPECT_TRUE(panel->UserEdit(1, L"4"));
    EXPECT_EQ((std::vector<std::string>{"20", "4", "0.63"}), PanelValues(d));
    EXPECT_EQ(2, grid->GetGridCursorRow());
    EXPECT_EQ(2, grid->GetGridCursorCol());

    // Double-clicking a value cell fills the panel the other way.
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, 1, 3);
    grid->ProcessWindowEvent(click);
    EXPECT_EQ((std::vector<std::string>{"100", "5", "3.93"}), PanelValues(d));
    EXPECT_EQ(1, grid->GetGridCursorRow());
    EXPECT_EQ(3, grid->GetGridCursorCol());

    // Selecting a group leaves the grid as it is; another category replaces it.
    d.Tree()->SelectItem(Child(d.Tree(), d.Tree()->GetRootItem(), L"圆钢"));
    EXPECT_EQ(3, grid->GetNumberRows());
    Select(d, L"钢管", L"普通焊接钢管");
    Pump();
    EXPECT_EQ(2, grid->GetNumberRows());
    EXPECT_EQ(2, grid->GetNumberCols());
    EXPECT_EQ(1, grid->GetNumberFrozenCols());
    EXPECT_EQ((std::vector<std::string>{"", ""}), PanelValues(d));
    EXPECT_TRUE(panel->UserEdit(0, L"20"));
    EXPECT_EQ((std::vector<std::string>{"20", "1.63"}), PanelValues(d));
    EXPECT_TRUE(grid->IsInSelection(1, 0));
    d.EndModal(wxID_OK);
  }));
}

TEST_F(DialogTest, PanelEditorsCommitAndTheReadOnlyRowRestoresItsText) {
  testing::WriteTestCatalogue(dir_.path());
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    Select(d, L"圆钢", L"热轧圆钢");
    Pump();
    LViewGrid* panel = d.Panel();
    ASSERT_EQ(3, panel->GetNumberRows());

    // Typing part of a key into the drop-down and leaving it finds the first row containing it.
    panel->SetGridCursor(0, 1);
    panel->EnableCellEditControl();
    Pump();
    ASSERT_TRUE(panel->IsCellEditControlShown());
    wxGridCellEditor* keyEditor = panel->GetCellEditor(0, 1);  // a counted reference
    auto* combo = wxDynamicCast(keyEditor->GetWindow(), wxComboBox);
    keyEditor->DecRef();
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(3u, combo->GetCount());
    combo->SetValue(L"1");
    panel->DisableCellEditControl();
    Pump();
    EXPECT_EQ((std::vector<std::string>{"16", "1.58", "2.011"}), PanelValues(d));
    EXPECT_EQ(2, d.Grid()->GetGridCursorRow());

    // Picking an entry of the drop-down commits it at once.
    panel->SetGridCursor(0, 1);
    panel->EnableCellEditControl();
    Pump();
    combo->SetSelection(1);
    wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
    picked.SetEventObject(combo);
    combo->ProcessWindowEvent(picked);
    Pump();
    EXPECT_FALSE(panel->IsCellEditControlEnabled());
    EXPECT_EQ((std::vector<std::string>{"6", "0.222", "0.2827"}), PanelValues(d));
    EXPECT_EQ(1, d.Grid()->GetGridCursorRow());

    // What is typed into a read-only row is dropped when editing ends.
    panel->SetGridCursor(1, 1);
    panel->EnableCellEditControl();
    Pump();
    wxGridCellEditor* editor = panel->GetCellEditor(1, 1);
    auto* text = wxDynamicCast(editor->GetWindow(), wxTextCtrl);
    editor->DecRef();
    ASSERT_NE(nullptr, text);
    text->SetValue(L"999");
    panel->DisableCellEditControl();
    Pump();
    EXPECT_EQ(L"0.222", panel->GetCellValue(1, 1));
    d.EndModal(wxID_OK);
  });
}

TEST_F(DialogTest, ReturnAndEscapeDoNothingAndExitCloses) {
  testing::WriteTestCatalogue(dir_.path());
  CSFDialog d(nullptr, Options());
  bool stillOpen = false;
  const int result = RunModal(d, [&] {
    d.Raise();
    d.Tree()->SetFocus();
    Pump(200);
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    sim.Char(WXK_ESCAPE);
    d.Grid()->SetFocus();
    Pump(100);
    sim.Char(WXK_ESCAPE);
    sim.Char(WXK_RETURN);
    Pump(300);
    stillOpen = d.IsModal();
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(d.ExitButton());
    d.ExitButton()->ProcessWindowEvent(click);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(wxID_OK, result);
}

TEST_F(DialogTest, TheCloseBoxEndsIt) {
  CSFDialog d(nullptr, Options());
  // The close box clicks the dialog's exit button, as a cancel button would be.
  bool closed = false;
  RunModal(d, [&] {
    d.Close();
    closed = !d.IsModal();
  });
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace steelfolio

// ---------------------------------------------------------------------------------------------
// The plug-in loaded into this process, which is itself a wxWidgets program.

#include <dlfcn.h>

#include "close_windows.h"

namespace {

TEST(WxHost, ShowSteelfolioRunsOnTheHostsApplication) {
  const std::string path = std::string(KV_PROGRAM_DIR) + "/libSteelfolio100.so";
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, module) << dlerror();
  auto show = reinterpret_cast<void (*)()>(dlsym(module, "ShowSteelfolio"));
  ASSERT_NE(nullptr, show);
  wxApp* host = wxTheApp;
  {
    steelfolio::testing::WindowCloser closer;
    show();
    show();
    EXPECT_GE(closer.closed(), 2);
  }
  EXPECT_EQ(host, wxTheApp);
  dlclose(module);
}

}  // namespace
