#include "sf_dialog.h"

#include <wx/msgdlg.h>

#include <kvlib/file.h>

#include <algorithm>
#include <utility>

#include "category_tree.h"
#include "sf_images.h"

namespace steelfolio {
namespace {

const wchar_t kCaption[] = L"Steelfolio 钢材规格手册";
const wchar_t kConnectFailed[] = L"连接数据库失败！";

CSFDialog::MessageHook& Hook() {
  static CSFDialog::MessageHook hook;
  return hook;
}

std::string ProgramFolder() {
  char buf[MAX_PATH] = {};
  if (GetAppDir2Buf(buf, MAX_PATH) <= 0) return "./";
  return buf;
}

std::string ParentFolder(const std::string& dir) {
  char buf[MAX_PATH] = {};
  if (!GetPathParent(dir.c_str(), buf, MAX_PATH, '/')) return dir;
  return buf;
}

}  // namespace

void CSFDialog::SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

CSFDialog::CSFDialog(wxWindow* parent, SFDialogOptions options) : options_(std::move(options)) {
  // The template's font is 8 points; dialog units follow it.
  SetFont(wxFont(wxFontInfo(8)));
  Create(parent, kIdDialog, kCaption, wxDefaultPosition, wxDefaultSize,
         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX);
  auto du = [this](int x, int y, int cx, int cy) {
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(cx, cy)));
  };
  SetClientSize(ConvertDialogToPixels(wxSize(420, 274)));
  const wxRect exitRect = du(362, 255, 50, 14);
  exit_ = new wxButton(this, wxID_OK, L"退出", exitRect.GetPosition(), exitRect.GetSize());
  const wxRect treeRect = du(3, 2, 141, 158);
  tree_ = new wxTreeCtrl(this, kIdTree, treeRect.GetPosition(), treeRect.GetSize(),
                         wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxBORDER_SUNKEN);
  const wxRect labelRect = du(3, 165, 32, 8);
  label_ = new wxStaticText(this, kIdPanelLabel, L"查询表:", labelRect.GetPosition(), labelRect.GetSize());
  gridFrame_ = du(148, 2, 269, 250);
  panelFrame_ = du(3, 176, 141, 76);
  SetIcon(CreateDialogIcon());

  Bind(wxEVT_SIZE, &CSFDialog::OnSize, this);
  Bind(wxEVT_CHAR_HOOK, &CSFDialog::OnCharHook, this);
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CSFDialog::OnSelChanged, this);
  tree_->Bind(wxEVT_TREE_ITEM_EXPANDED, &CSFDialog::OnItemExpanded, this);
  tree_->Bind(wxEVT_TREE_ITEM_COLLAPSED, &CSFDialog::OnItemCollapsed, this);
  OnInitDialog();
}

CSFDialog::~CSFDialog() {
  // The data access goes first (it closes recordset and connection); the windows follow.
  source_.reset();
}

void CSFDialog::OnInitDialog() {
  const std::string appDir = options_.appDir.empty() ? ProgramFolder() : options_.appDir;
  const std::string parentDir = ParentFolder(appDir);
  database_ = LocateDatabase(appDir, parentDir, [](const std::string& path) { return FileExist(path.c_str()) != 0; });
  source_ = options_.openSource ? options_.openSource(database_) : OpenCatalogue(database_);
  if (!Connected()) {
    if (Hook())
      Hook()(kConnectFailed);
    else
      wxMessageBox(kConnectFailed, kCaption, wxOK | wxICON_EXCLAMATION);
  }
  BuildCategoryTree("元信息");

  grid_ = new LViewG;
  grid_->Create(this, kIdGrid, gridFrame_, wxBORDER_SIMPLE);
  panel_ = new LViewGrid;
  panel_->Create(this, kIdPanel, panelFrame_, wxBORDER_SIMPLE);
  panel_->Attach(grid_);
  grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CSFDialog::OnGridDoubleClick, this);
  ApplyLayout(GetClientSize());
}

bool CSFDialog::BuildCategoryTree(const std::string& metaTable) {
  tree_->AssignImageList(CreateTreeImages());
  RecordTable meta;
  if (!source_ || !source_->Query(metaTable, meta)) return false;
  const wxTreeItemId root = tree_->GetRootItem().IsOk() ? tree_->GetRootItem() : tree_->AddRoot(wxString());
  for (const auto& group : steelfolio::BuildCategoryTree(meta)) {
    const wxTreeItemId g = tree_->AppendItem(root, FromUtf8(group.label), kImageFolderClosed, kImageFolderClosed);
    for (const auto& category : group.categories)
      tree_->AppendItem(g, FromUtf8(category), kImageLeaf, kImageLeaf);
  }
  return true;
}

bool CSFDialog::LoadTable(const std::string& category) {
  RecordTable records;
  if (!source_ || !source_->Query(category, records)) return false;
  // The panel drops its editors before the grid lets go of the old table.
  SizeTable next = MakeSizeTable(records);
  grid_->ShowTable(nullptr);
  table_ = std::move(next);
  grid_->ShowTable(&table_);
  panel_->BuildLookupPanel(category);
  return true;
}

void CSFDialog::ApplyLayout(const wxSize& client) {
  if (!grid_ || !panel_) return;
  const int w = client.GetWidth();
  const int h = client.GetHeight();
  const int band = h - 182;
  // A window size cannot be negative here: a client too small for the layout gives zero sizes.
  auto size = [](int cx, int cy) { return wxSize(std::max(cx, 0), std::max(cy, 0)); };
  tree_->SetSize(size(212, h - 187));
  // The grid keeps the right and bottom margins the template gives it: (W - 228) x (H - 38) where
  // it stands at (222, 3), as the template's dialog units come out with an 8-point system font.
  // Larger dialog units move the grid right; its width then shrinks by as much, so that it never
  // runs past the client area.
  const wxPoint at = grid_->GetPosition();
  grid_->SetSize(size(w - 228 - (at.x - 222), h - 38 - (at.y - 3)));
  label_->Move(5, band + 6);
  panel_->SetSize(5, band + 24, 212, 125);
  // Likewise the button keeps its right margin, (W - 81) for its template width of 75 pixels.
  exit_->Move(w - 81 - (exit_->GetSize().GetWidth() - 75), h - 28);
}

void CSFDialog::OnSize(wxSizeEvent& event) {
  event.Skip();
  ApplyLayout(GetClientSize());
}

void CSFDialog::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
      return;  // swallowed: only the exit button or the close box ends the dialog
    default:
      event.Skip();
  }
}

void CSFDialog::OnSelChanged(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  if (!item.IsOk()) return;
  const wxTreeItemId parent = tree_->GetItemParent(item);
  // Only categories have a labelled parent; selecting a group loads nothing.
  if (parent.IsOk() && !tree_->GetItemText(parent).empty()) LoadTable(ToUtf8(tree_->GetItemText(item)));
}

void CSFDialog::OnItemExpanded(wxTreeEvent& event) {
  tree_->SetItemImage(event.GetItem(), kImageFolderOpen, wxTreeItemIcon_Normal);
  tree_->SetItemImage(event.GetItem(), kImageFolderOpen, wxTreeItemIcon_Selected);
}

void CSFDialog::OnItemCollapsed(wxTreeEvent& event) {
  tree_->SetItemImage(event.GetItem(), kImageFolderClosed, wxTreeItemIcon_Normal);
  tree_->SetItemImage(event.GetItem(), kImageFolderClosed, wxTreeItemIcon_Selected);
}

void CSFDialog::OnGridDoubleClick(wxGridEvent& event) {
  panel_->OnGridDoubleClick(event.GetRow(), event.GetCol());
  event.Skip();
}

}  // namespace steelfolio
