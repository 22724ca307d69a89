#include "kvplat/ui_host.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

namespace kvplat {

namespace {

// The name of the scope that owns wx, for the assertion report (one owner at a time).
std::string& OwnerName() {
  static std::string name;
  return name;
}

// Debian's wxWidgets checks its assertions; the default handler would open a modal box.
void ReportAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  std::fprintf(stderr, "%s: wx assertion %s failed in %s (%s:%d): %s\n", OwnerName().c_str(),
               static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(func.utf8_str()),
               static_cast<const char*>(file.utf8_str()), line, static_cast<const char*>(msg.utf8_str()));
}

wxAssertHandler_t& PreviousHandler() {
  static wxAssertHandler_t previous = nullptr;
  return previous;
}

}  // namespace

UiHostScope::UiHostScope(const char* name, wxApp* (*makeApp)()) : name_(name != nullptr ? name : "kvlib") {
  if (wxTheApp != nullptr) {
    ok_ = true;
    return;
  }
  wxApp::SetInstance(makeApp != nullptr ? makeApp() : new wxApp);
  OwnerName() = name_;
  PreviousHandler() = wxSetAssertHandler(ReportAssert);
  // wx's own messages go to stderr: a message box cannot be shown when wx failed to start, and
  // trying to show one at clean-up crashes.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  // wx keeps argv for the life of the application: the name_ member outlives it.
  char* argv[] = {name_.data(), nullptr};
  int argc = 1;
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "%s: cannot start the user interface (no display?)\n", name_.c_str());
  } else if (wxTheApp->CallOnInit()) {
    ok_ = owns_ = true;
    return;
  }
  wxEntryCleanup();
  wxSetAssertHandler(PreviousHandler());
}

UiHostScope::~UiHostScope() {
  if (!owns_) return;
  wxTheApp->OnExit();
  wxEntryCleanup();
  wxSetAssertHandler(PreviousHandler());
}

}  // namespace kvplat
