/*
 * Recognises the two source forms the layer runs and gives back the table name each reads.
 * ParseSelectAll walks the statement with one index k, skipping blanks and keywords through
 * SkipKeyword, then takes a bracketed or bare name and allows one closing ';'. ParseTableName only
 * strips enclosing brackets. Both assign table only after the whole input has matched, so a false
 * result leaves it untouched.
 */
#include "select_statement.h"

#include <cstring>

#include "ascii_text.h"

namespace kvplat::ado_internal {
namespace {

// Moves k past word and the blanks after it; the word must end at a blank, '*', '[' or the end.
bool SkipKeyword(std::wstring_view s, size_t& k, const char* word) {
  const size_t len = std::strlen(word);
  if (k + len > s.size() || !EqualsAsciiIgnoringCase(s.substr(k, len), word)) return false;
  // The boundary test keeps "selectx" from matching "select", yet lets "select*" and "from["
  // through with no blank between.
  if (k + len < s.size() && !IsBlank(s[k + len]) && s[k + len] != L'*' && s[k + len] != L'[') {
    return false;
  }
  k += len;
  while (k < s.size() && IsBlank(s[k])) ++k;
  return true;
}

}  // namespace

bool ParseSelectAll(std::wstring_view sql, std::wstring& table) {
  size_t k = 0;
  while (k < sql.size() && IsBlank(sql[k])) ++k;
  if (!SkipKeyword(sql, k, "select")) return false;
  if (k >= sql.size() || sql[k] != L'*') return false;
  ++k;
  while (k < sql.size() && IsBlank(sql[k])) ++k;
  if (!SkipKeyword(sql, k, "from")) return false;
  std::wstring name;
  if (k < sql.size() && sql[k] == L'[') {
    const size_t close = sql.find(L']', k + 1);
    if (close == std::wstring_view::npos) return false;
    name.assign(sql.substr(k + 1, close - k - 1));
    k = close + 1;
  } else {
    while (k < sql.size() && !IsBlank(sql[k]) && sql[k] != L';') {
      if (sql[k] == L'[' || sql[k] == L']' || sql[k] == L',' || sql[k] == L'(' || sql[k] == L')')
        return false;
      name.push_back(sql[k++]);
    }
  }
  while (k < sql.size() && IsBlank(sql[k])) ++k;
  if (k < sql.size() && sql[k] == L';') ++k;
  while (k < sql.size() && IsBlank(sql[k])) ++k;
  // The empty-name test rejects "FROM []" as well as a statement that ends right after FROM.
  if (k != sql.size() || name.empty()) return false;
  table = std::move(name);
  return true;
}

bool ParseTableName(std::wstring_view text, std::wstring& table) {
  if (text.size() >= 2 && text.front() == L'[' && text.back() == L']') text = text.substr(1, text.size() - 2);
  if (text.empty()) return false;
  table.assign(text);
  return true;
}

}  // namespace kvplat::ado_internal
