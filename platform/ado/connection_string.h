// Connection strings: "key=value;key=value" read into the settings the layer uses.
#pragma once

#include <string>
#include <string_view>

namespace kvplat::ado_internal {

// The keys the layer reads; every other key is ignored. Texts are as written (quotes removed).
template <class Ch>
struct ConnectionSettings {
  std::basic_string<Ch> provider;               // "Provider"
  std::basic_string<Ch> dataSource;             // "Data Source"
  std::basic_string<Ch> userId;                 // "User ID" or "UID"
  std::basic_string<Ch> password;               // "Password" or "PWD" (the account's)
  std::basic_string<Ch> dbPassword;             // "Jet OLEDB:Database Password"
  bool hasUserId = false, hasPassword = false;  // the key was given, even with an empty value
};

// ParseConnectionString()
// Keys ignore ASCII case and the blanks around them; a later key overrides an earlier one. A value
// is trimmed of blanks, or quoted with " or ' (a doubled quote inside stands for one, and the text
// up to the next ';' after the closing quote is dropped; an unclosed quote runs to the end).
// A part without '=' sets nothing and hides the key of the part after it. Never fails: what it
// can not read is left unset.
//   ParseConnectionString<char>("Provider = P ; Data Source='a;''b'") -> provider "P", dataSource "a;'b"
template <class Ch>
ConnectionSettings<Ch> ParseConnectionString(std::basic_string_view<Ch> cs);

extern template ConnectionSettings<char> ParseConnectionString(std::string_view);
extern template ConnectionSettings<wchar_t> ParseConnectionString(std::wstring_view);

}  // namespace kvplat::ado_internal
