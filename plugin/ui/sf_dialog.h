// CSFDialog: the catalogue viewer's main dialog (category tree, size and weight grid, lookup panel).
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado_source.h"
#include "category_heading.h"
#include "category_tree.h"
#include "db_locator.h"
#include "dialog_layout.h"
#include "length_calculator_panel.h"
#include "lview.h"
#include "record_table.h"
#include "viewer_state.h"

namespace steelfolio {

// Opens the catalogue database found at a location.
using SourceOpener = std::function<std::unique_ptr<CatalogueSource>(const DatabaseLocation&)>;

struct SFDialogOptions {
  std::string appDir;       // directory form; empty: the folder of the running program
  SourceOpener openSource;  // empty: OpenCatalogue (ado_source.h)
};

// Control and window ids of the dialog.
enum {
  kIdDialog = 9000,
  kIdTree = 9001,
  kIdGrid = 9002,
  kIdPanel = 9003,
  kIdGridFrame = 9005,
  kIdPanelFrame = 9006,
  kIdPanelLabel = 9008,
  kIdFilter = 9010,
  kIdHeading = 9011,
  kIdCalculator = 9012,
  kIdCopy = 9013,
  kIdExport = 9014,
  kIdPrint = 9015
};

class CSFDialog : public wxDialog {
 public:
  explicit CSFDialog(wxWindow* parent = nullptr, SFDialogOptions options = {});
  ~CSFDialog() override;

  // Builds the category tree from the metadata table; false (and a word above the grid) when
  // the table could not be read.
  bool BuildCategoryTree(const std::string& metaTable);
  // Shows a category table in the grid and rebuilds the panel. When the table cannot be read,
  // grid and panel are cleared, the line above the grid says so, and false is returned.
  bool LoadTable(const std::string& category);

  // Shows the text of a failed connection; tests replace it to keep the run unattended.
  using MessageHook = std::function<void(const wxString& text)>;
  static void SetMessageHook(MessageHook hook);

  // Writes the shown table to a CSV file (replacing it whole); false when nothing is shown or
  // the file cannot be written.
  bool ExportCsv(const wxString& path);
  // Narrows the tree to the categories matching text (what typing into the filter box does).
  void ApplyFilter(const wxString& text);
  // Moves the split between the left column and the grid (what dragging the sash does).
  void SetLeftWidth(int width);
  int LeftWidth() const;
  // The state remembered for the next run (window, category, split), as it stands now.
  ViewerState CurrentState() const;

  void EndModal(int retCode) override;

  wxTreeCtrl* Tree() const { return tree_; }
  wxTextCtrl* Filter() const { return filter_; }
  wxStaticText* Heading() const { return heading_; }
  const HeadingText& HeadingState() const { return headingText_; }
  LViewG* Grid() const { return grid_; }
  LViewGrid* Panel() const { return panel_; }
  LengthCalculatorPanel* Calculator() const { return calculator_; }
  wxStaticText* PanelLabel() const { return label_; }
  wxButton* ExitButton() const { return exit_; }
  wxButton* CopyButton() const { return copy_; }
  wxButton* ExportButton() const { return export_; }
  wxButton* PrintButton() const { return print_; }
  const DatabaseLocation& Database() const { return database_; }
  int UseAce() const { return database_.useAce; }
  bool Connected() const { return source_ && source_->Connected(); }
  const LayoutMetrics& Metrics() const { return metrics_; }

 private:
  void OnInitDialog();
  void ApplyLayout(const wxSize& client);
  void UpdateMetrics();
  void OnShow(wxShowEvent& event);
  void SetHeading(const HeadingText& heading);
  void FillTree(const std::vector<CategoryGroup>& groups);
  void SelectCategory(const std::string& group, const std::string& category);
  void RestoreState();
  void SaveState();
  void UpdateCalculator();
  void OnSize(wxSizeEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnSelChanged(wxTreeEvent& event);
  void OnItemExpanded(wxTreeEvent& event);
  void OnItemCollapsed(wxTreeEvent& event);
  void OnGridDoubleClick(wxGridEvent& event);
  void OnSashMouse(wxMouseEvent& event);
  void OnExportButton(wxCommandEvent& event);
  void OnPrintButton(wxCommandEvent& event);

  SFDialogOptions options_;
  wxTextCtrl* filter_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  wxStaticText* heading_ = nullptr;
  wxStaticText* label_ = nullptr;
  wxButton* exit_ = nullptr;
  wxButton* copy_ = nullptr;
  wxButton* export_ = nullptr;
  wxButton* print_ = nullptr;
  LViewG* grid_ = nullptr;
  LViewGrid* panel_ = nullptr;
  LengthCalculatorPanel* calculator_ = nullptr;
  LayoutMetrics metrics_;
  int leftWidth_ = 0;         // 0: the template's
  int dragFrom_ = -1;         // sash drag: the mouse x where it started, or -1
  int dragWidth_ = 0;         // the left width when the drag started
  bool fillingTree_ = false;  // the tree is being rebuilt: its selection events load nothing
  DatabaseLocation database_;
  std::unique_ptr<CatalogueSource> source_;
  std::vector<CategoryGroup> categories_;
  RecordTable provenance_;        // the provenance table, empty when the catalogue has none
  std::string group_, category_;  // what the grid shows
  SizeTable table_;               // the table the grid shows
  HeadingText headingText_;
  wxRect normalRect_;   // the window's rectangle when last neither maximised nor minimised
  ViewerState loaded_;  // what the last run left
};

}  // namespace steelfolio
