// The remembered answers of the message box's check box: section "DoNotAsk" of the program's INI
// file ("/opt/app/viewer" -> "/opt/app/viewer.ini"), one key per question.
//
// An installed program's folder is usually read-only. Answers are then written to a file of the
// same name in the user's configuration folder ($XDG_CONFIG_HOME/kvlib/, else ~/.config/kvlib/).
// Reading looks in the program's file first, so answers shipped beside the program win, then in
// the user's file. Files are replaced whole (written beside, then renamed over the old one).
#pragma once

#include <string>

namespace kvlib::ui_internal {

// StoreKey(): the key of a question: each byte b at position i of keyText (at most 490 bytes) becomes
// the character (5 * i + b) mod 64 of "A..Z0..9a..z98", then keyNumber in decimal.
std::string StoreKey(const char* keyText, int keyNumber);

// StoreValue(): base or-ed with the chosen button's id (the low 16 bits of result) and with the
// highest check-box bit of result.
unsigned StoreValue(int result, int base);

// Narrow paths (ANSI code page) of the two files.
struct StorePaths {
  std::string program;  // beside the program; empty when its name cannot be read
  std::string user;     // in the user's configuration folder; empty when there is none
};
StorePaths DefaultStorePaths();

// ReadStore(): the value of key (hexadecimal text), from the program's file or else the user's;
// 0 when neither has it.
unsigned ReadStore(const StorePaths& paths, const std::string& key);
// WriteStore(): writes value as "%08X" to the program's file when it can be written, else to the
// user's; false when neither can.
bool WriteStore(const StorePaths& paths, const std::string& key, unsigned value);

}  // namespace kvlib::ui_internal
