// The exported parameter block of the message box and the check-box store functions.
#include <cstring>

#include "checkbox_store.h"
#include "kvlib/ui.h"

XMSGBOXPARAMS::XMSGBOXPARAMS() {
  // Every member is zeroed first. The two colours are then set to -1, which the dialog reads as no
  // colour given.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  crText = static_cast<COLORREF>(-1);
  crBackground = static_cast<COLORREF>(-1);
}

using kvlib::ui_internal::DefaultStorePaths;

int XMessageBoxGetCheckBox(const char* storeName, const char* keyText, int keyNumber) {
  // storeName is only tested for null; the files come from DefaultStorePaths. Returns the stored
  // value, or 0 when none is found.
  if (!storeName || !keyText) return 0;
  return static_cast<int>(
      kvlib::ui_internal::ReadStore(DefaultStorePaths(), kvlib::ui_internal::StoreKey(keyText, keyNumber)));
}

int XMessageBoxSetCheckBox(const char* storeName, const char* keyText, int keyNumber, int result, int base) {
  // The value is computed and returned even when nothing is stored because storeName or keyText is
  // null. A failed write is not reported.
  unsigned value = kvlib::ui_internal::StoreValue(result, base);
  if (storeName && keyText)
    kvlib::ui_internal::WriteStore(DefaultStorePaths(), kvlib::ui_internal::StoreKey(keyText, keyNumber),
                                   value);
  return static_cast<int>(value);
}

int XMessageBoxGetCheckBoxEx(const XMSGBOXPARAMS* params) {
  if (!params) return 0;
  return XMessageBoxGetCheckBox(params->szStoreName, params->pszKeyText, params->nKeyNumber);
}

int XMessageBoxSetCheckBoxEx(const XMSGBOXPARAMS* params, int result, int base) {
  // Without a parameter block the value is only computed; nothing is stored.
  if (!params) return static_cast<int>(kvlib::ui_internal::StoreValue(result, base));
  return XMessageBoxSetCheckBox(params->szStoreName, params->pszKeyText, params->nKeyNumber, result, base);
}
