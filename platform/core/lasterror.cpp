// The calling thread's last-error text.
#include "kvplat/lasterror.h"

#include <string>

namespace kvplat {

namespace {
thread_local std::string t_lastErrorText;
}  // namespace

const char* LastErrorText() { return t_lastErrorText.c_str(); }

void SetLastErrorText(std::string_view text) { t_lastErrorText.assign(text); }

}  // namespace kvplat
