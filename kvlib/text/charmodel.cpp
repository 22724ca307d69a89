// The double-byte character model of narrow text: classifying, counting, reading, setting and
// swapping characters, separating single- from double-byte characters, and the byte-block mover.
#include <kvlib/string.h>

#include <cstring>
#include <memory>
#include <string>

#include "text/dbcs.h"

using kvlib::text_internal::CharWidth;

namespace {

// Character `index` of text: its first byte, or null past the last character.
char* FindChar(char* text, unsigned index) {
  // Counts characters from 0, stepping by each one's width: in "aXYb" with XY double-byte, index 1
  // gives X, index 2 gives b (offset 3), and index 3 gives null.
  char* p = text;
  for (unsigned k = 0; *p != '\0'; ++k) {
    if (k == index) return p;
    p += CharWidth(p);
  }
  return nullptr;
}

}  // namespace

bool _KCharIsUnicodeA(unsigned char ch, unsigned char next) {
  const char pair[2] = {static_cast<char>(ch), static_cast<char>(next)};
  // The second byte stands in as the trail, so the answer is whether ch would lead a two-byte
  // character before next.
  return kvplat::DbcsCharWidth(pair) == 2;
}

bool _KCharIsUnicodeW(wchar_t ch) { return static_cast<unsigned long>(ch) > 0xFF; }

unsigned KStrCountAsciiUnicodeA(const char* text, unsigned* asciiCount, unsigned* unicodeCount) {
  // On null or empty text, 0 comes back and neither count is written.
  if (text == nullptr || *text == '\0') return 0;
  unsigned singles = 0, doubles = 0;
  for (const char* p = text; *p != '\0';) {
    size_t w = CharWidth(p);
    (w == 2 ? doubles : singles)++;
    p += w;
  }
  if (asciiCount != nullptr) *asciiCount = singles;
  if (unicodeCount != nullptr) *unicodeCount = doubles;
  return singles + doubles;
}

char* KGetUStrCharExA(const char* text, unsigned index, unsigned char* lead, unsigned char* trail) {
  if (text == nullptr) return nullptr;
  char* p = FindChar(const_cast<char*>(text), index);
  if (p == nullptr) return nullptr;
  bool wide = CharWidth(p) == 2;
  // A single-byte character gives lead 0 and trail holding its one byte, so lead alone tells the
  // widths apart.
  if (lead != nullptr) *lead = wide ? static_cast<unsigned char>(p[0]) : 0;
  if (trail != nullptr) *trail = static_cast<unsigned char>(wide ? p[1] : p[0]);
  return p;
}

char* KSetUStrnCharA(char* text, unsigned size, unsigned index, unsigned char lead, unsigned char trail) {
  // A NUL byte is no character: storing one would cut the text.
  if (text == nullptr || size == 0 || trail == 0) return nullptr;
  char* p = FindChar(text, index);
  if (p == nullptr) return nullptr;
  size_t oldWidth = CharWidth(p);
  size_t newWidth = lead != 0 ? 2 : 1;
  size_t after = std::strlen(p + oldWidth) + 1;  // the rest of the text with its NUL
  // Growing needs room for the old text length plus one byte and the NUL. For "ab" with size 3,
  // widening 'a' gives length 2, and 2 + 2 > 3 is refused; with size 4, "b\0" moves to offsets 2
  // and 3.
  if (newWidth > oldWidth) {
    size_t length = static_cast<size_t>(p - text) + oldWidth + after - 1;
    if (length + 2 > size) return nullptr;
    std::memmove(p + 2, p + 1, after);
  } else if (newWidth < oldWidth) {
    // Shrinking pulls the tail, NUL included, one byte left and needs no room check.
    std::memmove(p + 1, p + 2, after);
  }
  if (newWidth == 2) {
    p[0] = static_cast<char>(lead);
    p[1] = static_cast<char>(trail);
  } else {
    p[0] = static_cast<char>(trail);
  }
  return p;
}

char* KUStrSwapCharA(char* text, unsigned i, unsigned j) {
  // Equal indices are refused too, so a caller must order the pair.
  if (text == nullptr || i >= j) return nullptr;
  char* a = FindChar(text, i);
  char* b = a == nullptr ? nullptr : FindChar(text, j);
  if (b == nullptr) return nullptr;
  size_t wa = CharWidth(a), wb = CharWidth(b);
  // [a, b + wb) becomes: character b, the bytes between, character a. Same length.
  std::string region;
  region.reserve(static_cast<size_t>(b - a) + wb);
  region.append(b, wb);
  region.append(a + wa, b);
  region.append(a, wa);
  std::memcpy(a, region.data(), region.size());
  return text;
}

int KStrFilterCopyAsciiUnicodeA(const char* text, char** ascii, unsigned asciiSize, char** unicode,
                                unsigned unicodeSize) {
  unsigned singles = 0, doubles = 0;
  // Empty or null text returns 0 with neither output touched.
  if (KStrCountAsciiUnicodeA(text, &singles, &doubles) == 0) return 0;
  size_t singleNeed = singles + 1, doubleNeed = 2 * static_cast<size_t>(doubles) + 1;
  std::unique_ptr<char[]> singleBuf(new char[singleNeed]);
  std::unique_ptr<char[]> doubleBuf(new char[doubleNeed]);
  char* s = singleBuf.get();
  char* d = doubleBuf.get();
  for (const char* p = text; *p != '\0';) {
    if (CharWidth(p) == 2) {
      *d++ = *p++;
      *d++ = *p++;
    } else {
      *s++ = *p++;
    }
  }
  *s = '\0';
  *d = '\0';

  int result = 1;
  // A given buffer with a nonzero size is filled only when the whole part fits, else the result
  // becomes 0. Otherwise *out takes the new[] block, which the caller must delete[]. A null out
  // skips that part.
  auto handOver = [&result](char** out, unsigned size, std::unique_ptr<char[]>& buf, size_t need) {
    if (out == nullptr) return;
    if (*out != nullptr && size != 0) {
      if (size >= need)
        std::memcpy(*out, buf.get(), need);
      else
        result = 0;
    } else {
      *out = buf.release();
    }
  };
  handOver(ascii, asciiSize, singleBuf, singleNeed);
  handOver(unicode, unicodeSize, doubleBuf, doubleNeed);
  return result;
}

char* KStrnMoveA(char* buffer, unsigned size, unsigned first, unsigned last, int shift) {
  if (buffer == nullptr || buffer[0] == '\0' || shift == 0 || first > last || last >= size) return nullptr;
  // The widened sum keeps last + shift from wrapping; the block's last byte must land below size.
  if (shift > 0 && static_cast<unsigned long long>(last) + static_cast<unsigned>(shift) >= size)
    return nullptr;
  // Callers are meant to keep first + shift >= 0; a block that would leave the buffer is refused.
  if (shift < 0 && static_cast<long long>(first) + shift < 0) return nullptr;
  char* to = buffer + (static_cast<long long>(first) + shift);
  // memmove allows overlap; the count includes last. First 2, last 4, shift -2 moves 3 bytes to
  // offset 0.
  std::memmove(to, buffer + first, static_cast<size_t>(last) - first + 1);
  return to;
}
