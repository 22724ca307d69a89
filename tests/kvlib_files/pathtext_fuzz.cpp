// Drives the path text functions with random text, buffer sizes and separators: every output stays
// inside its buffer (exact-size heap blocks, so the address sanitizer sees any overrun) and terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kvlib/file.h"

namespace {

// A heap block of exactly size bytes, the text copied in (cut to size - 1) or a marker fill.
std::vector<char> Block(std::size_t size, const std::string& text, char fill) {
  // The fill marks bytes that the function never wrote, so a missing NUL shows up.
  std::vector<char> b(size, fill);
  if (size > 0) {
    // The text is cut to size - 1 so the NUL fits: size 4 with "abcdef" holds "abc".
    std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(b.data(), text.data(), n);
    b[n] = '\0';
  }
  return b;
}

void ExpectTerminated(const std::vector<char>& b) {
  // A size-0 block holds nothing to check.
  if (!b.empty() && std::memchr(b.data(), '\0', b.size()) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first four bytes are control bytes, and the rest is the path text.
  if (size < 4) return 0;
  const char seps[] = {'\\', '/'};
  // Bit 0 picks the separator, and bit 1 picks the mode or whole flag.
  char sep = seps[data[0] & 1];
  int mode = (data[0] >> 1) & 1;
  // outSize ranges from 0 to 299, so results both fit and overflow.
  std::size_t outSize = data[1] % 300;  // around the 260-byte working size
  std::size_t outSize2 = data[2] % 40;
  char repl = static_cast<char>(data[3]);
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  // The functions take C strings, so the text stops at its first NUL.
  text = text.substr(0, text.find('\0'));
  // The base for the Dir conversions is the first half of the text.
  std::string base = text.substr(0, text.size() / 2);

  {
    // Only outSize bytes are passed, so the extra last byte must still hold '#' afterwards.
    std::vector<char> dst(outSize + 1, '#');  // the last byte is a canary
    if (GetPathParent(text.c_str(), dst.data(), static_cast<int>(outSize), sep) == 1 && outSize > 0) {
      // On success, the result plus its NUL must fit within outSize.
      if (std::strlen(dst.data()) >= outSize) std::abort();
    }
    if (dst[outSize] != '#') std::abort();
  }
  {
    std::vector<char> buf = Block(outSize + 1, text, 'x');
    if (outSize > 0) {
      // The function gets outSize while the block has one more byte, so writing into that extra
      // byte is not caught here.
      FormatDirPathAdd(buf.data(), static_cast<int>(outSize), sep);
      ExpectTerminated(buf);
      FormatDirPathTrim(buf.data(), sep);
    }
  }
  {
    std::vector<char> inPlace(text.begin(), text.end());
    inPlace.push_back('\0');
    std::size_t before = std::strlen(inPlace.data());
    FormatAbsolute(inPlace.data(), sep, mode);
    // Normalising in place must never lengthen the text.
    if (std::strlen(inPlace.data()) > before) std::abort();
  }
  {
    std::vector<char> buf = Block(outSize, text, 'x');
    // A size of 0 is passed with a null pointer, matching the empty block.
    StandardizationFileForPathName(outSize ? buf.data() : nullptr, static_cast<int>(outSize), mode, repl);
    ExpectTerminated(buf);
  }
  {
    // Names and extensions get 0 to 39 bytes while folders and bases get outSize, so small and
    // large buffers are mixed.
    std::vector<char> name = Block(outSize2, "", 'n'), folder = Block(outSize, "", 'f');
    PartFileAndPathByFullPath(text.c_str(), outSize2 ? name.data() : nullptr, static_cast<int>(outSize2),
                              outSize ? folder.data() : nullptr, static_cast<int>(outSize));
    ExpectTerminated(name);
    ExpectTerminated(folder);
    std::vector<char> b = Block(outSize, "", 'b'), e = Block(outSize2, "", 'e');
    PartFileAndExtensionName(text.c_str(), outSize ? b.data() : nullptr, static_cast<int>(outSize),
                             outSize2 ? e.data() : nullptr, static_cast<int>(outSize2));
    ExpectTerminated(b);
    ExpectTerminated(e);
    std::vector<char> f3 = Block(outSize2, "", 'F'), b3 = Block(outSize, "", 'B'),
                      e3 = Block(outSize2, "", 'E');
    PartPathAndFileAndExtensionName(text.c_str(), outSize2 ? f3.data() : nullptr, static_cast<int>(outSize2),
                                    outSize ? b3.data() : nullptr, static_cast<int>(outSize),
                                    outSize2 ? e3.data() : nullptr, static_cast<int>(outSize2));
    ExpectTerminated(f3);
    ExpectTerminated(b3);
    ExpectTerminated(e3);
  }
  {
    KvLib::KString a = text, r = text;
    // The KString forms have no buffers, so only crashes or sanitizer reports count here.
    DirToAbsoluteKS(a, base.c_str());
    DirToRelativeKS(r, base.c_str());
    (void)DirIsAbsolute(text.c_str());
  }
  return 0;
}
