// Drives the URL and path text functions of KvMfcLib100 with random text, buffer sizes and
// separators: every buffer output stays inside its (exact-size heap) buffer and terminated, CString
// results stay within the working size where the functions promise it, and nothing crashes.
#include <kvmfclib/file.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const char seps[] = {'\\', '/'};
  char sep = seps[data[0] & 1];
  int wholeName = (data[0] >> 1) & 1;
  char repl = static_cast<char>(data[1] | 1);  // never NUL
  size_t bufSize = data[2] % 300;              // around the 260-byte working size
  std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  text = text.substr(0, text.find('\0'));
  size_t cut = text.find('\n');
  std::string path = cut == std::string::npos ? text : text.substr(0, cut);
  std::string base = cut == std::string::npos ? std::string() : text.substr(cut + 1);

  // URL parts are pieces of the text, and root + uri gives the text back when there is a path.
  CString domain = KvLib::File::Url2Deomain(text.c_str());
  CString root = KvLib::File::Url2Root(text.c_str());
  CString uri = KvLib::File::Url2Uri(text.c_str());
  Check(text.find(domain.str()) != std::string::npos && text.find(uri.str()) != std::string::npos);
  if (!uri.IsEmpty() && uri[0] == '/') Check(root.str() + uri.str() == text);

  {
    // A heap block of exactly bufSize bytes holding the text cut to fit.
    std::vector<char> buf(bufSize > 0 ? bufSize : 1, 'x');
    if (bufSize > 0) {
      size_t n = std::min(path.size(), bufSize - 1);
      std::memcpy(buf.data(), path.data(), n);
      buf[n] = '\0';
      StandardizationPathBuffer(buf.data(), static_cast<int>(bufSize), sep);
      Check(std::memchr(buf.data(), '\0', bufSize) != nullptr);
    }
  }

  CString cs(path.c_str());
  KvLib::File::StandardizationPathBufferCS(cs, sep);
  CString clean = KvLib::File::StandardizationFileForPathNameCS(path.c_str(), wholeName, repl);
  Check(clean.GetLength() == static_cast<int>(path.size()) || path.size() < 260);

  CString name("n"), folder("f"), stem("s"), ext("e");
  if (PartFileAndPathByFullPathCS(path.c_str(), &name, &folder))
    Check(name.GetLength() < 260 && folder.GetLength() < 260);
  if (PartPathAndFileAndExtensionNameCS(path.c_str(), &folder, &stem, &ext))
    Check(folder.GetLength() < 260 && stem.GetLength() < 260 && ext.GetLength() < 260);

  CString rel(path.c_str());
  if (Relative2Absolute(rel, base.empty() ? "x://h" : base.c_str(), sep) == 1 && rel.str() != path)
    Check(rel.GetLength() < 260);
  else if (rel.str() != path)
    std::abort();  // a failure leaves the path as it was
  return 0;
}
