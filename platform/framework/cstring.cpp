// CString and CStringArray.
#include <kvplat/afx.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <kvplat/codepage.h>
#include <kvplat/dbcs.h>

namespace {

// Byte positions where characters start, by the double-byte rule; ends with the length.
std::vector<size_t> CharStarts(const std::string& s) {
  // Each character adds one entry and the length adds the last one, so size plus one is the most
  // entries possible, reached when every character is one byte. For "a", one two-byte character,
  // then "b" (4 bytes) the result is {0, 1, 3, 4}.
  std::vector<size_t> starts;
  starts.reserve(s.size() + 1);
  for (size_t i = 0; i < s.size();) {
    starts.push_back(i);
    // Stepping by the reported width means a trail byte is never listed as a start, so searches
    // over these positions never begin inside a two-byte character.
    i += kvplat::DbcsCharWidth(s, i);
  }
  // The closing length lets callers take starts[k] - starts[k-1] as the width of character k-1, as
  // MakeReverse does.
  starts.push_back(s.size());
  return starts;
}

size_t CharLen(const std::string& s, size_t i) { return kvplat::DbcsCharWidth(s, i); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Whether the one-byte character c is in the set (two-byte characters never are).
bool InSet(const char* set, const std::string& s, size_t i) {
  // A null set matches nothing, so spans, trims and tokenizing over it treat every character as
  // outside the set.
  if (set == nullptr || CharLen(s, i) != 1) return false;
  // strchr also finds the set's own terminator, so without the '\0' test an embedded null byte
  // would count as a member of every set.
  return s[i] != '\0' && std::strchr(set, s[i]) != nullptr;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// A null pointer gives an empty string instead of reaching std::string with null.
CString::CString(const char* psz) : m_s(psz == nullptr ? "" : psz) {}

CString::CString(const char* pch, int nLength) {
  // A null pointer or a length of zero or less leaves the string empty; otherwise exactly nLength
  // bytes are copied, null bytes included.
  if (pch != nullptr && nLength > 0) m_s.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_s.assign(static_cast<size_t>(nRepeat), ch);
}

CString::CString(const wchar_t* psz) {
  if (psz == nullptr) return;
  std::string narrow;
  // The whole string is tried in one conversion first; only when that fails is each wide character
  // converted alone, so one unconvertible character costs only itself: three characters whose
  // second has no form in the code page give the first, '?', the third.
  if (kvplat::WideToMultiByte(CP_ACP, psz, narrow)) {
    m_s = std::move(narrow);
    return;
  }
  // Character by character, '?' for those that don't convert.
  for (const wchar_t* p = psz; *p != L'\0'; ++p) {
    std::string one;
    m_s += kvplat::WideToMultiByte(CP_ACP, std::wstring_view(p, 1), one) ? one : std::string("?");
  }
}

char CString::GetAt(int nIndex) const {
  // The index counts bytes, not characters.
  if (nIndex < 0 || nIndex >= GetLength()) throw std::out_of_range("CString::GetAt");
  return m_s[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
  if (nIndex < 0 || nIndex >= GetLength()) throw std::out_of_range("CString::SetAt");
  m_s[static_cast<size_t>(nIndex)] = ch;
}

char* CString::GetBuffer(int nMinBufLength) {
  // The string only grows here and is never shortened; the caller writes into the returned buffer
  // and then calls ReleaseBuffer to fix the length.
  size_t want = nMinBufLength > 0 ? static_cast<size_t>(nMinBufLength) : 0;
  if (m_s.size() < want) m_s.resize(want, '\0');
  return m_s.data();
}

char* CString::GetBufferSetLength(int nNewLength) {
  // Sets the exact length, cutting the text or padding it with null bytes.
  m_s.resize(nNewLength > 0 ? static_cast<size_t>(nNewLength) : 0, '\0');
  return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  // A negative length takes the text up to its first null byte, which is what a caller writing a C
  // string leaves; a length beyond the current size is ignored, so the string never grows here.
  if (nNewLength < 0)
    m_s.resize(std::strlen(m_s.c_str()));
  else if (static_cast<size_t>(nNewLength) <= m_s.size())
    m_s.resize(static_cast<size_t>(nNewLength));
}

void CString::FormatV(const char* pszFormat, va_list args) {
  if (pszFormat == nullptr) {
    m_s.clear();
    return;
  }
  // vsnprintf consumes the va_list it is given, so the sizing pass runs on a copy and the original
  // stays usable for the writing pass.
  va_list copy;
  va_copy(copy, args);
  // With no buffer vsnprintf returns the length the output would have, without its terminator; a
  // negative result is a format error and leaves the string empty.
  int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
    return;
  }
  // One extra byte holds the terminator vsnprintf always writes, and the resize drops it: "%d"
  // with 42 gives n = 2, a 3-byte buffer, then 2 bytes kept.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), pszFormat, args);
  out.resize(static_cast<size_t>(n));
  m_s = std::move(out);
}

void CString::Format(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...) {
  // Formatting into a separate string leaves the current text untouched when the format fails,
  // since a failed FormatV leaves tail empty and nothing is appended.
  CString tail;
  va_list args;
  va_start(args, pszFormat);
  tail.FormatV(pszFormat, args);
  va_end(args);
  m_s += tail.m_s;
}

void CString::Append(const char* psz) {
  if (psz != nullptr) m_s += psz;
}

CString CString::Left(int nCount) const {
  // Counts are bytes and are clamped, so no count throws: Left(-3) is empty and Left(100) of a
  // 5-byte string is the whole string.
  return CString(m_s.substr(0, static_cast<size_t>(Clamp(nCount, 0, GetLength()))));
}

CString CString::Mid(int iFirst) const { return Mid(iFirst, GetLength()); }

CString CString::Mid(int iFirst, int nCount) const {
  // "hello".Mid(3, 10) clamps first to 3 and count to 2, giving "lo"; Mid(9) clamps first to 5 and
  // count to 0, giving an empty string.
  int first = Clamp(iFirst, 0, GetLength());
  int count = Clamp(nCount, 0, GetLength() - first);
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int nCount) const {
  int count = Clamp(nCount, 0, GetLength());
  // The count is clamped to the size, so the subtraction cannot wrap below zero.
  return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* pszCharSet) const {
  size_t i = 0;
  while (i < m_s.size() && InSet(pszCharSet, m_s, i)) ++i;
  return CString(m_s.substr(0, i));
}

CString CString::SpanExcluding(const char* pszCharSet) const {
  size_t i = 0;
  while (i < m_s.size() && !InSet(pszCharSet, m_s, i)) i += CharLen(m_s, i);
  return CString(m_s.substr(0, i));
}

CString CString::Tokenize(const char* pszTokens, int& iStart) const {
  // A start equal to the length is allowed and falls into the nothing-left branch below.
  if (iStart < 0 || iStart > GetLength()) {
    iStart = -1;
    return CString();
  }
  size_t i = static_cast<size_t>(iStart);
  while (i < m_s.size() && InSet(pszTokens, m_s, i)) ++i;
  if (i >= m_s.size()) {
    iStart = -1;
    return CString();
  }
  size_t from = i;
  while (i < m_s.size() && !InSet(pszTokens, m_s, i)) i += CharLen(m_s, i);
  // The next start skips the delimiter that ended the token; at the end of the text it is the
  // length, so the following call returns empty and sets -1. "a,b" with "," from 0 gives "a" and
  // 2, then "b" and 3, then empty and -1.
  iStart = static_cast<int>(i < m_s.size() ? i + 1 : i);
  return CString(m_s.substr(from, i - from));
}

int CString::Find(char ch, int iStart) const {
  if (iStart < 0) iStart = 0;
  // The walk starts at 0 rather than iStart so that character boundaries stay right; an iStart
  // inside a two-byte character finds matches only from the next character on.
  for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
    if (i >= static_cast<size_t>(iStart) && CharLen(m_s, i) == 1 && m_s[i] == ch) return static_cast<int>(i);
  return -1;
}

int CString::Find(const char* pszSub, int iStart) const {
  if (pszSub == nullptr) return -1;
  if (iStart < 0) iStart = 0;
  // A start equal to the length is let through, so an empty pszSub is found there and the length
  // is returned.
  if (iStart > GetLength()) return -1;
  size_t n = std::strlen(pszSub);
  for (size_t i : CharStarts(m_s)) {
    if (i < static_cast<size_t>(iStart)) continue;
    // Once fewer than n bytes remain no later start can match; i never exceeds the size, so the
    // unsigned subtraction cannot wrap.
    if (m_s.size() - i < n) break;
    if (m_s.compare(i, n, pszSub, n) == 0) return static_cast<int>(i);
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
    if (CharLen(m_s, i) == 1 && m_s[i] == ch) found = static_cast<int>(i);
  return found;
}

int CString::FindOneOf(const char* pszCharSet) const {
  for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
    if (InSet(pszCharSet, m_s, i)) return static_cast<int>(i);
  return -1;
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && IsBlank(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char chTarget) {
  const char set[2] = {chTarget, '\0'};
  return TrimLeft(set);
}

CString& CString::TrimLeft(const char* pszTargets) {
  size_t i = 0;
  while (i < m_s.size() && InSet(pszTargets, m_s, i)) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  // Blanks are single bytes; a blank after a lead byte is still its own character only when the
  // lead byte ends the text, which the double-byte walk decides.
  size_t keep = 0;
  for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
    if (!(CharLen(m_s, i) == 1 && IsBlank(m_s[i]))) keep = i + CharLen(m_s, i);
  m_s.resize(keep);
  return *this;
}

CString& CString::TrimRight(char chTarget) {
  const char set[2] = {chTarget, '\0'};
  return TrimRight(set);
}

CString& CString::TrimRight(const char* pszTargets) {
  size_t keep = 0;
  for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
    if (!InSet(pszTargets, m_s, i)) keep = i + CharLen(m_s, i);
  m_s.resize(keep);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(const char* pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::MakeUpper() {
  // Only one-byte ASCII letters change; bytes inside two-byte characters and single bytes from
  // 0x80 up stay as they are.
  for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
    if (CharLen(m_s, i) == 1) m_s[i] = AsciiUpper(m_s[i]);
  return *this;
}

CString& CString::MakeLower() {
  for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
    if (CharLen(m_s, i) == 1) m_s[i] = AsciiLower(m_s[i]);
  return *this;
}

CString& CString::MakeReverse() {
  // Reverses characters, keeping the byte order inside each two-byte character.
  std::string out;
  out.reserve(m_s.size());
  std::vector<size_t> starts = CharStarts(m_s);
  // k counts down to 1 so starts[k - 1] stays valid; for an empty string starts is {0} and nothing
  // is appended. "a", XY, "b" becomes "b", XY, "a".
  for (size_t k = starts.size() - 1; k > 0; --k) out.append(m_s, starts[k - 1], starts[k] - starts[k - 1]);
  m_s = std::move(out);
  return *this;
}

int CString::Replace(char chOld, char chNew) {
  int n = 0;
  for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
    if (CharLen(m_s, i) == 1 && m_s[i] == chOld) {
      m_s[i] = chNew;
      ++n;
    }
  return n;
}

int CString::Replace(const char* pszOld, const char* pszNew) {
  // An empty pattern would match at every position without advancing, so the loop below would
  // never end; it counts as no replacement.
  if (pszOld == nullptr || *pszOld == '\0') return 0;
  if (pszNew == nullptr) pszNew = "";
  size_t n = std::strlen(pszOld);
  std::string out;
  int count = 0;
  size_t i = 0;
  while (i < m_s.size()) {
    // A match skips the whole pattern and a miss copies one whole character, so matches never
    // begin inside a two-byte character and never overlap: replacing "aa" by "b" in "aaa" gives
    // "ba" and 1.
    if (m_s.compare(i, n, pszOld, n) == 0) {
      out += pszNew;
      i += n;
      ++count;
    } else {
      size_t len = CharLen(m_s, i);
      out.append(m_s, i, len);
      i += len;
    }
  }
  // Without a match the string is left exactly as it was.
  if (count != 0) m_s = std::move(out);
  return count;
}

int CString::Remove(char chRemove) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < m_s.size();) {
    size_t len = CharLen(m_s, i);
    // Only one-byte characters are removed; two-byte characters are copied whole.
    if (len == 1 && m_s[i] == chRemove)
      ++count;
    else
      out.append(m_s, i, len);
    i += len;
  }
  m_s = std::move(out);
  return count;
}

int CString::Insert(int iIndex, char ch) {
  // The byte position is clamped into 0..length, so an out-of-range index inserts at an end
  // instead of throwing; the new length is returned.
  m_s.insert(static_cast<size_t>(Clamp(iIndex, 0, GetLength())), 1, ch);
  return GetLength();
}

int CString::Insert(int iIndex, const char* psz) {
  if (psz != nullptr) m_s.insert(static_cast<size_t>(Clamp(iIndex, 0, GetLength())), psz);
  return GetLength();
}

int CString::Delete(int iIndex, int nCount) {
  int first = Clamp(iIndex, 0, GetLength());
  // "hello".Delete(3, 10) clamps the count to 2, removes "lo" and returns 3.
  int count = Clamp(nCount, 0, GetLength() - first);
  m_s.erase(static_cast<size_t>(first), static_cast<size_t>(count));
  return GetLength();
}

// A null argument compares as the empty string.
int CString::Compare(const char* psz) const { return std::strcmp(m_s.c_str(), psz == nullptr ? "" : psz); }

int CString::CompareNoCase(const char* psz) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(psz == nullptr ? "" : psz);
  // Bytes compare as unsigned, so bytes from 0x80 up sort after ASCII; only ASCII letters fold,
  // and the loop ends at the first difference or the shared terminator, so an embedded null ends
  // the comparison.
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
    int cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

BSTR CString::AllocSysString() const {
  // An empty string gives a zero-length BSTR rather than null, so a null result always means
  // failure.
  if (m_s.empty()) return SysAllocStringLen(nullptr, 0);
  // The conversion takes an int length, so longer text is refused.
  if (m_s.size() > INT32_MAX) return nullptr;
  // Bytes that don't form a character of the code page become U+FFFD.
  int len = static_cast<int>(m_s.size());
  // The first call, with no output buffer, only returns the count of wide characters needed; the
  // second fills the string of that length.
  int n = kvplat::MultiByteToWideChar(CP_ACP, 0, m_s.data(), len, nullptr, 0);
  if (n <= 0) return nullptr;
  BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (b != nullptr) kvplat::MultiByteToWideChar(CP_ACP, 0, m_s.data(), len, b, n);
  return b;
}

CString& CString::operator=(const char* psz) {
  m_s = psz == nullptr ? "" : psz;
  return *this;
}

CString& CString::operator=(char ch) {
  m_s.assign(1, ch);
  return *this;
}

CString& CString::operator+=(const char* psz) {
  Append(psz);
  return *this;
}

// --- CStringArray ------------------------------------------------------------------------------

void CStringArray::SetSize(int nNewSize) { m_a.resize(nNewSize > 0 ? static_cast<size_t>(nNewSize) : 0); }

int CStringArray::Add(const CString& s) {
  m_a.push_back(s);
  // Returns the index of the new element.
  return GetSize() - 1;
}

int CStringArray::Append(const CStringArray& src) {
  int first = GetSize();
  // std::vector::insert may not take a range from the vector it inserts into, so appending an
  // array to itself copies its elements first.
  if (&src == this) {
    std::vector<CString> copy = src.m_a;
    m_a.insert(m_a.end(), copy.begin(), copy.end());
  } else {
    m_a.insert(m_a.end(), src.m_a.begin(), src.m_a.end());
  }
  // Returns the index of the first appended element, which is the old size even when src is empty.
  return first;
}

void CStringArray::InsertAt(int nIndex, const CString& s, int nCount) {
  if (nIndex < 0 || nCount < 0) throw std::out_of_range("CStringArray::InsertAt");
  // Inserting past the end grows the array first, as SetAtGrow would.
  if (static_cast<size_t>(nIndex) > m_a.size()) m_a.resize(static_cast<size_t>(nIndex));
  m_a.insert(m_a.begin() + nIndex, static_cast<size_t>(nCount), s);
}

void CStringArray::RemoveAt(int nIndex, int nCount) {
  // The whole range must lie inside the array: RemoveAt(1, 0) on an empty array throws,
  // RemoveAt(0, 0) does not.
  if (nIndex < 0 || nCount < 0 || static_cast<size_t>(nIndex) + static_cast<size_t>(nCount) > m_a.size())
    throw std::out_of_range("CStringArray::RemoveAt");
  m_a.erase(m_a.begin() + nIndex, m_a.begin() + nIndex + nCount);
}
