/*
 * Builds and runs the catalogue viewer dialog. The constructor creates the filter box, category
 * tree, heading, calculator and buttons, and binds their events. OnInitDialog then locates and
 * opens the catalogue, fills the tree from the metadata table, creates the size grid and lookup
 * panel, sizes the window and restores the last run's state. Choosing a category calls LoadTable,
 * which swaps the grid's SizeTable and rebuilds the panel; the panel's changed handler then feeds
 * the calculator. All geometry goes through ComputeLayout with metrics_ and leftWidth_, and is
 * applied again on resize, on show and while the sash is dragged; EndModal saves the state that
 * RestoreState reads at the next start.
 */
#include "sf_dialog.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/settings.h>

#include <kvlib/file.h>
#include <kvplat/codepage.h>

#include <algorithm>
#include <utility>

#include "connection_box.h"
#include "program_folder.h"
#include "sf_images.h"
#include "size_lookup.h"
#include "table_printout.h"
#include "table_text.h"

namespace steelfolio {
namespace {

const wchar_t kCaption[] = L"Steelfolio 钢材规格手册";
const char kMetaTable[] = "元信息";

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation; while it is empty, OnInitDialog shows its own box instead.
CSFDialog::MessageHook& Hook() {
  static CSFDialog::MessageHook hook;
  return hook;
}

wxRect ToWx(const LayoutRect& r) { return {r.x, r.y, r.width, r.height}; }

// A place the catalogue was looked for, with its path (narrow text in the code page, as the
// program folder comes) in UTF-8 for the box.
DatabaseLocation Shown(DatabaseLocation where) {
  // When either conversion fails, the path is left as it came rather than emptied.
  std::wstring wide;
  std::string utf8;
  if (kvplat::MultiByteToWide(kvplat::AnsiCodePage(), where.path, wide) &&
      kvplat::WideToMultiByte(CP_UTF8, wide, utf8))
    where.path = utf8;
  return where;
}

// The template's client size in template pixels (420 x 274 dialog units at an 8-point font).
constexpr int kTemplateWidth = 630, kTemplateHeight = 445;
// Unscaled gap between neighbouring table buttons and before the exit button; it goes through
// FromDIP wherever it is used.
constexpr int kToolGap = 6;

}  // namespace

void CSFDialog::SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

// Creates the fixed controls and binds their events, then hands over to OnInitDialog. grid_ and
// panel_ do not exist until OnInitDialog creates them, which is why the layout and sash handlers
// check them for null.
CSFDialog::CSFDialog(wxWindow* parent, SFDialogOptions options) : options_(std::move(options)) {
  // The template's font is 8 points.
  SetFont(wxFont(wxFontInfo(8)));
  Create(parent, kIdDialog, kCaption, wxDefaultPosition, wxDefaultSize,
         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX);
  // Geometry comes from the template in pixels, scaled by the screen's density only; the
  // locale's font does not move anything.
  metrics_.scale = FromDIP(1000) / 1000.0;

  filter_ = new wxTextCtrl(this, kIdFilter, wxString());
  filter_->SetHint(L"筛选类别…");
  tree_ = new wxTreeCtrl(this, kIdTree, wxDefaultPosition, wxDefaultSize,
                         wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxBORDER_SIMPLE);
  label_ = new wxStaticText(this, kIdPanelLabel, L"查询表:");
  heading_ = new wxStaticText(this, kIdHeading, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  calculator_ = new LengthCalculatorPanel(this, kIdCalculator);
  copy_ = new wxButton(this, kIdCopy, L"复制");
  copy_->SetToolTip(L"复制选中的单元格及其表头和规格（Ctrl+C；Ctrl+A 全选）");
  export_ = new wxButton(this, kIdExport, L"导出 CSV…");
  print_ = new wxButton(this, kIdPrint, L"打印/PDF…");
  exit_ = new wxButton(this, wxID_OK, L"退出");
  SetIcon(CreateDialogIcon());

  Bind(wxEVT_SIZE, &CSFDialog::OnSize, this);
  Bind(wxEVT_SHOW, &CSFDialog::OnShow, this);
  Bind(wxEVT_CHAR_HOOK, &CSFDialog::OnCharHook, this);
  // The dialog's own mouse events serve the sash, the gap between the left column and the grid;
  // OnSashMouse tests each position against the layout's sash rectangle.
  Bind(wxEVT_LEFT_DOWN, &CSFDialog::OnSashMouse, this);
  Bind(wxEVT_LEFT_UP, &CSFDialog::OnSashMouse, this);
  Bind(wxEVT_MOTION, &CSFDialog::OnSashMouse, this);
  // Losing the capture in the middle of a drag ends the drag, so later motion does not move the
  // split.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragFrom_ = -1; });
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CSFDialog::OnSelChanged, this);
  tree_->Bind(wxEVT_TREE_ITEM_EXPANDED, &CSFDialog::OnItemExpanded, this);
  tree_->Bind(wxEVT_TREE_ITEM_COLLAPSED, &CSFDialog::OnItemCollapsed, this);
  // The tooltip shows an item's whole name, which a narrow tree column may cut off.
  tree_->Bind(wxEVT_TREE_ITEM_GETTOOLTIP,
              [this](wxTreeEvent& e) { e.SetToolTip(tree_->GetItemText(e.GetItem())); });
  // Every keystroke rebuilds the tree from the filtered categories; ApplyFilter skips ChangeValue
  // here because the box already holds the text.
  filter_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplyFilter(filter_->GetValue()); });
  copy_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { grid_->CopySelection(); });
  export_->Bind(wxEVT_BUTTON, &CSFDialog::OnExportButton, this);
  print_->Bind(wxEVT_BUTTON, &CSFDialog::OnPrintButton, this);
  // Called directly from the constructor, not through the toolkit's init-dialog event.
  OnInitDialog();
}

CSFDialog::~CSFDialog() {
  // The data access goes first (it closes recordset and connection); the windows follow.
  source_.reset();
}

void CSFDialog::OnInitDialog() {
  // A non-empty appDir in the options overrides where the catalogue is looked for.
  const std::string appDir = options_.appDir.empty() ? ProgramFolder() : options_.appDir;
  const std::string parentDir = ParentFolder(appDir);
  database_ =
      LocateDatabase(appDir, parentDir, [](const std::string& path) { return FileExist(path.c_str()) != 0; });
  // An injected opener replaces OpenCatalogue. Either may yield a null source or one that is not
  // connected, and Connected() reports both as false.
  source_ = options_.openSource ? options_.openSource(database_) : OpenCatalogue(database_);
  // The dialog goes on being built after the failure message, listing every candidate location
  // with its path converted for display.
  if (!Connected()) {
    std::vector<DatabaseLocation> tried = DatabaseCandidates(appDir, parentDir);
    for (auto& where : tried) where = Shown(where);
    const wxString text =
        FromUtf8(ConnectionFailureText(tried, Shown(database_), FileExist(database_.path.c_str()) != 0));
    // With a hook set, no modal box appears, so the run needs nobody at the keyboard.
    if (Hook()) {
      Hook()(text);
    } else {
      ConnectionFailureBox box(GetParent(), kCaption, text);
      box.ShowModal();
    }
  }
  // The hint comes first; the lines below may replace it with an error or, later, a category
  // heading.
  SetHeading(FirstScreenHint());
  // The provenance table is optional: without it the heading shows the category's name only.
  if (source_ && !source_->Query(kProvenanceTable, provenance_)) provenance_ = {};
  // Reported only when connected: without a connection the failure message has already been shown,
  // and the hint stays.
  if (!BuildCategoryTree(kMetaTable) && Connected()) SetHeading(CategoryListUnreadable(kMetaTable));

  // Made only after the tree is filled, so the handlers that run earlier see null and return.
  grid_ = new LViewG;
  grid_->Create(this, kIdGrid, wxRect(), wxBORDER_SIMPLE);
  panel_ = new LViewGrid;
  // The panel starts at the template's left width and 125 pixels high, scaled; UpdateMetrics later
  // measures what it really needs.
  panel_->Create(this, kIdPanel, wxRect(0, 0, FromDIP(kTemplateLeftWidth), FromDIP(125)), wxBORDER_SIMPLE);
  panel_->Attach(grid_);
  // Each lookup or category change in the panel refreshes the calculator's weight.
  panel_->SetChangedHandler([this] { UpdateCalculator(); });
  grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CSFDialog::OnGridDoubleClick, this);

  // Keyboard order: filter, tree, panel, calculator, grid, the table's buttons, exit.
  filter_->MoveBeforeInTabOrder(tree_);
  panel_->MoveAfterInTabOrder(tree_);
  calculator_->MoveAfterInTabOrder(panel_);
  grid_->MoveAfterInTabOrder(calculator_);
  copy_->MoveAfterInTabOrder(grid_);
  export_->MoveAfterInTabOrder(copy_);
  print_->MoveAfterInTabOrder(export_);
  exit_->MoveAfterInTabOrder(print_);

  // Measured before the window size is chosen, because the extra height below depends on these
  // values.
  UpdateMetrics();

  // The tree's column is wide enough for its longest name (up to a limit); the user may move it.
  // Measured in the tree's font and in the system's (the tree may draw items in either).
  int widest = 0;
  wxClientDC dc(tree_);
  for (const wxFont& font : {tree_->GetFont(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)}) {
    dc.SetFont(font);
    for (const auto& group : categories_)
      for (const auto& category : group.categories)
        widest = std::max(widest, dc.GetTextExtent(FromUtf8(category)).GetWidth());
  }
  const int treeNeeds = widest + 2 * static_cast<int>(tree_->GetIndent()) + FromDIP(16 + 8 + 18);
  // The width is clamped between the template's left width and 320, both scaled. At scale 1, a
  // 300-pixel name with a 15-pixel indent needs 372, which is cut to 320; a short name needs less
  // than the template width, which then wins.
  leftWidth_ = std::min(std::max(FromDIP(kTemplateLeftWidth), treeNeeds), FromDIP(320));

  // The extra height beyond the template is the filter row, the calculator row, two 3-pixel gaps
  // and whatever the panel needs beyond its template 125. For example, a panelHeight of 140 adds
  // FromDIP(15).
  const int extra = metrics_.filterHeight + metrics_.calculatorHeight + 2 * FromDIP(3) +
                    FromDIP(metrics_.panelHeight - 125);
  // The width grows by exactly as much as the left column exceeds the template's, so the grid
  // keeps its template width.
  SetClientSize(FromDIP(kTemplateWidth) + leftWidth_ - FromDIP(kTemplateLeftWidth),
                FromDIP(kTemplateHeight) + extra);
  // RestoreState may move, resize or maximise the window and select the last category, so the
  // layout is applied afterwards to the resulting client size.
  RestoreState();
  ApplyLayout(GetClientSize());
  // Seeds the remembered normal rectangle; OnSize updates it only while the window is shown and
  // neither maximised nor minimised.
  normalRect_ = GetRect();
}

void CSFDialog::UpdateMetrics() {
  // What the controls themselves need; everything else is the template's. The toolkit knows a
  // control's real size only once its window is on screen, so this runs again when it shows.
  for (wxWindow* w : std::initializer_list<wxWindow*>{filter_, calculator_, exit_, copy_, export_, print_})
    w->InvalidateBestSize();
  // The calculator lays out its children first, so its best size reflects them.
  calculator_->Layout();
  metrics_.filterHeight = filter_->GetBestSize().GetHeight();
  metrics_.headingHeight = heading_->GetCharHeight() + FromDIP(4);
  metrics_.calculatorHeight = calculator_->GetBestSize().GetHeight();
  // panelHeight is in template pixels: the panel's needed height is divided by the scale, rounded
  // up and kept at 125 or more. At scale 1.5, 180 needed pixels give 120, which is raised to 125;
  // 200 pixels give 133.33, which is rounded up to 134.
  metrics_.panelHeight = std::max(125, static_cast<int>(panel_->NeededHeight() / metrics_.scale + 0.999));
  const wxSize button = exit_->GetBestSize();
  // Buttons are at least the template's 75 by 23, scaled, and larger when the label needs it.
  metrics_.buttonWidth = std::max(FromDIP(75), button.GetWidth());
  metrics_.buttonHeight = std::max(FromDIP(23), button.GetHeight());
}

// Hiding does nothing. On showing, the work is deferred with CallAfter until the window is on
// screen, where the editor and the controls report the sizes they are drawn at.
void CSFDialog::OnShow(wxShowEvent& event) {
  event.Skip();
  if (!event.IsShown()) return;
  CallAfter([this] {
    panel_->FitRowsToEditor();
    UpdateMetrics();
    ApplyLayout(GetClientSize());
  });
}

// The heading is stored for HeadingState, and the full text also becomes the tooltip because the
// label ellipsizes at its end.
void CSFDialog::SetHeading(const HeadingText& heading) {
  headingText_ = heading;
  const wxString text = FromUtf8(heading.text);
  heading_->SetLabel(text);
  heading_->SetToolTip(text);
  // Starts from the dialog's font each time, so a bold category heading does not leave a later
  // hint or error bold.
  wxFont font = GetFont();
  switch (heading.kind) {
    case HeadingText::hint:
      heading_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
      break;
    case HeadingText::category:
      heading_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
      font.MakeBold();
      break;
    case HeadingText::error: heading_->SetForegroundColour(wxColour(176, 0, 0)); break;
  }
  heading_->SetFont(font);
  heading_->Refresh();
}

// The image list is assigned on every call and the tree owns it; the hidden root is added only the
// first time, so a later call rebuilds under the same root.
bool CSFDialog::BuildCategoryTree(const std::string& metaTable) {
  tree_->AssignImageList(CreateTreeImages());
  if (!tree_->GetRootItem().IsOk()) tree_->AddRoot(wxString());
  RecordTable meta;
  // Without a source or a readable metadata table, the tree is emptied rather than left with
  // earlier names.
  if (!source_ || !source_->Query(metaTable, meta)) {
    categories_.clear();
    FillTree(categories_);
    return false;
  }
  categories_ = steelfolio::BuildCategoryTree(meta);
  FillTree(categories_);
  return true;
}

void CSFDialog::FillTree(const std::vector<CategoryGroup>& groups) {
  // Mutes OnSelChanged while items are deleted and added, so rebuilding loads no table.
  fillingTree_ = true;
  const wxTreeItemId root = tree_->GetRootItem();
  tree_->DeleteChildren(root);
  // While a filter is typed, every group is expanded so its matches can be seen.
  const bool filtered = filter_ && !filter_->GetValue().empty();
  wxTreeItemId current;
  for (const auto& group : groups) {
    const wxTreeItemId g =
        tree_->AppendItem(root, FromUtf8(group.label), kImageFolderClosed, kImageFolderClosed);
    for (const auto& category : group.categories) {
      const wxTreeItemId c = tree_->AppendItem(g, FromUtf8(category), kImageLeaf, kImageLeaf);
      // The category the grid shows is found by both group and name, so the same name in another
      // group is not taken.
      if (group.label == group_ && category == category_) current = c;
    }
    if (filtered) tree_->Expand(g);
  }
  // Reselecting while still muted keeps the tree's highlight on the shown table without loading it
  // again.
  if (current.IsOk()) {
    tree_->EnsureVisible(current);
    tree_->SelectItem(current);
  }
  fillingTree_ = false;
}

void CSFDialog::ApplyFilter(const wxString& text) {
  // ChangeValue sets the box without raising a text event, which would call back into this method.
  if (filter_->GetValue() != text) filter_->ChangeValue(text);
  // Only the displayed list is narrowed; categories_ stays whole, so clearing the filter brings
  // everything back.
  FillTree(FilterCategories(categories_, ToUtf8(text)));
}

// Matches the group label first, then the category text; when either is absent, nothing is
// selected.
void CSFDialog::SelectCategory(const std::string& group, const std::string& category) {
  wxTreeItemIdValue g, c;
  const wxTreeItemId root = tree_->GetRootItem();
  for (auto gi = tree_->GetFirstChild(root, g); gi.IsOk(); gi = tree_->GetNextChild(root, g)) {
    if (ToUtf8(tree_->GetItemText(gi)) != group) continue;
    for (auto ci = tree_->GetFirstChild(gi, c); ci.IsOk(); ci = tree_->GetNextChild(gi, c))
      if (ToUtf8(tree_->GetItemText(ci)) == category) {
        tree_->EnsureVisible(ci);
        tree_->SelectItem(ci);
        return;
      }
  }
}

bool CSFDialog::LoadTable(const std::string& category) {
  RecordTable records;
  if (!source_ || !source_->Query(category, records)) {
    // Nothing of the previous category stays on screen under the new selection.
    panel_->ClearPanel();
    grid_->ShowTable(nullptr);
    table_ = {};
    // With category_ empty, CurrentState saves neither a last category nor a group.
    category_.clear();
    SetHeading(TableUnreadable(category));
    return false;
  }
  // The panel drops its editors before the grid lets go of the old table.
  SizeTable next = MakeSizeTable(records);
  // The next table is made before anything is touched. Editing then stops and the grid is detached
  // before table_ is overwritten, because the grid holds a pointer to table_.
  panel_->CancelEdit();
  grid_->ShowTable(nullptr);
  table_ = std::move(next);
  grid_->ShowTable(&table_);
  // The panel is rebuilt only after the grid shows the new table, since it builds for whatever
  // table the attached grid shows.
  panel_->BuildLookupPanel(category);
  // group_ is set by OnSelChanged once this returns true.
  category_ = category;
  SetHeading(CategoryHeading(category, FindProvenance(provenance_, category)));
  return true;
}

void CSFDialog::UpdateCalculator() {
  const LookupPanel& model = panel_->Model();
  const int row = model.ResultRow();
  // A negative ResultRow means no result, and the calculator is cleared; otherwise the weight
  // comes with the unit named in that row's label.
  if (row < 0) {
    calculator_->SetWeight({}, {});
    return;
  }
  calculator_->SetWeight(model.Value(row), UnitOfLabel(model.Rows()[static_cast<size_t>(row)].label));
}

// Zero means the width was never set; the template's width, scaled, is used instead.
int CSFDialog::LeftWidth() const { return leftWidth_ > 0 ? leftWidth_ : FromDIP(kTemplateLeftWidth); }

void CSFDialog::SetLeftWidth(int width) {
  // Clamped against the current client width and metrics, then laid out at once.
  leftWidth_ = ClampLeftWidth(width, GetClientSize().GetWidth(), metrics_);
  ApplyLayout(GetClientSize());
}

void CSFDialog::ApplyLayout(const wxSize& client) {
  if (!grid_ || !panel_) return;
  int minWidth = 0, minHeight = 0;
  MinimumClientSize(LeftWidth(), metrics_, minWidth, minHeight);
  const int tools = copy_->GetBestSize().GetWidth() + export_->GetBestSize().GetWidth() +
                    print_->GetBestSize().GetWidth() + 4 * FromDIP(kToolGap) + metrics_.buttonWidth;
  // The minimum width also fits the left column, 16 pixels and one row of the three table buttons,
  // their four gaps and the exit button.
  minWidth = std::max(minWidth, LeftWidth() + FromDIP(16) + tools);
  SetMinClientSize(wxSize(minWidth, minHeight));

  // leftWidth_ is passed as stored, possibly zero, just as OnSashMouse passes it, so the sash that
  // is hit-tested is the one that is laid out.
  const DialogLayout l = ComputeLayout(client.GetWidth(), client.GetHeight(), leftWidth_, metrics_);
  filter_->SetSize(ToWx(l.filter));
  tree_->SetSize(ToWx(l.tree));
  label_->SetSize(ToWx(l.label));
  panel_->SetSize(ToWx(l.panel));
  calculator_->SetSize(ToWx(l.calculator));
  heading_->SetSize(ToWx(l.heading));
  grid_->SetSize(ToWx(l.grid));
  exit_->SetSize(ToWx(l.button));
  // The table's buttons stand left of the exit button, under the grid.
  int x = l.button.x;
  for (wxButton* b : {print_, export_, copy_}) {
    const int w = b->GetBestSize().GetWidth();
    // Placed from right to left: with the exit button at x=500 and print 80 pixels wide at scale
    // 1, print starts at 500-6-80=414, and export ends 6 pixels left of that.
    x -= FromDIP(kToolGap) + w;
    b->SetSize(x, l.button.y, w, l.button.height);
  }
}

void CSFDialog::OnSize(wxSizeEvent& event) {
  event.Skip();
  // The rectangle is kept only in the normal state, so a maximised window remembers the size to
  // return to.
  if (!IsMaximized() && !IsIconized() && IsShown()) normalRect_ = GetRect();
  ApplyLayout(GetClientSize());
}

void CSFDialog::OnSashMouse(wxMouseEvent& event) {
  event.Skip();
  if (!grid_) return;
  const wxSize client = GetClientSize();
  const DialogLayout l = ComputeLayout(client.GetWidth(), client.GetHeight(), leftWidth_, metrics_);
  // The hit area extends two scaled pixels beyond the sash on each side.
  const wxRect sash = ToWx(l.sash).Inflate(FromDIP(2), 0);
  if (event.LeftDown() && sash.Contains(event.GetPosition())) {
    dragFrom_ = event.GetX();
    dragWidth_ = LeftWidth();
    // The capture keeps motion events coming while the pointer is over a child or outside the
    // dialog.
    if (!HasCapture()) CaptureMouse();
  } else if (event.LeftUp() && dragFrom_ >= 0) {
    dragFrom_ = -1;
    if (HasCapture()) ReleaseMouse();
  } else if (event.Dragging() && dragFrom_ >= 0) {
    // The new width is the starting width plus the distance moved: starting at x=300 with width
    // 250, moving to x=340 asks for 290, which SetLeftWidth then clamps.
    SetLeftWidth(dragWidth_ + event.GetX() - dragFrom_);
  }
  // The resize cursor shows over the sash and throughout a drag, and is reset everywhere else.
  SetCursor(dragFrom_ >= 0 || sash.Contains(event.GetPosition()) ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
}

void CSFDialog::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // Confirms an edit in the panel; never ends the dialog.
      if (panel_ && panel_->IsCellEditControlEnabled()) panel_->CommitEdit();
      return;
    // Escape is consumed even when no edit is open, so it never closes the dialog; only other keys
    // are passed on.
    case WXK_ESCAPE:
      if (panel_ && panel_->IsCellEditControlEnabled()) panel_->CancelEdit();
      return;
    default: event.Skip();
  }
}

void CSFDialog::OnSelChanged(wxTreeEvent& event) {
  if (fillingTree_) return;
  const wxTreeItemId item = event.GetItem();
  if (!item.IsOk()) return;
  const wxTreeItemId parent = tree_->GetItemParent(item);
  // Only categories have a labelled parent; selecting a group loads nothing.
  if (!parent.IsOk() || tree_->GetItemText(parent).empty()) return;
  const std::string group = ToUtf8(tree_->GetItemText(parent));
  // The group is remembered only when the table loaded; on failure, LoadTable has already cleared
  // category_.
  if (LoadTable(ToUtf8(tree_->GetItemText(item)))) group_ = group;
}

void CSFDialog::OnItemExpanded(wxTreeEvent& event) {
  // Both the normal and the selected image change, so a selected group also shows its open state.
  tree_->SetItemImage(event.GetItem(), kImageFolderOpen, wxTreeItemIcon_Normal);
  tree_->SetItemImage(event.GetItem(), kImageFolderOpen, wxTreeItemIcon_Selected);
}

void CSFDialog::OnItemCollapsed(wxTreeEvent& event) {
  tree_->SetItemImage(event.GetItem(), kImageFolderClosed, wxTreeItemIcon_Normal);
  tree_->SetItemImage(event.GetItem(), kImageFolderClosed, wxTreeItemIcon_Selected);
}

// Skip lets the grid keep its own double-click handling after the panel has used the cell.
void CSFDialog::OnGridDoubleClick(wxGridEvent& event) {
  panel_->OnGridDoubleClick(event.GetRow(), event.GetCol());
  event.Skip();
}

bool CSFDialog::ExportCsv(const wxString& path) {
  // A table without columns counts as nothing shown.
  if (table_.Cols() == 0) return false;
  // A failure is reported by the caller; the toolkit's own log box would come up later, on top.
  wxLogNull quiet;
  // Written beside the target and renamed over it, so a failed write leaves the old file whole.
  const wxString temp = path + ".part";
  const std::string csv = TableToCsv(table_);
  {
    wxFile out;
    // Create with overwrite replaces a leftover .part file; on a failed create, a short write or a
    // failed flush, the partial file is removed.
    if (!out.Create(temp, true) || out.Write(csv.data(), csv.size()) != csv.size() || !out.Flush()) {
      out.Close();
      wxRemoveFile(temp);
      return false;
    }
  }
  // Rename with overwrite replaces the target; when the rename fails, the temporary file is
  // removed.
  if (!wxRenameFile(temp, path, true)) {
    wxRemoveFile(temp);
    return false;
  }
  return true;
}

void CSFDialog::OnExportButton(wxCommandEvent&) {
  if (table_.Cols() == 0) return;
  // The suggested name is the category plus .csv, and the file dialog itself asks before an
  // existing file is overwritten.
  wxFileDialog ask(this, L"导出为 CSV", wxString(), FromUtf8(category_) + ".csv", L"CSV 文件 (*.csv)|*.csv",
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (ask.ShowModal() != wxID_OK) return;
  if (!ExportCsv(ask.GetPath())) {
    wxMessageDialog failed(this, L"无法写入文件 " + ask.GetPath(), kCaption, wxOK | wxICON_WARNING);
    failed.SetOKLabel(L"确定");
    failed.ShowModal();
  }
}

void CSFDialog::OnPrintButton(wxCommandEvent&) {
  if (table_.Cols() == 0) return;
  std::vector<int> widths;
  // The printout gets the grid's current column widths and the heading's label.
  for (int c = 0; c < grid_->GetNumberCols(); ++c) widths.push_back(grid_->GetColSize(c));
  TablePrintout printout(heading_->GetLabel(), table_, widths);
  wxPrintDialogData data;
  wxPrinter printer(&data);
  // true shows the print dialog before printing.
  printer.Print(this, &printout, true);
}

void CSFDialog::RestoreState() {
  loaded_ = LoadViewerState();
  // Only stored values that are set are applied: a positive split width, then the window
  // rectangle, then maximising, then the last category.
  if (loaded_.leftWidth > 0) leftWidth_ = loaded_.leftWidth;
  if (loaded_.hasWindow) {
    const int display = wxDisplay::GetFromWindow(this);
    // The rectangle is fitted to the display holding the dialog, or to the first display when none
    // does.
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // Converted from client size to window size, because the saved rectangle covers the whole
    // window.
    const wxSize least = ClientToWindowSize(GetMinClientSize());
    const ScreenRect r = FitOnScreen(loaded_.window, {area.x, area.y, area.width, area.height},
                                     std::max(least.GetWidth(), 0), std::max(least.GetHeight(), 0));
    SetSize(r.x, r.y, r.width, r.height);
  }
  if (loaded_.maximized) Maximize(true);
  if (!loaded_.lastCategory.empty()) SelectCategory(loaded_.lastGroup, loaded_.lastCategory);
}

ViewerState CSFDialog::CurrentState() const {
  ViewerState state;
  state.hasWindow = true;
  // The normal rectangle is saved even while maximised, so the next run knows where to un-maximise
  // to.
  state.window = {normalRect_.x, normalRect_.y, normalRect_.width, normalRect_.height};
  state.maximized = IsMaximized();
  // A group is saved only together with a category.
  state.lastGroup = category_.empty() ? std::string() : group_;
  state.lastCategory = category_;
  state.leftWidth = leftWidth_;
  return state;
}

void CSFDialog::SaveState() { SaveViewerState(CurrentState()); }

void CSFDialog::EndModal(int retCode) {
  // State is saved on every path that ends the modal run through this method.
  SaveState();
  wxDialog::EndModal(retCode);
}

}  // namespace steelfolio
