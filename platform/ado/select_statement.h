// Statements the layer runs: "SELECT * FROM name", or a bare table name, to the table they read.
#pragma once

#include <string>
#include <string_view>

namespace kvplat::ado_internal {

// ParseSelectAll()
// The table that "SELECT * FROM name" reads. Keywords ignore ASCII case; blanks may surround every
// part and may be left out next to '*' and '['; one ';' may end the statement. The name is
// bracketed ("[a b]", anything up to the first ']') or bare (no blank, ';', ',', '(', ')', '[' or
// ']'). False, with table untouched, for any other statement (columns, WHERE, several tables, an
// empty name).
//   ParseSelectAll(L" select*from[Steel Bars] ; ", t) -> true, t == L"Steel Bars"
[[nodiscard]] bool ParseSelectAll(std::wstring_view sql, std::wstring& table);

// ParseTableName()
// The table that a source given as a table name reads: the text itself, or without its brackets
// when it is "[name]". False, with table untouched, when the name is empty.
[[nodiscard]] bool ParseTableName(std::wstring_view text, std::wstring& table);

}  // namespace kvplat::ado_internal
