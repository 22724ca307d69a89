// Framework types: the narrow string CString and its array, times (CTime, COleDateTime), currency
// (COleCurrency), files (CFile) and the framework's exceptions.
//
// Conventions:
// - CString holds narrow text in the process's ANSI code page (GBK by default). Functions that
//   search or change characters follow the double-byte rule: a byte with the high bit set that is
//   followed by a non-NUL byte starts a two-byte character, so a search never matches the second
//   byte of a character. Positions and lengths are in bytes.
// - The exceptions derive from CException (itself a std::exception) and are thrown by value:
//   catch them by reference (catch (const COleException& e)).
// - CTime counts seconds since 1970-01-01 00:00:00 UTC and shows them in local time (TZ).
// - File names are narrow paths in the ANSI code page; they are converted to the file system's
//   UTF-8 when a file is opened.
#pragma once

#include <kvplat/oleauto.h>
#include <kvplat/variant.h>
#include <kvplat/win32types.h>

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <exception>
#include <string>
#include <utility>
#include <vector>

typedef char TCHAR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;

// --- CString -----------------------------------------------------------------------------------

class CString {
 public:
  CString() = default;
  CString(const char* psz);               // null gives ""
  CString(const char* pch, int nLength);  // nLength bytes (embedded NULs kept)
  CString(char ch, int nRepeat = 1);
  CString(const std::string& s) : m_s(s) {}
  CString(std::string&& s) noexcept : m_s(std::move(s)) {}
  // Wide text converted to the ANSI code page; characters that don't convert become '?'.
  CString(const wchar_t* psz);

  int GetLength() const noexcept { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const noexcept { return m_s.empty(); }
  void Empty() noexcept { m_s.clear(); }
  // Byte at nIndex; std::out_of_range outside 0..GetLength()-1.
  char GetAt(int nIndex) const;
  void SetAt(int nIndex, char ch);
  char operator[](int nIndex) const { return GetAt(nIndex); }

  operator const char*() const noexcept { return m_s.c_str(); }
  const char* GetString() const noexcept { return m_s.c_str(); }
  const std::string& str() const noexcept { return m_s; }

  // A writable buffer of at least nMinBufLength bytes plus a terminator; ReleaseBuffer(-1) takes the
  // length from the terminator, ReleaseBuffer(n) sets it to n.
  char* GetBuffer(int nMinBufLength);
  char* GetBuffer() { return GetBuffer(0); }
  char* GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);

  void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* pszFormat, va_list args);
  void Append(const char* psz);
  void Append(const CString& s) { m_s += s.m_s; }
  void AppendChar(char ch) { m_s.push_back(ch); }

  // Substrings; counts and positions are clamped to the string (a negative count gives "").
  CString Left(int nCount) const;
  CString Mid(int iFirst) const;
  CString Mid(int iFirst, int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(const char* pszCharSet) const;
  CString SpanExcluding(const char* pszCharSet) const;
  // Next token delimited by any of pszTokens from iStart; iStart becomes -1 after the last one.
  CString Tokenize(const char* pszTokens, int& iStart) const;

  // Positions of a character or text at or after iStart; -1 when absent. An empty text is found at
  // iStart (when iStart <= GetLength()).
  int Find(char ch, int iStart = 0) const;
  int Find(const char* pszSub, int iStart = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* pszCharSet) const;

  // Blanks are space, tab, CR, LF, VT and FF.
  CString& Trim();
  CString& Trim(char chTarget);
  CString& Trim(const char* pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(char chTarget);
  CString& TrimLeft(const char* pszTargets);
  CString& TrimRight();
  CString& TrimRight(char chTarget);
  CString& TrimRight(const char* pszTargets);

  // ASCII letters only; two-byte characters are left as they are.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // Counts of replaced or removed occurrences.
  int Replace(char chOld, char chNew);
  int Replace(const char* pszOld, const char* pszNew);
  int Remove(char chRemove);
  // New length.
  int Insert(int iIndex, char ch);
  int Insert(int iIndex, const char* psz);
  int Delete(int iIndex, int nCount = 1);

  // <0, 0, >0 like strcmp (bytes compared as unsigned); NoCase folds ASCII letters only.
  int Compare(const char* psz) const;
  int CompareNoCase(const char* psz) const;

  // The text as a BSTR (wide), freed by the caller; bytes that don't form a character become
  // U+FFFD. Null when the allocation fails.
  BSTR AllocSysString() const;

  CString& operator=(const char* psz);
  CString& operator=(char ch);
  CString& operator+=(const CString& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(const char* psz);
  CString& operator+=(char ch) {
    m_s.push_back(ch);
    return *this;
  }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
  friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
  friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
  friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
  friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

 private:
  std::string m_s;
};

// --- CStringArray ------------------------------------------------------------------------------

// A growable array of CString. Index errors throw std::out_of_range.
class CStringArray {
 public:
  int GetSize() const noexcept { return static_cast<int>(m_a.size()); }
  int GetCount() const noexcept { return GetSize(); }
  int GetUpperBound() const noexcept { return GetSize() - 1; }
  bool IsEmpty() const noexcept { return m_a.empty(); }
  void SetSize(int nNewSize);
  const CString& GetAt(int nIndex) const { return m_a.at(Index(nIndex)); }
  CString& ElementAt(int nIndex) { return m_a.at(Index(nIndex)); }
  void SetAt(int nIndex, const CString& s) { m_a.at(Index(nIndex)) = s; }
  const CString& operator[](int nIndex) const { return GetAt(nIndex); }
  CString& operator[](int nIndex) { return ElementAt(nIndex); }
  // Index of the new element.
  int Add(const CString& s);
  int Add(CString&& s) {
    m_a.push_back(std::move(s));
    return GetSize() - 1;
  }
  int Append(const CStringArray& src);
  void Copy(const CStringArray& src) { m_a = src.m_a; }
  void InsertAt(int nIndex, const CString& s, int nCount = 1);
  void RemoveAt(int nIndex, int nCount = 1);
  void RemoveAll() noexcept { m_a.clear(); }

 private:
  static size_t Index(int nIndex) { return nIndex < 0 ? SIZE_MAX : static_cast<size_t>(nIndex); }
  std::vector<CString> m_a;
};

// --- Exceptions --------------------------------------------------------------------------------

class CException : public std::exception {
 public:
  // Copies a description into the buffer (at most nMaxError bytes with the terminator).
  virtual BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  const char* what() const noexcept override { return "framework exception"; }
};

// A failed OLE or automation call of the framework, with its status code.
class COleException : public CException {
 public:
  explicit COleException(SCODE sc) noexcept : m_sc(sc) {}
  BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  const char* what() const noexcept override;
  SCODE m_sc;
};

// A failed file operation: m_cause names the kind, m_lOsError holds errno (or -1).
class CFileException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14
  };
  CFileException(int cause = none, LONG lOsError = -1, const char* lpszFileName = nullptr);
  BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  const char* what() const noexcept override;
  // The cause for an errno value.
  static int OsErrorToException(LONG lOsError);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, const char* lpszFileName = nullptr);

// --- CTime -----------------------------------------------------------------------------------------

// Seconds since 1970-01-01 00:00:00 UTC. Times that the local-time functions accept run from 0 to
// kMaxTime (the end of the year 3000, UTC).
class CTime {
 public:
  static constexpr int64_t kMaxTime = 32535215999LL;

  CTime() noexcept = default;
  CTime(int64_t time) noexcept : m_time(time) {}
  // A local time; nDST < 0 lets the time-zone rules decide daylight saving. Throws COleException:
  // E_FAIL for fields out of range (year before 1900, month 1..12, day 1..31, hour 0..23,
  // minute and second 0..59), E_INVALIDARG when the time is before 1970 or beyond kMaxTime.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  CTime(const SYSTEMTIME& st, int nDST = -1);

  static CTime GetCurrentTime() noexcept;
  int64_t GetTime() const noexcept { return m_time; }

  // Local (or UTC) calendar fields; throw COleException(E_INVALIDARG) for a time outside 0..kMaxTime.
  struct tm* GetLocalTm(struct tm* ptm) const;
  struct tm* GetGmtTm(struct tm* ptm) const;
  bool GetAsSystemTime(SYSTEMTIME& st) const;
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday

  // strftime of the local (UTC) fields into 128 bytes; "" when it produces nothing. Throws
  // COleException(E_INVALIDARG) for a time outside 0..kMaxTime.
  CString Format(const char* pszFormat) const;
  CString FormatGmt(const char* pszFormat) const;

  friend bool operator==(CTime a, CTime b) { return a.m_time == b.m_time; }
  friend bool operator!=(CTime a, CTime b) { return a.m_time != b.m_time; }
  friend bool operator<(CTime a, CTime b) { return a.m_time < b.m_time; }
  friend bool operator>(CTime a, CTime b) { return a.m_time > b.m_time; }
  friend bool operator<=(CTime a, CTime b) { return a.m_time <= b.m_time; }
  friend bool operator>=(CTime a, CTime b) { return a.m_time >= b.m_time; }

 private:
  int64_t m_time = 0;
};

// --- COleDateTime ----------------------------------------------------------------------------

// An automation date with a status.
class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() noexcept = default;
  COleDateTime(DATE dtSrc) noexcept : m_dt(dtSrc) {}
  // VT_DATE is taken as it is, other types go through the automation conversion; a failure
  // gives status invalid.
  COleDateTime(const VARIANT& varSrc);
  COleDateTime(const SYSTEMTIME& st);
  // Local time of a CTime; invalid for a time the local-time functions reject.
  COleDateTime(const CTime& t);
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

  static COleDateTime GetCurrentTime();

  DateTimeStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
  operator DATE() const noexcept { return m_dt; }

  // 0 on success; on failure the status becomes invalid.
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

  bool GetAsSystemTime(SYSTEMTIME& st) const;
  // -1 when the date is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January

  // Reads the text by the automation date forms; false (status invalid) when it doesn't read.
  bool ParseDateTime(const char* lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

  // strftime of the calendar fields (daylight saving off) into 256 bytes. A null date gives "";
  // an invalid one, or one outside the years 100 to 9999, gives "Invalid DateTime".
  CString Format(const char* pszFormat) const;
  // The automation conversion of the date to text.
  CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;
};

// --- COleCurrency ------------------------------------------------------------------------------

class COleCurrency {
 public:
  enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

  COleCurrency() noexcept { m_cur.int64 = 0; }
  COleCurrency(CY cySrc) noexcept : m_cur(cySrc) {}
  // nUnits + nFractionalUnits / 10000; invalid when it doesn't fit.
  COleCurrency(long nUnits, long nFractionalUnits);
  // VT_CY is taken as it is, other types go through the automation conversion (invalid on failure).
  COleCurrency(const VARIANT& varSrc);

  CurrencyStatus GetStatus() const noexcept { return m_status; }
  void SetStatus(CurrencyStatus status) noexcept { m_status = status; }
  void SetCurrency(long nUnits, long nFractionalUnits);
  operator CY() const noexcept { return m_cur; }

  bool ParseCurrency(const char* lpszCurrency, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);
  // The automation conversion of currency to text ("12.5"); "" when null, "Invalid Currency" when
  // invalid.
  CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;

  friend bool operator==(const COleCurrency& a, const COleCurrency& b) {
    return a.m_status == b.m_status && a.m_cur.int64 == b.m_cur.int64;
  }

  CY m_cur;
  CurrencyStatus m_status = valid;
};

// --- CFile -----------------------------------------------------------------------------------------

// A file opened by name. The share flags are accepted and not enforced; handles are not inherited
// by child processes. Directories do not open.
class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() noexcept = default;
  // Opens or throws CFileException.
  CFile(const char* lpszFileName, UINT nOpenFlags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  // Closes the file if it is still open (errors are ignored here).
  virtual ~CFile();

  // FALSE on failure, with the reason in *pError when given.
  virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  bool IsOpen() const noexcept { return m_fd >= 0; }

  // Bytes read (0 at the end). These throw CFileException on failure.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors.
  virtual void Abort() noexcept;

  CString GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;

  static void Remove(const char* lpszFileName);
  static void Rename(const char* lpszOldName, const char* lpszNewName);

 private:
  [[noreturn]] void ThrowErrno(int err) const;
  int m_fd = -1;
  CString m_strFileName;
};
