// viewer_screenshot <out.png> [category]: opens the viewer on the catalogue in the program
// folder, selects a category (the first one by default), looks up a size and a thickness, and
// saves the screen as a PNG. Run it under a display (scripts/screenshot.sh uses xvfb-run).
#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sf_dialog.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewer_screenshot <out.png> [category]\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string wanted = argc > 2 ? argv[2] : "";
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv)) {
    std::fprintf(stderr, "viewer_screenshot: a display is needed\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  int status = 1;
  {
    steelfolio::CSFDialog dialog(nullptr, {std::string(KV_PROGRAM_DIR) + "/", {}});
    dialog.SetSize(1000, 640);
    dialog.Centre();
    wxTimer select, shoot;
    select.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      wxTreeCtrl* tree = dialog.Tree();
      wxTreeItemIdValue g, c;
      for (auto group = tree->GetFirstChild(tree->GetRootItem(), g); group.IsOk();
           group = tree->GetNextChild(tree->GetRootItem(), g))
        for (auto item = tree->GetFirstChild(group, c); item.IsOk(); item = tree->GetNextChild(group, c))
          if (wanted.empty() || steelfolio::ToUtf8(tree->GetItemText(item)) == wanted) {
            tree->Expand(group);
            tree->SelectItem(item);
            steelfolio::LViewGrid* panel = dialog.Panel();
            const auto& model = panel->Model();
            if (!model.KeyOptions().empty()) panel->UserEdit(0, steelfolio::FromUtf8(model.KeyOptions()[model.KeyOptions().size() / 3]));
            // The middle thickness that this size is made in, so that the picture shows a weight.
            const auto& thicknesses = model.HeadingOptions();
            for (size_t k = 0; k < thicknesses.size(); ++k) {
              panel->UserEdit(1, steelfolio::FromUtf8(thicknesses[(thicknesses.size() / 2 + k) % thicknesses.size()]));
              if (panel->GetNumberRows() > 2 && !panel->GetCellValue(2, 1).empty()) break;
            }
            shoot.StartOnce(700);
            return;
          }
      std::fprintf(stderr, "viewer_screenshot: no category %s\n", wanted.c_str());
      dialog.EndModal(wxID_CANCEL);
    });
    shoot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      const std::string command = "import -window root '" + out + "'";
      status = std::system(command.c_str()) == 0 ? 0 : 1;
      dialog.EndModal(wxID_OK);
    });
    select.StartOnce(500);
    dialog.ShowModal();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return status;
}
