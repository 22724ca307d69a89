// Times to text and back, and to automation dates.
#include <kvmfclib/convert.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <kvplat/codepage.h>

namespace {

constexpr const char* kStampFormat = "%Y-%m-%d %H:%M:%S";

// Narrow text in the ANSI code page to wide; bytes that don't convert become U+FFFD.
std::wstring AnsiToWide(const CString& text) {
  int n = kvplat::MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  kvplat::MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), out.data(), n);
  return out;
}

DATE LocalDate(const CTime& t) {
  SYSTEMTIME st;
  DATE d = 0;
  if (!t.GetAsSystemTime(st) || !SystemTimeToVariantTime(&st, &d)) AfxThrowOleException(E_INVALIDARG);
  return d;
}

}  // namespace

namespace KvLib::Convert {

CTime str2Time(const CString& str) {
  if (str.IsEmpty()) return CTime(0);
  DATE d = 0;
  HRESULT hr = VarDateFromStr(AnsiToWide(str).c_str(), LOCALE_USER_DEFAULT, 0, &d);
  if (FAILED(hr)) AfxThrowOleException(hr);
  SYSTEMTIME st;
  if (!VariantTimeToSystemTime(d, &st)) AfxThrowOleException(E_FAIL);
  if (st.wYear < 1900) return CTime(0);
  return CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, -1);
}

CString time2Str(const CTime& t) { return t.Format(kStampFormat); }
CString time2StrDate(const CTime& t) { return t.Format("%Y-%m-%d"); }
CString time2StrTime(const CTime& t) { return t.Format("%H:%M:%S"); }

_variant_t time2Var(const CTime& t) { return _variant_t(LocalDate(t), VT_DATE); }

}  // namespace KvLib::Convert

DATE time2Date(const CTime& t) { return LocalDate(t); }

int GetCurTimeString(char* buf, int size, int64_t t) {
  CTime when(t == 0 ? static_cast<int64_t>(std::time(nullptr)) : t);
  CString text = when.Format(kStampFormat);
  if (buf == nullptr || size <= 0) return -1;
  // The whole stamp or nothing: a cut time stamp would read as another time.
  if (text.GetLength() >= size) {
    buf[0] = '\0';
    return -1;
  }
  std::memcpy(buf, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
  return text.GetLength();
}

namespace KvLib::Time {

CString GetCurTimeStringCS(int64_t t) {
  char buf[129] = {};
  GetCurTimeString(buf, sizeof buf, t);
  return CString(buf);
}

}  // namespace KvLib::Time
