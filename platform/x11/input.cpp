// Synthesised key strokes through the XTest extension.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "connection.h"
#include "kvplat/x11.h"

namespace kvplat::x11 {
namespace {

// The keyboard map of the connection, read once per call.
class KeyMap {
 public:
  explicit KeyMap(Display* dpy) {
    XDisplayKeycodes(dpy, &min_, &max_);
    syms_ = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min_), max_ - min_ + 1, &perCode_);
    unsigned numLockMask = XkbKeysymToModifiers(dpy, XK_Num_Lock);
    XkbStateRec state{};
    numLock_ = numLockMask && XkbGetState(dpy, XkbUseCoreKbd, &state) == Success &&
               (state.locked_mods & numLockMask);
  }
  ~KeyMap() {
    if (syms_) XFree(syms_);
  }
  KeyMap(const KeyMap&) = delete;
  KeyMap& operator=(const KeyMap&) = delete;

  // The key producing `keysym` on the first group, and whether Shift must be held for it given
  // that the caller wants the shifted level or not. 0 when no key produces it.
  KeyCode Find(KeySym keysym, bool wantShift, bool& shift) const {
    if (!syms_ || perCode_ < 1) return 0;
    for (int level = 0; level < 2 && level < perCode_; ++level) {
      for (int code = min_; code <= max_; ++code) {
        const KeySym* row = syms_ + (code - min_) * perCode_;
        if (row[level] != keysym) continue;
        bool level2 = (level == 1) != wantShift;
        // Keypad keys with a digit and a movement level swap their levels while NumLock is on.
        bool numLockKey = perCode_ > 1 && IsKeypadKey(row[0]) && IsKeypadKey(row[1]) && row[0] != row[1];
        shift = numLockKey && numLock_ ? !level2 : level2;
        return static_cast<KeyCode>(code);
      }
    }
    return 0;
  }

 private:
  int min_ = 0, max_ = 0, perCode_ = 0;
  KeySym* syms_ = nullptr;
  bool numLock_ = false;
};

bool HasXTest(Display* dpy) {
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(dpy, &event, &error, &major, &minor);
}

}  // namespace

int StrikeKeys(const std::vector<KeyStroke>& strokes) {
  Connection c;
  if (!c || !HasXTest(c.dpy())) return 0;
  KeyMap map(c.dpy());
  bool ignored = false;
  KeyCode shiftCode = map.Find(XK_Shift_L, false, ignored);
  int sent = 0;
  for (const KeyStroke& s : strokes) {
    bool shift = false;
    KeyCode code = map.Find(s.keysym, s.shift, shift);
    if (!code || (shift && !shiftCode)) continue;
    if (shift) XTestFakeKeyEvent(c.dpy(), shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(c.dpy(), code, True, CurrentTime);
    XTestFakeKeyEvent(c.dpy(), code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(c.dpy(), shiftCode, False, CurrentTime);
    ++sent;
  }
  return c.Sync() ? sent : 0;
}

bool StrikeKey(unsigned long keysym, bool shift) { return StrikeKeys({{keysym, shift}}) == 1; }

}  // namespace kvplat::x11
