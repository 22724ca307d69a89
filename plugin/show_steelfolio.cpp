// The plug-in's one export: shows the catalogue viewer, in any host.
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

#include "sf_dialog.h"

#define STEELFOLIO_API extern "C" __attribute__((visibility("default")))

namespace {

// The plug-in's application object, used only when the host is not a wxWidgets program.
class CSteelfolioApp : public wxApp {
 public:
  bool OnInit() override {
    SetVendorName("Corvane");
    SetAppName("Steelfolio");
    return true;
  }
};

// Debian's wxWidgets checks its assertions; the default handler would open a modal box.
void ReportAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  std::fprintf(stderr, "Steelfolio100: wx assertion %s failed in %s (%s:%d): %s\n",
               static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(func.utf8_str()),
               static_cast<const char*>(file.utf8_str()), line, static_cast<const char*>(msg.utf8_str()));
}

}  // namespace

STEELFOLIO_API void ShowSteelfolio() {
  const bool ownApp = wxTheApp == nullptr;
  wxAssertHandler_t previous = nullptr;
  if (ownApp) {
    wxApp::SetInstance(new CSteelfolioApp);
    previous = wxSetAssertHandler(ReportAssert);
    // The toolkit's own messages go to stderr: a message box cannot be shown when the toolkit
    // failed to start, and trying to show one at clean-up crashes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    static char name[] = "Steelfolio100";
    char* argv[] = {name, nullptr};
    int argc = 1;
    if (!wxEntryStart(argc, argv)) {
      std::fprintf(stderr, "Steelfolio100: cannot start the user interface (no display?)\n");
      wxEntryCleanup();
      wxSetAssertHandler(previous);
      return;
    }
    if (!wxTheApp->CallOnInit()) {
      wxEntryCleanup();
      wxSetAssertHandler(previous);
      return;
    }
  }
  {
    steelfolio::CSFDialog dialog;
    dialog.ShowModal();
  }
  if (ownApp) {
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxSetAssertHandler(previous);
  }
}
