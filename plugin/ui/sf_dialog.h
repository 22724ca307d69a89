// CSFDialog: the catalogue viewer's main dialog (category tree, size and weight grid, lookup panel).
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <string>

#include "db_locator.h"
#include "lview.h"
#include "record_table.h"

namespace steelfolio {

// Opens the catalogue database found at a location.
using SourceOpener = std::function<std::unique_ptr<CatalogueSource>(const DatabaseLocation&)>;

// The default opener: the data-access object over the Access file.
std::unique_ptr<CatalogueSource> OpenCatalogue(const DatabaseLocation& where);

struct SFDialogOptions {
  std::string appDir;       // directory form; empty: the folder of the running program
  SourceOpener openSource;  // empty: OpenCatalogue
};

// Control and window ids of the dialog.
enum {
  kIdDialog = 9000, kIdTree = 9001, kIdGrid = 9002, kIdPanel = 9003,
  kIdGridFrame = 9005, kIdPanelFrame = 9006, kIdPanelLabel = 9008
};

class CSFDialog : public wxDialog {
 public:
  explicit CSFDialog(wxWindow* parent = nullptr, SFDialogOptions options = {});
  ~CSFDialog() override;

  // Builds the category tree from the metadata table; false when the query gave no records.
  bool BuildCategoryTree(const std::string& metaTable);
  // Shows a category table in the grid and rebuilds the panel; false (views unchanged) when
  // the query gave no records.
  bool LoadTable(const std::string& category);

  // Shows the text of a failed connection; tests replace it to keep the run unattended.
  using MessageHook = std::function<void(const wxString& text)>;
  static void SetMessageHook(MessageHook hook);

  wxTreeCtrl* Tree() const { return tree_; }
  LViewG* Grid() const { return grid_; }
  LViewGrid* Panel() const { return panel_; }
  wxStaticText* PanelLabel() const { return label_; }
  wxButton* ExitButton() const { return exit_; }
  const DatabaseLocation& Database() const { return database_; }
  int UseAce() const { return database_.useAce; }
  bool Connected() const { return source_ && source_->Connected(); }

 private:
  void OnInitDialog();
  void ApplyLayout(const wxSize& client);
  void OnSize(wxSizeEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnSelChanged(wxTreeEvent& event);
  void OnItemExpanded(wxTreeEvent& event);
  void OnItemCollapsed(wxTreeEvent& event);
  void OnGridDoubleClick(wxGridEvent& event);

  SFDialogOptions options_;
  wxTreeCtrl* tree_ = nullptr;
  wxStaticText* label_ = nullptr;
  wxButton* exit_ = nullptr;
  LViewG* grid_ = nullptr;
  LViewGrid* panel_ = nullptr;
  wxRect gridFrame_, panelFrame_;  // the placeholders' rectangles
  DatabaseLocation database_;
  std::unique_ptr<CatalogueSource> source_;
  SizeTable table_;  // the table the grid shows
};

}  // namespace steelfolio
