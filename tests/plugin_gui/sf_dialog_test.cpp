/*
 * Drives the catalogue dialog through its public accessors under GoogleTest. Each DialogTest case
 * writes a small catalogue into a fresh folder, builds a CSFDialog on it and checks the tree,
 * grid, side panel, layout, keys, mouse, export and remembered state. Cases that need real window
 * sizes, focus or simulated input run their steps inside the dialog's modal loop through RunModal,
 * and use Pump to let queued events run. The fixture keeps every message the dialog would show in
 * messages_ and sends remembered state to a registry folder of the test's own. The last case loads
 * the built plug-in with dlopen and checks that the host's wxApp survives two shows.
 */
#include "sf_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "category_tree.h"
#include "connection_box.h"
#include "kvtest_support.h"
#include "table_printout.h"
#include "test_catalogue.h"

namespace steelfolio {
namespace {

using testing::Pump;
using testing::RunModal;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Routes the dialog's messages into messages_ instead of a box on screen, so a failed
    // connection can be checked without blocking the test; the lambda holds this, which is why
    // TearDown clears the hook.
    CSFDialog::SetMessageHook([this](const wxString& text) { messages_.push_back(text); });
  }
  // Remembered state goes to a registry of the test's own.
  kvtest::TempDir registry_;
  // Built from registry_'s path, so it must stay declared after registry_: members are constructed
  // in declaration order.
  kvtest::ScopedEnv registryDir_{"KVLIB_REGISTRY_DIR", registry_.path()};
  void TearDown() override { CSFDialog::SetMessageHook(nullptr); }

  // Passes the test folder with the second member left empty;
  // UnreadableTablesClearTheViewsAndSaySo shows that member taking a function that builds the
  // catalogue source.
  SFDialogOptions Options() const { return {dir_, {}}; }

  // The child of parent with this label, or an invalid id.
  static wxTreeItemId Child(wxTreeCtrl* tree, wxTreeItemId parent, const wxString& label) {
    // Walks only the direct children of parent using the tree's cookie iteration; the first exact
    // label match wins, and a default-built id, which is not IsOk, comes back when nothing
    // matches.
    wxTreeItemIdValue cookie;
    for (auto c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
      if (tree->GetItemText(c) == label) return c;
    return {};
  }
  // Keeps tree order, so the tests compare the order of the children as well as their labels.
  static std::vector<wxString> Labels(wxTreeCtrl* tree, wxTreeItemId parent) {
    std::vector<wxString> out;
    wxTreeItemIdValue cookie;
    for (auto c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
      out.push_back(tree->GetItemText(c));
    return out;
  }
  static std::vector<std::string> PanelValues(const CSFDialog& d) {
    std::vector<std::string> out;
    // Column 1 holds the values; column 0 holds the labels.
    for (int r = 0; r < d.Panel()->GetNumberRows(); ++r) out.push_back(ToUtf8(d.Panel()->GetCellValue(r, 1)));
    return out;
  }
  // An ASSERT that fails here returns only from Select, so the calling test goes on, though it is
  // already marked failed.
  static void Select(CSFDialog& d, const wxString& group, const wxString& category) {
    wxTreeCtrl* tree = d.Tree();
    const wxTreeItemId g = Child(tree, tree->GetRootItem(), group);
    ASSERT_TRUE(g.IsOk());
    const wxTreeItemId c = Child(tree, g, category);
    ASSERT_TRUE(c.IsOk());
    tree->SelectItem(c);
  }

  // Declared before dir_, which is built from its path.
  kvtest::TempDir temp_{"sfgui"};
  // The program folder in directory form, as the dialog takes it.
  const std::string dir_ = temp_.path() + "/";
  // Every text the message hook received, in order; empty means the dialog showed nothing.
  std::vector<wxString> messages_;
};

TEST_F(DialogTest, OpensOnTheCatalogueWithItsTree) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(d.Connected());
  EXPECT_EQ(0, d.UseAce());
  EXPECT_EQ(dir_ + "Steelfolio.mdb", d.Database().path);

  wxTreeCtrl* tree = d.Tree();
  const wxTreeItemId root = tree->GetRootItem();
  EXPECT_EQ((std::vector<wxString>{L"扁钢", L"圆钢", L"钢管"}), Labels(tree, root));  // the orphan is dropped
  const wxTreeItemId flats = Child(tree, root, L"扁钢");
  EXPECT_EQ((std::vector<wxString>{L"热轧扁钢", L"热轧等边角钢"}), Labels(tree, flats));
  // Group items swap between the closed and open folder images on expand and collapse, in the
  // selected state too, and categories carry the leaf image; the list holds these three images.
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

TEST_F(DialogTest, GeometryFollowsTheTemplateAtEverySize) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    Select(d, L"扁钢", L"热轧扁钢");
    Pump(200);  // the controls' real sizes are known once the dialog is on screen
    int minW = 0, minH = 0;
    // The smallest client size at which the template's parts do not overlap, for the current left
    // column width and font metrics.
    MinimumClientSize(d.LeftWidth(), d.Metrics(), minW, minH);
    // 300x150 lies below the minimum, so the dialog is expected to keep the client at least minW
    // by minH rather than squeeze the controls together.
    const struct { int w, h; } sizes[] = {{900, 700}, {640, 480}, {300, 150}};
    for (const auto& s : sizes) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
      d.SetClientSize(s.w, s.h);
      Pump();
      const wxSize client = d.GetClientSize();
      // Never below the minimum size, where nothing overlaps.
      EXPECT_GE(client.GetWidth(), minW);
      EXPECT_GE(client.GetHeight(), minH);
      // ComputeLayout serves as the reference: each placed control must match its rectangle
      // exactly at this client size.
      const DialogLayout l = ComputeLayout(client.GetWidth(), client.GetHeight(), d.LeftWidth(), d.Metrics());
      auto rect = [](const LayoutRect& r) { return wxRect(r.x, r.y, r.width, r.height); };
      EXPECT_EQ(rect(l.tree), d.Tree()->GetRect());
      EXPECT_EQ(rect(l.grid), d.Grid()->GetRect());
      EXPECT_EQ(rect(l.panel), d.Panel()->GetRect());
      EXPECT_EQ(rect(l.button), d.ExitButton()->GetRect());
      // No band between the left column and the grid but the template's 5-pixel gap, whatever
      // the font; the panel keeps its height.
      EXPECT_EQ(d.FromDIP(5), d.Grid()->GetPosition().x - d.Tree()->GetRect().GetRight() - 1);
      EXPECT_GE(d.Panel()->GetSize().GetHeight(), d.FromDIP(125));
      EXPECT_EQ(d.Panel()->GetSize().GetHeight(), d.FromDIP(d.Metrics().panelHeight));
      const wxWindow* parts[] = {d.Filter(),       d.Tree(),        d.PanelLabel(), d.Panel(),
                                 d.Calculator(),   d.Heading(),     d.Grid(),       d.CopyButton(),
                                 d.ExportButton(), d.PrintButton(), d.ExitButton()};
      // Each unordered pair is checked once, 55 pairs for the eleven parts, and a failure names
      // the two indices.
      for (size_t i = 0; i < std::size(parts); ++i)
        for (size_t j = i + 1; j < std::size(parts); ++j)
          EXPECT_FALSE(parts[i]->GetRect().Intersects(parts[j]->GetRect())) << i << " and " << j;
    }
    // The panel's value column fills its width; its editor stays within its row.
    LViewGrid* panel = d.Panel();
    EXPECT_EQ(panel->GetClientSize().GetWidth(), panel->GetColSize(0) + panel->GetColSize(1));
    panel->SetGridCursor(0, 1);
    panel->EnableCellEditControl();
    Pump();
    // GetCellEditor hands back a counted reference; DecRef gives back only that reference, and the
    // height was read before it.
    wxGridCellEditor* editor = panel->GetCellEditor(0, 1);
    const int editorHeight = editor->GetWindow()->GetSize().GetHeight();
    editor->DecRef();
    EXPECT_LE(editorHeight, panel->GetRowSize(0));
    // Cancelling leaves the cell unchanged, so the test ends without committing an edit.
    panel->CancelEdit();
    // The tree has a border, and its column fits the longest category name.
    EXPECT_GT(d.Tree()->GetWindowBorderSize().GetWidth(), 0);
    d.EndModal(wxID_OK);
  });
}

TEST_F(DialogTest, WithoutADatabaseItSaysSoAndStillOpens) {
  CSFDialog d(nullptr, Options());
  // No catalogue was written, so the constructor reports exactly one failure and still builds the
  // dialog.
  ASSERT_EQ(1u, messages_.size());
  EXPECT_TRUE(messages_[0].StartsWith(L"连接数据库失败！"));
  // It says where the catalogue was looked for.
  EXPECT_NE(wxNOT_FOUND, messages_[0].Find(FromUtf8(dir_ + "Steelfolio.accdb")));
  EXPECT_NE(wxNOT_FOUND, messages_[0].Find(L"Data/Steelfolio.mdb"));
  EXPECT_FALSE(d.Connected());
  EXPECT_EQ(0, d.UseAce());
  // Either there is no root or the root has no children; both forms count as an empty tree.
  EXPECT_FALSE(d.Tree()->GetRootItem().IsOk() && d.Tree()->GetChildrenCount(d.Tree()->GetRootItem()) > 0);
  EXPECT_EQ(wxID_OK, RunModal(d, [&] {
              EXPECT_TRUE(d.IsShown());
              EXPECT_EQ(0, d.Grid()->GetNumberRows());
              d.EndModal(wxID_OK);
            }));
}

// The program folder comes as narrow text in the code page (GBK here); the box shows its name.
TEST_F(DialogTest, TheFailureBoxShowsAChineseProgramFolder) {
  const std::string folder = dir_ + "\xC4\xBF\xC2\xBC/";  // 目录 in GBK
  // The folder is passed as code-page bytes; the message is expected to show it converted, with
  // each candidate file name after it.
  CSFDialog d(nullptr, {folder, {}});
  ASSERT_EQ(1u, messages_.size());
  EXPECT_NE(wxNOT_FOUND, messages_[0].Find(L"目录/Steelfolio.accdb")) << messages_[0];
  EXPECT_NE(wxNOT_FOUND, messages_[0].Find(L"目录/Steelfolio.mdb")) << messages_[0];
}

TEST_F(DialogTest, AccdbBesideTheMdbWins) {
  testing::WriteTestCatalogue(dir_);
  // A file named .accdb is preferred when present, even one that cannot be opened: UseAce becomes
  // 1 and the path follows it.
  kvtest::WriteFile(dir_ + "Steelfolio.accdb", "not a database");
  CSFDialog d(nullptr, Options());
  EXPECT_EQ(1, d.UseAce());
  EXPECT_EQ(dir_ + "Steelfolio.accdb", d.Database().path);
  EXPECT_EQ(1u, messages_.size());  // the file is no database: the connection fails
}

TEST_F(DialogTest, SelectingACategoryFillsGridAndPanel) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  EXPECT_EQ(wxID_OK, RunModal(d, [&] {
              Select(d, L"扁钢", L"热轧扁钢");
              Pump();
              LViewG* grid = d.Grid();
              // Three data rows and four columns: the stored table's heading row becomes the
              // column labels, and its ID column is not shown.
              ASSERT_EQ(3, grid->GetNumberRows());
              ASSERT_EQ(4, grid->GetNumberCols());
              EXPECT_EQ(L"边宽(mm)\\厚度(mm)", grid->GetColLabelValue(0));
              EXPECT_EQ(L"5", grid->GetColLabelValue(3));
              // Rows keep the stored order 10, 100, 20, not numeric order, so 100 sits in row 1.
              EXPECT_EQ(L"100", grid->GetCellValue(1, 0));
              EXPECT_EQ(L"", grid->GetCellValue(0, 3));  // a null cell
              // The key column stays frozen while the others scroll.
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
              // Size 20 and thickness 4 meet at grid row 2 (keyed 20) and column 2 (headed 4),
              // whose 0.63 fills the read-only weight row.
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
              // The pipe table has one key and one weight, so the panel shrinks to two empty rows.
              EXPECT_EQ((std::vector<std::string>{"", ""}), PanelValues(d));
              EXPECT_TRUE(panel->UserEdit(0, L"20"));
              EXPECT_EQ((std::vector<std::string>{"20", "1.63"}), PanelValues(d));
              // The match on 20 selects grid row 1, and its weight 1.63 shows in the panel.
              EXPECT_TRUE(grid->IsInSelection(1, 0));
              d.EndModal(wxID_OK);
            }));
}

TEST_F(DialogTest, PanelEditorsCommitAndTheReadOnlyRowRestoresItsText) {
  testing::WriteTestCatalogue(dir_);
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
    auto* combo = dynamic_cast<wxComboBox*>(keyEditor->GetWindow());
    keyEditor->DecRef();
    ASSERT_NE(nullptr, combo);
    // One entry per round bar size: 5.5, 6 and 16.
    EXPECT_EQ(3u, combo->GetCount());
    combo->SetValue(L"1");
    panel->DisableCellEditControl();
    Pump();
    // Neither 5.5 nor 6 contains a 1, so the first match is 16, in grid row 2.
    EXPECT_EQ((std::vector<std::string>{"16", "1.58", "2.011"}), PanelValues(d));
    EXPECT_EQ(2, d.Grid()->GetGridCursorRow());

    // Picking an entry of the drop-down commits it at once.
    panel->SetGridCursor(0, 1);
    panel->EnableCellEditControl();
    Pump();
    // Entry 1 is size 6; the event below is the one the combo sends on a pick, and it is expected
    // to commit and close the editor.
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
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
    editor->DecRef();
    ASSERT_NE(nullptr, text);
    text->SetValue(L"999");
    panel->DisableCellEditControl();
    Pump();
    // The weight row goes back to the looked-up 0.222 instead of keeping 999.
    EXPECT_EQ(L"0.222", panel->GetCellValue(1, 1));
    d.EndModal(wxID_OK);
  });
}

TEST_F(DialogTest, ReturnAndEscapeDoNothingAndExitCloses) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  bool stillOpen = false;
  const int result = RunModal(d, [&] {
    d.Raise();
    d.Tree()->SetFocus();
    Pump(200);
    wxUIActionSimulator sim;
    // Return and Escape are sent first with the tree focused, then with the grid focused; the
    // dialog must still be modal afterwards.
    sim.Char(WXK_RETURN);
    sim.Char(WXK_ESCAPE);
    d.Grid()->SetFocus();
    Pump(100);
    sim.Char(WXK_ESCAPE);
    sim.Char(WXK_RETURN);
    Pump(300);
    // Read before the exit click, which is what ends the loop.
    stillOpen = d.IsModal();
    // The exit button carries wxID_OK, and its click is expected to end the dialog with that id.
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
    // No catalogue here: Close works on a dialog that failed to connect.
    d.Close();
    closed = !d.IsModal();
  });
  EXPECT_TRUE(closed);
}

// Clicks the middle of a panel value cell once, with the pointer.
void ClickPanelValue(LViewGrid* panel, int row) {
  // The cell rectangle is in grid-window client coordinates; its centre is converted to screen
  // coordinates for the simulator.
  const wxRect cell = panel->CellToRect(row, 1);
  wxUIActionSimulator sim;
  sim.MouseMove(
      panel->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
  // The pauses let the move and the click each be handled before the next step.
  Pump(100);
  sim.MouseClick();
  Pump(200);
}

TEST_F(DialogTest, TypedSizeShowsTheWeightOfTheSizeShown) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    d.Raise();
    Select(d, L"扁钢", L"热轧等边角钢");
    Pump(300);
    LViewGrid* panel = d.Panel();
    // Thickness 4 is set first, so every case below reads the column headed 4.
    ASSERT_TRUE(panel->UserEdit(1, L"4"));
    wxUIActionSimulator sim;
    // A cell that is only selected, then typed into: every key counts, and Return confirms.
    const struct {
      const char* typed;
      std::vector<std::string> shown;
    } cases[] = {
        {"6", {"6", "4", "0.5"}},      // the exact size, though 36 comes first
        {"36", {"36", "4", "2.163"}},  // two keys: the first one is not lost
        {"3", {"36", "4", "2.163"}},   // part of a size: the matched size is shown with its weight
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      // The cursor is put on row 1 first, so the click on row 0 selects that cell without opening
      // its editor, as the next assert checks.
      panel->SetGridCursor(1, 1);
      ClickPanelValue(panel, 0);
      ASSERT_FALSE(panel->IsCellEditControlEnabled());
      sim.Text(c.typed);
      Pump(200);
      sim.Char(WXK_RETURN);
      Pump(200);
      EXPECT_FALSE(panel->IsCellEditControlEnabled());
      EXPECT_EQ(c.shown, PanelValues(d));
    }
    EXPECT_TRUE(d.IsModal());
    d.EndModal(wxID_OK);
  });
}

TEST_F(DialogTest, ReturnConfirmsAndEscapeCancelsAnOpenPanelEditor) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    d.Raise();
    Select(d, L"圆钢", L"热轧圆钢");
    Pump(300);
    LViewGrid* panel = d.Panel();
    // Opens the key editor, focuses its combo and puts text in it without committing; the key sent
    // next decides what happens.
    auto open = [&](const wxString& text) {
      panel->SetFocus();
      panel->SetGridCursor(0, 1);
      panel->EnableCellEditControl();
      Pump(100);
      wxGridCellEditor* editor = panel->GetCellEditor(0, 1);
      auto* combo = dynamic_cast<wxComboBox*>(editor->GetWindow());
      editor->DecRef();
      ASSERT_NE(nullptr, combo);
      combo->SetFocus();
      combo->SetValue(text);
      Pump(100);
    };
    wxUIActionSimulator sim;
    open(L"16");
    sim.Char(WXK_RETURN);
    Pump(200);
    EXPECT_FALSE(panel->IsCellEditControlEnabled());
    EXPECT_EQ((std::vector<std::string>{"16", "1.58", "2.011"}), PanelValues(d));
    open(L"6");
    // Escape drops the typed 6, so the panel keeps the 16 row that Return committed.
    sim.Char(WXK_ESCAPE);
    Pump(200);
    EXPECT_FALSE(panel->IsCellEditControlEnabled());
    EXPECT_EQ((std::vector<std::string>{"16", "1.58", "2.011"}), PanelValues(d));
    // The lookup selected the row but left the keyboard in the panel.
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus == panel || (focus && focus->GetParent() == panel));
    EXPECT_TRUE(d.IsModal());  // neither key ends the dialog
    d.EndModal(wxID_OK);
  });
}

TEST_F(DialogTest, TabReachesThePanelFromTheTree) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    d.Raise();
    Select(d, L"圆钢", L"热轧圆钢");
    d.Tree()->SetFocus();
    Pump(300);
    wxUIActionSimulator sim;
    // With a category shown, Tab from the tree is expected to land in the panel, on the value
    // column.
    sim.Char(WXK_TAB);
    Pump(300);
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus == d.Panel() || (focus && focus->GetParent() == d.Panel()));
    EXPECT_EQ(1, d.Panel()->GetGridCursorCol());  // on a value, not on a label
    // Tab goes on past the grid to the buttons instead of walking the grid's cells.
    d.Grid()->SetFocus();
    Pump(100);
    sim.Char(WXK_TAB);
    Pump(300);
    EXPECT_EQ(d.CopyButton(), wxWindow::FindFocus());
    // The buttons get the size the theme asks for, so that the focus mark fits inside them.
    for (wxButton* b : {d.CopyButton(), d.ExportButton(), d.PrintButton(), d.ExitButton()}) {
      EXPECT_GE(b->GetSize().GetWidth(), b->GetBestSize().GetWidth()) << b->GetLabel();
      EXPECT_GE(b->GetSize().GetHeight(), b->GetBestSize().GetHeight()) << b->GetLabel();
    }
    d.EndModal(wxID_OK);
  });
}

TEST_F(DialogTest, HalfTypedValueStaysWithItsCategory) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    Select(d, L"扁钢", L"热轧扁钢");
    Pump();
    LViewGrid* panel = d.Panel();
    panel->SetGridCursor(0, 1);
    panel->EnableCellEditControl();
    Pump();
    wxGridCellEditor* editor = panel->GetCellEditor(0, 1);
    auto* combo = dynamic_cast<wxComboBox*>(editor->GetWindow());
    editor->DecRef();
    ASSERT_NE(nullptr, combo);
    combo->SetValue(L"16");  // no such flat bar; the round bars have one
    Select(d, L"圆钢", L"热轧圆钢");
    Pump(200);
    // The typed 16 stays with the flat bars: the round bar panel comes up empty and nothing in the
    // grid is selected.
    EXPECT_EQ((std::vector<std::string>{"", "", ""}), PanelValues(d));
    EXPECT_FALSE(d.Grid()->IsSelection());
    d.EndModal(wxID_OK);
  });
}

TEST_F(DialogTest, LookupThatFindsNothingDropsTheHighlight) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    Select(d, L"圆钢", L"热轧圆钢");
    Pump();
    d.Panel()->SetFocus();
    // Size 6 of the round bars is grid row 1; the grid is highlighted while the keyboard focus
    // stays in the panel.
    ASSERT_TRUE(d.Panel()->UserEdit(0, L"6"));
    EXPECT_TRUE(d.Grid()->IsInSelection(1, 0));
    EXPECT_NE(d.Grid(), wxWindow::FindFocus());  // the focus stays where it was
    EXPECT_NE(d.Grid()->GetGridWindow(), wxWindow::FindFocus());
    // There is no round bar of 99: the key stays as typed, the other rows clear and the grid
    // selection goes.
    ASSERT_TRUE(d.Panel()->UserEdit(0, L"99"));
    EXPECT_EQ((std::vector<std::string>{"99", "", ""}), PanelValues(d));
    EXPECT_FALSE(d.Grid()->IsSelection());
    d.EndModal(wxID_OK);
  });
}

// A catalogue whose tables cannot be read, except those it is told to give.
class PartialSource : public CatalogueSource {
 public:
  explicit PartialSource(RecordTable meta) : meta_(std::move(meta)) {}
  bool Connected() const override { return true; }
  // Answers only for the metadata table, and only when the stored table has fields, so an empty
  // RecordTable makes every query fail while Connected still says true.
  bool Query(const std::string& table, RecordTable& out) override {
    if (table != "元信息" || meta_.fields.empty()) return false;
    out = meta_;
    return true;
  }

 private:
  RecordTable meta_;
};

TEST_F(DialogTest, UnreadableTablesClearTheViewsAndSaySo) {
  testing::WriteTestCatalogue(dir_);
  {
    CSFDialog d(nullptr, Options());
    EXPECT_EQ(HeadingText::hint, d.HeadingState().kind);  // the first screen has its hint
    Select(d, L"扁钢", L"热轧扁钢");
    EXPECT_EQ(HeadingText::category, d.HeadingState().kind);
    // The heading joins the name, standard and unit from the provenance row with ideographic
    // spaces (U+3000).
    EXPECT_EQ(L"热轧扁钢\u3000GB/T 702-2017\u3000单位：kg/m", d.Heading()->GetLabel());
    ASSERT_EQ(3, d.Grid()->GetNumberRows());
    // This category is listed in the metadata but has no table: both views empty and the heading
    // names it.
    Select(d, L"钢管", L"缺表钢管");
    EXPECT_EQ(0, d.Grid()->GetNumberRows());
    EXPECT_EQ(0, d.Grid()->GetNumberCols());
    EXPECT_EQ(0, d.Panel()->GetNumberRows());
    EXPECT_EQ(HeadingText::error, d.HeadingState().kind);
    EXPECT_NE(wxNOT_FOUND, d.Heading()->GetLabel().Find(L"缺表钢管"));
    Select(d, L"圆钢", L"热轧圆钢");  // no provenance row: the name alone
    EXPECT_EQ(L"热轧圆钢", d.Heading()->GetLabel());
  }
  {
    // Connected, but the category list cannot be read.
    CSFDialog d(nullptr, {dir_, [](const DatabaseLocation&) {
                            return std::make_unique<PartialSource>(RecordTable{});
                          }});
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(HeadingText::error, d.HeadingState().kind);
    EXPECT_NE(wxNOT_FOUND, d.Heading()->GetLabel().Find(L"元信息"));
  }
}

TEST_F(DialogTest, ConnectionFailureBoxIsWholeAndChinese) {
  const wxString caption = L"Steelfolio 钢材规格手册";
  ConnectionFailureBox box(nullptr, caption, L"连接数据库失败！\n\n1. /opt/sf/Steelfolio.accdb");
  EXPECT_EQ(caption, box.GetTitle());
  const wxButton* ok = nullptr;
  const wxStaticBitmap* sign = nullptr;
  for (wxWindow* child : box.GetChildren()) {
    if (auto* b = dynamic_cast<wxButton*>(child)) ok = b;
    if (auto* s = dynamic_cast<wxStaticBitmap*>(child)) sign = s;
  }
  ASSERT_NE(nullptr, ok);
  EXPECT_EQ(L"确定", ok->GetLabel());
  EXPECT_EQ(wxID_OK, ok->GetId());
  ASSERT_NE(nullptr, sign);
  EXPECT_TRUE(sign->GetBitmap().IsOk());
  // The box must be wider than its whole title, measured in its own font.
  EXPECT_GT(box.GetClientSize().GetWidth(), box.GetTextExtent(caption).GetWidth());
}

TEST_F(DialogTest, ColumnsFitTheirHeadingsAlignNumbersAndCanBeWidened) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  Select(d, L"扁钢", L"热轧扁钢");
  LViewG* grid = d.Grid();
  wxClientDC dc(grid->GetGridColLabelWindow());
  dc.SetFont(grid->GetLabelFont());
  // Measured with the label font on the column label window, the key column must be wider than its
  // heading text.
  EXPECT_GT(grid->GetColSize(0), dc.GetTextExtent(grid->GetColLabelValue(0)).GetWidth());
  for (int c = 0; c < grid->GetNumberCols(); ++c) {
    EXPECT_TRUE(grid->CanDragColSize(c)) << c;
    int horizontal = 0, vertical = 0;
    grid->GetCellAlignment(1, c, &horizontal, &vertical);
    EXPECT_EQ(wxALIGN_RIGHT, horizontal) << c;  // every column of this table holds numbers
  }
}

TEST_F(DialogTest, ColumnsWidenByDraggingTheirHeadingBorder) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    d.Raise();
    d.SetClientSize(1200, 700);
    Select(d, L"扁钢", L"热轧扁钢");
    Pump(300);
    LViewG* grid = d.Grid();
    wxUIActionSimulator sim;
    for (int c : {0, 2}) {  // the frozen key column and an ordinary one
      SCOPED_TRACE(c);
      const int before = grid->GetColSize(c);
      int right = -1;  // the heading's right border, in the grid's client area (no row labels)
      // Sums the widths of columns 0..c starting from -1, which gives the last pixel of column c:
      // with widths 120 and 80, column 1's border is at 199.
      for (int k = 0; k <= c; ++k) right += grid->GetColSize(k);
      const wxPoint border = grid->ClientToScreen(wxPoint(right, grid->GetColLabelSize() / 2));
      sim.MouseMove(border);
      Pump(100);
      sim.MouseDown();
      Pump(100);
      // The drag goes in two steps, 40 pixels in all, and the column must grow by more than 20.
      sim.MouseMove(border + wxPoint(15, 0));
      Pump(100);
      sim.MouseMove(border + wxPoint(40, 0));
      Pump(100);
      sim.MouseUp();
      Pump(200);
      EXPECT_GT(grid->GetColSize(c), before + 20);
    }
    d.EndModal(wxID_OK);
  });
}

TEST_F(DialogTest, FilterNarrowsTheTree) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  wxTreeCtrl* tree = d.Tree();
  d.Filter()->SetValue(L"圆");  // as typing does
  // Only the group and category containing the text remain, and the group is expanded.
  EXPECT_EQ((std::vector<wxString>{L"圆钢"}), Labels(tree, tree->GetRootItem()));
  const wxTreeItemId bars = Child(tree, tree->GetRootItem(), L"圆钢");
  EXPECT_TRUE(tree->IsExpanded(bars));
  EXPECT_EQ((std::vector<wxString>{L"热轧圆钢"}), Labels(tree, bars));
  // 焊接 appears only in a category name, so its group stays with that one child and the other pipe
  // category drops out.
  d.Filter()->SetValue(L"焊接");
  EXPECT_EQ((std::vector<wxString>{L"钢管"}), Labels(tree, tree->GetRootItem()));
  EXPECT_EQ((std::vector<wxString>{L"普通焊接钢管"}),
            Labels(tree, Child(tree, tree->GetRootItem(), L"钢管")));
  // An empty filter brings back the full tree, still without the orphan.
  d.Filter()->SetValue(wxString());
  EXPECT_EQ((std::vector<wxString>{L"扁钢", L"圆钢", L"钢管"}), Labels(tree, tree->GetRootItem()));
}

TEST_F(DialogTest, CopyAndExportTheShownTable) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  RunModal(d, [&] {
    Select(d, L"扁钢", L"热轧扁钢");
    Pump();
    LViewG* grid = d.Grid();
    grid->SetFocus();
    grid->SelectBlock(1, 2, 2, 3);
    Pump();
    wxString copied;
    // The hook receives the copied text in place of the clipboard; it is cleared at once because
    // it holds a reference to copied.
    LViewG::SetCopyHook([&](const wxString& text) { copied = text; });
    wxUIActionSimulator sim;
    sim.Char('c', wxMOD_CONTROL);
    Pump(200);
    LViewG::SetCopyHook(nullptr);
    // Rows 1..2 and columns 2..3 come out with the heading row and the key column added: headings
    // 4 and 5, then the rows keyed 100 and 20.
    EXPECT_EQ(L"边宽(mm)\\厚度(mm)\t4\t5\n100\t3.14\t3.93\n20\t0.63\t0.79\n", copied);
    // Ctrl+A selects the whole table, first cell to last.
    sim.Char('a', wxMOD_CONTROL);
    Pump(200);
    EXPECT_TRUE(grid->IsInSelection(0, 0));
    EXPECT_TRUE(grid->IsInSelection(2, 3));
    d.EndModal(wxID_OK);
  });

  // Export runs after the modal loop on the whole table, not the selection, and replaces the file
  // already there.
  const std::string csv = dir_ + "flats.csv";
  kvtest::WriteFile(csv, "old");
  ASSERT_TRUE(d.ExportCsv(FromUtf8(csv)));
  const std::string written = kvtest::ReadFile(csv);
  // Lines end in CR LF, the null cell becomes an empty last field, and the expected text must
  // start at offset 0.
  EXPECT_EQ(0u, written.find("\xEF\xBB\xBF边宽(mm)\\厚度(mm),3,4,5\r\n10,0.24,0.31,\r\n"));
  // No file with a .part suffix is left behind.
  EXPECT_FALSE(wxFileExists(FromUtf8(csv + ".part")));
  // A folder that does not exist makes export return false.
  EXPECT_FALSE(d.ExportCsv(FromUtf8(dir_ + "no/such/folder/x.csv")));
}

TEST(TablePrintout, DrawsEveryRowOverItsPages) {
  RecordTable long_table;
  long_table.fields = {"ID", "1", "2"};
  // Record 0 is the heading row, followed by 300 data rows, far more than one 1100-pixel page
  // holds.
  long_table.records.push_back({"0", "规格", "重量"});
  for (int i = 1; i <= 300; ++i) long_table.records.push_back({std::to_string(i), std::to_string(i), "1.5"});
  const SizeTable printed = MakeSizeTable(long_table);
  TablePrintout printout(L"热轧扁钢", printed, {100, 100});
  wxBitmap page(800, 1100);
  wxMemoryDC dc(page);
  // Printing goes to a bitmap-backed memory DC with equal screen and printer resolutions, so the
  // page count needs no printer.
  printout.SetDC(&dc);
  printout.SetPageSizePixels(800, 1100);
  printout.SetPageSizeMM(210, 297);
  printout.SetPPIScreen(96, 96);
  printout.SetPPIPrinter(96, 96);
  printout.SetPaperRectPixels(wxRect(0, 0, 800, 1100));
  printout.OnPreparePrinting();
  int minPage = 0, maxPage = 0, from = 0, to = 0;
  printout.GetPageInfo(&minPage, &maxPage, &from, &to);
  // The last page exists, the one after it does not, and drawing the last page succeeds.
  EXPECT_GT(maxPage, 1);
  EXPECT_TRUE(printout.HasPage(maxPage));
  EXPECT_FALSE(printout.HasPage(maxPage + 1));
  EXPECT_TRUE(printout.OnPrintPage(maxPage));
}

TEST_F(DialogTest, LengthCalculatorFollowsThePanel) {
  testing::WriteTestCatalogue(dir_);
  CSFDialog d(nullptr, Options());
  Select(d, L"扁钢", L"热轧扁钢");
  d.Panel()->UserEdit(0, L"20");
  d.Panel()->UserEdit(1, L"4");  // 0.63 kg/m
  d.Calculator()->Length()->SetValue(L"6");
  d.Calculator()->Pieces()->SetValue(L"10");
  // 0.63 kg/m times 6 m times 10 pieces is 37.8, shown to three decimals.
  EXPECT_EQ(L"合计：37.800 kg", d.Calculator()->TotalText());
  d.Panel()->UserEdit(1, L"5");  // 0.79 kg/m
  // Thickness 5 gives 0.79 x 60 = 47.4; the total follows the panel without the calculator being
  // touched.
  EXPECT_EQ(L"合计：47.400 kg", d.Calculator()->TotalText());
  d.Panel()->UserEdit(0, L"99");  // no weight: no total
  EXPECT_EQ(wxNOT_FOUND, d.Calculator()->TotalText().Find(L"kg"));
}

TEST_F(DialogTest, RemembersWindowCategoryAndSplitForTheNextRun) {
  testing::WriteTestCatalogue(dir_);
  wxRect saved;
  int left = 0;
  {
    CSFDialog d(nullptr, Options());
    RunModal(d, [&] {
      Pump(200);
      d.SetSize(40, 30, 980, 700);
      Pump(200);
      d.SetLeftWidth(300);
      Select(d, L"圆钢", L"热轧圆钢");
      saved = d.GetRect();
      left = d.LeftWidth();
      d.EndModal(wxID_OK);
    });
  }
  ASSERT_EQ(300, left);
  // The first dialog was destroyed at the closing brace, so this one sees what the first left in
  // the test's registry.
  CSFDialog again(nullptr, Options());
  EXPECT_EQ(300, again.LeftWidth());
  EXPECT_EQ(saved.GetSize(), again.GetSize());
  // The remembered category reopens: three round bar rows, headed by diameter.
  EXPECT_EQ(3, again.Grid()->GetNumberRows());
  EXPECT_EQ(L"直径(mm)", again.Grid()->GetColLabelValue(0));
  EXPECT_EQ(L"热轧圆钢", again.Tree()->GetItemText(again.Tree()->GetSelection()));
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
  // RTLD_LOCAL keeps the plug-in's symbols out of the global namespace; only ShowSteelfolio is
  // looked up.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, module) << dlerror();
  auto show = reinterpret_cast<void (*)()>(dlsym(module, "ShowSteelfolio"));
  ASSERT_NE(nullptr, show);
  wxApp* host = wxTheApp;
  {
    steelfolio::testing::WindowCloser closer;
    // Called twice so that a second show after the first has closed is covered; the closer counts
    // the windows it closes.
    show();
    show();
    EXPECT_GE(closer.closed(), 2);
  }
  // The plug-in is expected to run on the host's wxApp and not install its own.
  EXPECT_EQ(host, wxTheApp);
  // Unloaded only after the closer's scope has ended.
  dlclose(module);
}

}  // namespace
