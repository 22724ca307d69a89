// Running a library's wxWidgets dialog in any host program: the counterpart, on this platform, of
// switching to a library's module state for the length of a call.
#pragma once

#include <string>

class wxApp;

namespace kvplat {

// When the process has no wxWidgets application (a host that is not a wx program), the scope
// installs one, starts wx and ends it again when it goes; when the host is a wx program, it uses
// the host's and changes nothing. Scopes nest: only the one that started wx ends it. Keep no wx
// objects (bitmaps, fonts, windows) alive past the scope that started wx.
//
// While the scope owns wx, a failed wx assertion and wx's log messages are written to stderr
// instead of opening a modal box.
class UiHostScope {
 public:
  // name: the program name wx sees and the prefix of its reports. makeApp: the application object
  // to install when there is none (null: a plain wxApp); the scope's wx deletes it.
  explicit UiHostScope(const char* name, wxApp* (*makeApp)() = nullptr);
  ~UiHostScope();
  UiHostScope(const UiHostScope&) = delete;
  UiHostScope& operator=(const UiHostScope&) = delete;

  // False when wx could not be started (no display): show nothing then.
  bool ok() const { return ok_; }
  // True when this scope started wx.
  bool ownsApp() const { return owns_; }

 private:
  std::string name_;
  bool ok_ = false;
  bool owns_ = false;
};

}  // namespace kvplat
