// Edit-field input rules of the input box.
#include "edit_style.h"

#include <glib.h>

#include "kvlib/ui.h"

namespace kvlib::ui_internal {

std::string FilterEditInput(DWORD style, std::string_view utf8) {
  std::string text(utf8);
  // Runs before the case change, so with a case bit as well only ASCII digits reach it. Every byte
  // of a multi-byte character is dropped here.
  if (style & ES_NUMBER) {
    std::string digits;
    for (char c : text)
      if (c >= '0' && c <= '9') digits += c;
    text.swap(digits);
  }
  if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
    // ES_UPPERCASE wins when both case bits are set. GLib returns a new string, which is copied
    // and then freed.
    gchar* changed = (style & ES_UPPERCASE) ? g_utf8_strup(text.data(), static_cast<gssize>(text.size()))
                                            : g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    text = changed;
    g_free(changed);
  }
  return text;
}

}  // namespace kvlib::ui_internal
