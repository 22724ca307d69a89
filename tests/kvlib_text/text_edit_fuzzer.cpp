// Drives the in-place editing functions with random text, buffer sizes and positions inside their
// documented preconditions. Every buffer is a heap block of exactly the size the function is given,
// so AddressSanitizer reports any byte written outside it; after each call the text must still be
// terminated inside the block. A few results are checked against a second way of computing them.
#include <kvlib/string.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

namespace {

using KvLib::String::KStrLeftA;
using KvLib::String::KStrLeftW;
using KvLib::String::KStrRightA;
using KvLib::String::KStrRightW;

// Reads the fuzzer's bytes as a stream of small numbers and texts.
class Input {
 public:
  // Byte returns 0 once the data runs out, so every later draw is 0 and gives empty texts and
  // minimal sizes.
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  // Upto(5) maps a byte to 0..5 by remainder. Upto(0) consumes nothing and returns 0.
  unsigned Upto(unsigned n) { return n == 0 ? 0 : Byte() % (n + 1); }  // 0..n
  // A text without NUL bytes, biased towards GBK-like and repetitive content.
  std::string Text(size_t maxLen) {
    size_t len = Upto(static_cast<unsigned>(maxLen));
    std::string s;
    for (size_t i = 0; i < len; ++i) {
      uint8_t b = Byte();
      // A remainder of 0 picks a, b or c. A remainder of 1 sets the high bit. Remainders 2 and 3
      // keep the byte, with 0 turned into 'z' so that no NUL enters.
      switch (b % 4) {
        case 0: s.push_back('a' + b / 4 % 3); break;  // few letters: many matches
        case 1: s.push_back(static_cast<char>(0x80 | b)); break;
        default: s.push_back(b == 0 ? 'z' : static_cast<char>(b)); break;
      }
    }
    return s;
  }
  std::wstring WideText(size_t maxLen) {
    std::string s = Text(maxLen);
    std::wstring w;
    // Bytes from 0xC0 up become units 0x4E00 + byte. Lower bytes, including 0x80..0xBF, keep their
    // value.
    for (unsigned char c : s) w.push_back(c >= 0xC0 ? static_cast<wchar_t>(0x4E00 + c) : c);
    return w;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

template <typename Ch>
struct Block {
  // The caller must pass a size of at least text.size() + 1. The 0x55 filling leaves no zero
  // beyond the terminator for a function to rely on.
  Block(const std::basic_string<Ch>& text, size_t size) : data(new Ch[size]), size(size) {
    std::memset(data.get(), 0x55, size * sizeof(Ch));  // garbage after the terminator
    std::memcpy(data.get(), text.c_str(), (text.size() + 1) * sizeof(Ch));
  }
  Ch* get() { return data.get(); }
  unsigned usize() const { return static_cast<unsigned>(size); }
  // Aborts unless some unit inside the block is zero.
  void CheckTerminated() const {
    for (size_t i = 0; i < size; ++i)
      if (data[i] == 0) return;
    std::abort();
  }
  std::unique_ptr<Ch[]> data;
  size_t size;
};

// Aborting makes the fuzzer record the input as a failure.
void Check(bool ok) {
  if (!ok) std::abort();
}

void Narrow(Input& in) {
  std::string text = in.Text(48);
  unsigned len = static_cast<unsigned>(text.size());
  // The block holds the text, the terminator and 0..12 spare bytes.
  Block<char> b(text, len + 1 + in.Upto(12));  // exactly long enough, or more
  // Counted before any edit; it bounds the character indexes drawn in cases 7 and 8.
  unsigned chars = KStrCountAsciiUnicodeA(b.get(), nullptr, nullptr);
  switch (in.Byte() % 16) {
    case 0: {
      std::string ins = in.Text(8);
      KStrInsertSA(b.get(), b.usize(), in.Upto(len), ins.c_str());
      break;
    }
    case 1: {
      std::string pat = in.Text(3), rep = in.Text(4);
      // Keeps the original text, because b is edited in place.
      Block<char> copy(text, b.size);
      char* r = KStrReplaceA(b.get(), b.usize(), pat.c_str(), rep.c_str());
      // When it succeeds it agrees with the two-call replacement.
      unsigned need = 0;
      KStrReplaceOutA(nullptr, &need, copy.get(), pat.c_str(), rep.c_str());
      if (r != nullptr) {
        // A success implies that the full result fits in the block.
        Check(need <= b.size);
        Block<char> out(std::string(), need);
        unsigned size = need;
        Check(KStrReplaceOutA(out.get(), &size, copy.get(), pat.c_str(), rep.c_str()) != nullptr);
        Check(size == need && std::strcmp(out.get(), b.get()) == 0);
      }
      break;
    }
    case 2: {
      std::string pat = in.Text(3), rep = in.Text(6);
      unsigned need = 0;
      KStrReplaceOutA(nullptr, &need, b.get(), pat.c_str(), rep.c_str());
      // The size asked for, or any smaller one.
      unsigned size = need == 0 ? 1 + in.Upto(8) : need - in.Upto(need - 1);
      Block<char> out(std::string(), size);
      KStrReplaceOutA(out.get(), &size, b.get(), pat.c_str(), rep.c_str());
      out.CheckTerminated();
      break;
    }
    case 3: {
      unsigned start = in.Upto(len);
      // start and the count together never pass len.
      KStrMidA(b.get(), start, in.Upto(len - start));
      break;
    }
    case 4:
      if (in.Byte() % 2)
        KStrLeftA(b.get(), in.Upto(len + 2));
      else
        KStrRightA(b.get(), in.Upto(len + 2));
      break;
    case 5: {
      Block<char> dst(std::string(), 1 + in.Upto(len + 2));
      if (in.Byte() % 2)
        KStrLeftA(b.get(), in.Upto(len + 2), dst.get(), dst.usize());
      else
        KStrRightA(b.get(), in.Upto(len + 2), dst.get(), dst.usize());
      dst.CheckTerminated();
      break;
    }
    case 6: {
      // Any block inside the buffer, moved so that it stays inside.
      unsigned last = in.Upto(b.usize() - 1);
      unsigned first = in.Upto(last);
      int shift = static_cast<int>(in.Upto(b.usize() - 1 + first)) - static_cast<int>(first);
      KStrnMoveA(b.get(), b.usize(), first, last, shift);
      return;  // a byte mover may legitimately overwrite the terminator
    }
    case 7: {
      // lead is 0 or a byte with its high bit set.
      unsigned char lead = in.Byte() % 2 ? 0x80 | in.Byte() : 0;
      KSetUStrnCharA(b.get(), b.usize(), in.Upto(chars), lead, in.Byte());
      break;
    }
    case 8:
      if (chars >= 2) {
        // j is in 1..chars-1 and the other index in 0..j-1, so two distinct characters are swapped
        // and the byte length must stay len.
        unsigned j = 1 + in.Upto(chars - 2);
        KUStrSwapCharA(b.get(), in.Upto(j - 1), j);
        Check(std::strlen(b.get()) == len);
      }
      break;
    case 9:
      KStrReverseA(b.get());
      Check(std::strlen(b.get()) == len);
      break;
    case 10: {
      std::string pat = in.Text(3);
      KStrRemoveStringA(b.get(), pat.c_str());
      break;
    }
    case 11: {
      std::string set = in.Text(4);
      KStrRemoveCharsA(b.get(), set.c_str());
      break;
    }
    case 12: {
      std::string set = in.Text(4);
      switch (in.Byte() % 4) {
        case 0: KStrTrimLeftA(b.get(), static_cast<char>(in.Byte())); break;
        case 1: KStrTrimRightA(b.get(), static_cast<char>(in.Byte())); break;
        case 2: KStrTrimLeftCharsA(b.get(), set.c_str()); break;
        default: KStrTrimRightCharsA(b.get(), set.c_str()); break;
      }
      break;
    }
    case 13: {
      std::string set = in.Text(4);
      // Both new bytes have their low bit set, so they are never NUL and cannot cut the text
      // short.
      KStrReplaceCharsA(b.get(), set.c_str(), static_cast<char>(in.Byte() | 1));
      KStrReplaceCharA(b.get(), static_cast<char>(in.Byte()), static_cast<char>(in.Byte() | 1));
      break;
    }
    case 14: KStrCatSA(b.get(), b.usize(), static_cast<char>(in.Byte())); break;
    default: {
      char* s = nullptr;
      char* d = nullptr;
      // On a return of 1 the two outputs' lengths must add up to len, and both are freed with
      // delete[].
      if (KStrFilterCopyAsciiUnicodeA(b.get(), &s, 0, &d, 0) == 1) {
        Check(std::strlen(s) + std::strlen(d) == len);
        delete[] s;
        delete[] d;
      }
      break;
    }
  }
  b.CheckTerminated();
}

void Wide(Input& in) {
  std::wstring text = in.WideText(40);
  unsigned len = static_cast<unsigned>(text.size());
  // The wide block holds the text, the terminator and 0..10 spare units.
  Block<wchar_t> b(text, len + 1 + in.Upto(10));
  switch (in.Byte() % 9) {
    case 0: {
      std::wstring ins = in.WideText(8);
      KStrInsertSW(b.get(), b.usize(), in.Upto(len), ins.c_str());
      break;
    }
    case 1: {
      std::wstring pat = in.WideText(3), rep = in.WideText(4);
      KStrReplaceW(b.get(), b.usize(), pat.c_str(), rep.c_str());
      break;
    }
    case 2: {
      std::wstring pat = in.WideText(3), rep = in.WideText(6);
      unsigned need = 0;
      KStrReplaceOutW(nullptr, &need, b.get(), pat.c_str(), rep.c_str());
      unsigned size = need == 0 ? 1 + in.Upto(8) : need - in.Upto(need - 1);
      Block<wchar_t> out(std::wstring(), size);
      KStrReplaceOutW(out.get(), &size, b.get(), pat.c_str(), rep.c_str());
      out.CheckTerminated();
      break;
    }
    case 3: {
      unsigned start = in.Upto(len);
      KStrMidW(b.get(), start, in.Upto(len - start));
      break;
    }
    case 4: {
      Block<wchar_t> dst(std::wstring(), 1 + in.Upto(len + 2));
      if (in.Byte() % 2)
        KStrLeftW(b.get(), in.Upto(len + 2), dst.get(), dst.usize());
      else
        KStrRightW(b.get(), in.Upto(len + 2), dst.get(), dst.usize());
      dst.CheckTerminated();
      // The pointer KStrLeftW returns is fed straight into KStrRightW.
      KStrRightW(KStrLeftW(b.get(), in.Upto(len + 2)), in.Upto(len + 2));
      break;
    }
    case 5: KStrReverseW(b.get()); break;
    case 6: {
      std::wstring pat = in.WideText(3);
      KStrRemoveStringW(b.get(), pat.c_str());
      KStrRemoveCharsW(b.get(), pat.c_str());
      break;
    }
    case 7: {
      std::wstring set = in.WideText(3);
      KStrTrimLeftCharsW(b.get(), set.c_str());
      KStrTrimRightCharsW(b.get(), set.c_str());
      KStrTrimLeftW(b.get(), static_cast<wchar_t>(in.Byte()));
      KStrTrimRightW(b.get(), static_cast<wchar_t>(in.Byte()));
      break;
    }
    default: KStrCatSW(b.get(), b.usize(), static_cast<wchar_t>(in.Byte())); break;
  }
  b.CheckTerminated();
}

}  // namespace

// The first byte picks the mode: multiples of 4, a quarter of its values, run the wide edits and
// the rest run the narrow ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.Byte() % 4 == 0)
    Wide(in);
  else
    Narrow(in);
  return 0;
}
