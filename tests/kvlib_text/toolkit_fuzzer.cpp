// Drives the formula and string-object functions with random text (up to 4 KiB), names, values,
// characters and flag words. A repeated replacement costs up to one pass over the text per
// character it removes, so a random pattern with the repeat bit gets at most 1 KiB of text: on
// 4 KiB such a call (one character per pass) takes about half a second in an optimised build but
// longer than the fuzzer's time-out under the sanitizers. The same holds for the zero stripping
// of KFormatFormulaKS under syntax bits other than the plain ones. Beyond surviving, a few results are
// checked against what must hold for any input: an escaped text matches itself, a substituted value is copied
// literally, integer lists read back what was written, and trimmed texts keep their length arithmetic.
#include <kvlib/formula.h>
#include <kvlib/regex.h>
#include <kvlib/string.h>
#include <kvlib/string_object.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using KvLib::KString;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  size_t Left() const { return static_cast<size_t>(end_ - p_); }
  // Text without NUL, biased towards formula characters, digits, Z and double-byte characters.
  KString Text(size_t maxLen) {
    size_t len = Left() < maxLen ? Left() : maxLen;
    len = len == 0 ? 0 : (Byte() | Byte() << 8) % (len + 1);
    static const char kAlphabet[] = "aZz09.+-*/=()[]{} \t\\$|?^";
    KString s;
    for (size_t i = 0; i < len; ++i) {
      uint8_t b = Byte();
      switch (b % 4) {
        case 0: s.push_back(kAlphabet[b / 4 % (sizeof kAlphabet - 1)]); break;
        case 1: s.push_back(static_cast<char>(0x80 | b)); break;
        default: s.push_back(b == 0 ? 'x' : static_cast<char>(b)); break;
      }
    }
    return s;
  }
  uint32_t Flags() {
    switch (Byte() % 6) {
      case 0: return 0;
      case 1: return KREGEX_REPEAT;
      case 2: return KREGEX_ICASE;
      case 3: return KREGEX_REPEAT | KREGEX_ICASE;
      case 4: return Byte() | Byte() << 8 | Byte() << 16 | static_cast<uint32_t>(Byte()) << 24;
      default: return KREGEX_REPEAT | (1u << (Byte() % 32));
    }
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t op = in.Byte();
  const uint32_t flags = in.Flags();
  switch (op % 9) {
    case 0: {
      // 0x006BC3FF: the syntax bits under which stripping goes one zero per pass.
      KString s = in.Text((flags & KREGEX_REPEAT) != 0 && (flags & 0x006BC3FFu) != 0 ? 1024 : 4096);
      const KString original = s;
      KFormatFormulaKS(s, flags);
      Check(std::strlen(s.c_str()) == s.size());
      // Zeros stripped all at once end where stripping one per pass does.
      if (original.size() <= 256 && (flags & ~(KREGEX_REPEAT | KREGEX_ICASE)) == 0) {
        KString slow = original;
        KRegexReplaceKS(slow, "\\s*([\\(\\)\\{\\}\\[\\]])\\s*", "\\1", 0);
        KRegexReplaceKS(slow, "\\s*([\\+\\-\\*/=])\\s*", " \\1 ", 0);
        KRegexReplaceTryMoreKS(slow, "(\\.\\d*[1-9]*)0+([^\\d]+|$)", "\\1\\2", flags);
        slow.erase(std::strlen(slow.c_str()));
        while (!slow.empty() && slow.back() == '.') slow.pop_back();
        Check(slow == s);
      }
      break;
    }
    case 1: {
      KString name = in.Text(24);
      KString value = in.Text(24);
      const size_t limit = (flags & KREGEX_REPEAT) != 0 ? 1024 : 4096;
      // A value cut inside a double-byte character would pair with the text after it.
      if (!value.empty() && (value.back() & 0x80) != 0) value.push_back('x');
      KString s = in.Text(limit);
      KRegexReplaceFormulaKS(s, name.c_str(), value.c_str(), flags);
      // A plain name standing alone is replaced by the value, byte for byte.
      KString alone = "v";
      Check(KRegexReplaceFormulaKS(alone, "v", value.c_str(), flags & KREGEX_REPEAT));
      Check(alone == value);
      break;
    }
    case 2: {
      KString s = in.Text(4096);
      KString escaped = s;
      KRegexFormatNormalKS(escaped);
      if (!s.empty()) Check(KRegexMachA(s.c_str(), escaped.c_str(), 0));
      break;
    }
    case 3: {
      KString s = in.Text(4096);
      KString next = KvLib::Formula::calNextNum(s.c_str(), flags);
      Check(!next.empty());
      break;
    }
    case 4: {
      KString s = in.Text(4096);
      KString pattern = in.Text(16);
      KString replacement = in.Text(16);
      // The object form gives what the two-call buffer form gives.
      unsigned size = 0;
      KStrReplaceOutA(nullptr, &size, s.c_str(), pattern.c_str(), replacement.c_str());
      KString viaBuffer = s;
      if (size != 0) {
        std::vector<char> buffer(size);
        KStrReplaceOutA(buffer.data(), &size, s.c_str(), pattern.c_str(), replacement.c_str());
        viaBuffer = buffer.data();
      }
      KStrReplaceKS(s, pattern, replacement);
      Check(s == viaBuffer);
      KStrRemoveSubKS(s, pattern.c_str(), static_cast<char>(in.Byte()));
      break;
    }
    case 5: {
      KString s = in.Text(4096);
      char ch = static_cast<char>(in.Byte());
      size_t before = s.size();
      int pairs = KStrTrimFrontBackAllKS(s, ch);
      Check(s.size() == before - 2 * static_cast<size_t>(pairs));
      bool once = KStrTrimFrontBackOnceKS(s, ch);
      Check(!once || s.size() + 2 >= before - 2 * static_cast<size_t>(pairs));
      break;
    }
    case 6: {
      KString s = in.Text(4096);
      KString delimiters = in.Text(8);
      KString token;
      size_t before = s.size();
      KStrGetSubKS(s, token, static_cast<char>(in.Byte()), delimiters.c_str());
      Check(token.size() + s.size() <= before);
      break;
    }
    case 7: {
      KString s = in.Text(4096);
      char sep = static_cast<char>(in.Byte());
      KvLib::KIntArray values;
      KStr2IntArray(s, values, sep);
      if (std::strchr("+-0123456789 \t\n\v\f\r", sep) == nullptr && sep > 0) {
        KString text;
        KIntArray2Str(values, text, sep);
        KvLib::KIntArray back;
        KStr2IntArray(text, back, sep);
        Check(back == values);
      }
      break;
    }
    default: {
      KString s = in.Text((flags & KREGEX_REPEAT) != 0 ? 1024 : 4096);
      KString pattern = in.Text(24);
      KString format = in.Text(24);
      KRegexReplaceTryMoreKS(s, pattern.c_str(), format.c_str(), flags);
      KvLib::KStringList list;
      KRegexSearchA(s.c_str(), pattern.c_str(), list, nullptr, flags);
      break;
    }
  }
  return 0;
}
