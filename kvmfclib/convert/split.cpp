// Cutting a string at a separator.
#include <kvmfclib/convert.h>

namespace {

// Appends the parts of text between occurrences of sep (found by find from a start position).
template <typename Find>
void Cut(const CString& text, CStringArray& out, int sepLength, Find find) {
  out.RemoveAll();
  int start = 0;
  const int length = text.GetLength();
  for (;;) {
    int at = find(start);
    if (at < 0) break;
    out.Add(text.Mid(start, at - start));
    start = at + sepLength;
    if (start == length) {  // ends in a separator: one empty part closes it
      out.Add(CString());
      break;
    }
  }
  if (start < length) out.Add(text.Mid(start));
}

}  // namespace

int String2ArrayForChar(const CString& text, CStringArray& out, char sep) {
  Cut(text, out, 1, [&](int start) { return text.Find(sep, start); });
  return 1;
}

int String2Array(const CString& text, CStringArray& out, CString sep) {
  if (sep.IsEmpty()) {
    // An empty separator is found nowhere: the whole text is one part.
    out.RemoveAll();
    if (!text.IsEmpty()) out.Add(text);
    return 1;
  }
  Cut(text, out, sep.GetLength(), [&](int start) { return text.Find(sep.GetString(), start); });
  return 1;
}
