// viewer_screenshot <out.png> [category] [screen]: opens the viewer on the catalogue in the
// program folder and saves the screen as a PNG. Screens:
//   lookup (default)  selects the category (the first one by default), looks up a size and a thickness;
//   first             the first screen, nothing selected;
//   filter            types the category's first two characters into the filter box;
//   failure           the box shown when no catalogue can be opened.
// Run it under a display (scripts/screenshot.sh uses xvfb-run). Remembered window state is read
// from and written to KVLIB_REGISTRY_DIR when set (the script points it at a fresh folder).
#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "connection_box.h"
#include "kvtest_support.h"
#include "sf_dialog.h"

namespace {

bool Shoot(const std::string& out) {
  const std::string command = "import -window root '" + out + "'";
  return std::system(command.c_str()) == 0;
}

// Selects the category and looks up a size, and a thickness that size is made in.
bool SelectAndLookUp(steelfolio::CSFDialog& dialog, const std::string& wanted) {
  wxTreeCtrl* tree = dialog.Tree();
  wxTreeItemIdValue g, c;
  for (auto group = tree->GetFirstChild(tree->GetRootItem(), g); group.IsOk();
       group = tree->GetNextChild(tree->GetRootItem(), g))
    for (auto item = tree->GetFirstChild(group, c); item.IsOk(); item = tree->GetNextChild(group, c)) {
      if (!wanted.empty() && steelfolio::ToUtf8(tree->GetItemText(item)) != wanted) continue;
      tree->Expand(group);
      tree->SelectItem(item);
      steelfolio::LViewGrid* panel = dialog.Panel();
      const auto& model = panel->Model();
      if (!model.KeyOptions().empty())
        panel->UserEdit(0, steelfolio::FromUtf8(model.KeyOptions()[model.KeyOptions().size() / 3]));
      // The middle thickness that this size is made in, so that the picture shows a weight.
      const auto& thicknesses = model.HeadingOptions();
      for (size_t k = 0; k < thicknesses.size(); ++k) {
        panel->UserEdit(1,
                        steelfolio::FromUtf8(thicknesses[(thicknesses.size() / 2 + k) % thicknesses.size()]));
        if (panel->GetNumberRows() > 2 && !panel->GetCellValue(2, 1).empty()) break;
      }
      dialog.Calculator()->Length()->SetValue("6");
      dialog.Calculator()->Pieces()->SetValue("10");
      return true;
    }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewer_screenshot <out.png> [category] [lookup|first|filter|failure]\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string wanted = argc > 2 ? argv[2] : "";
  const std::string screen = argc > 3 ? argv[3] : "lookup";
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv)) {
    std::fprintf(stderr, "viewer_screenshot: a display is needed\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  int status = 1;
  if (screen == "failure") {
    // A program folder without a catalogue: the box comes up while the dialog is built.
    const kvtest::TempDir empty("viewer_screenshot");
    std::filesystem::create_directories(empty / "bin");
    wxTimer shoot;
    shoot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<steelfolio::ConnectionFailureBox*>(w)) {
          status = Shoot(out) ? 0 : 1;
          box->EndModal(wxID_OK);
        }
    });
    shoot.StartOnce(700);
    steelfolio::CSFDialog dialog(nullptr, {empty / "bin/", {}});
  } else {
    steelfolio::CSFDialog dialog(nullptr, {std::string(KV_PROGRAM_DIR) + "/", {}});
    dialog.SetSize(1000, 660);
    dialog.Centre();
    wxTimer select, shoot;
    select.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (screen == "filter") {
        const wxString text = steelfolio::FromUtf8(wanted).Left(2);
        dialog.Filter()->SetFocus();
        dialog.Filter()->SetValue(text);
        dialog.Filter()->SetInsertionPointEnd();
      } else if (screen == "lookup" && !SelectAndLookUp(dialog, wanted)) {
        std::fprintf(stderr, "viewer_screenshot: no category %s\n", wanted.c_str());
        dialog.EndModal(wxID_CANCEL);
        return;
      }
      shoot.StartOnce(700);
    });
    shoot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      status = Shoot(out) ? 0 : 1;
      dialog.EndModal(wxID_OK);
    });
    select.StartOnce(500);
    dialog.ShowModal();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return status;
}
