// The message box's rules on any caller data: the parameter block's text fields need not end in a
// NUL, texts may hold any bytes. The plan, the Ctrl+C text and the store key must come out whole.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "checkbox_store.h"
#include "msgbox_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  UINT type;
  std::memcpy(&type, data, sizeof type);
  int seconds;
  std::memcpy(&seconds, data + 4, sizeof seconds);
  data += 8;
  size -= 8;

  XMSGBOXPARAMS p;
  p.nTimeoutSeconds = seconds;
  p.nDelaySeconds = seconds;
  p.bUseUserDefinedCaptions = type & 1;
  p.pfnReport = (type & 2) ? [](const char*, int) {} : nullptr;
  // The rest of the input fills the text fields without terminators.
  char* fields[] = {p.szCustomButtons,           p.szReportCaption,          p.szIconName,
                    p.UserDefinedCaptions.szYes, p.UserDefinedCaptions.szNo, p.UserDefinedCaptions.szOK};
  size_t used = 0;
  for (char* f : fields) {
    size_t n = size - used < 260 ? size - used : 260;
    std::memcpy(f, data + used, n);
    used += n;
  }
  std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy of everything
  kvlib::ui_internal::MessageBoxPlan plan =
      kvlib::ui_internal::PlanMessageBox(text.c_str(), text.c_str(), type, p);
  if (plan.buttons.empty() || plan.defaultButton >= plan.buttons.size()) __builtin_trap();
  std::string copied = kvlib::ui_internal::ClipboardText(plan);
  std::string key = kvlib::ui_internal::StoreKey(text.c_str(), seconds);
  if (copied.empty() || key.empty()) __builtin_trap();
  return 0;
}
