#include <gtest/gtest.h>
#include <kvplat/jet_page0.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t k = 0; k < n; ++k) s += {kDigits[p[k] >> 4], kDigits[p[k] & 15]};
  return s;
}

// The published RC4 test vectors.
TEST(Rc4, MatchesTheKnownStreams) {
  struct Case {
    const char* key;
    const char* text;
    const char* cipher;
  } const kCases[] = {
      {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
      {"Wiki", "pedia", "1021BF0420"},
      {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    std::vector<uint8_t> buf(c.text, c.text + std::strlen(c.text));
    kvplat::Rc4(reinterpret_cast<const uint8_t*>(c.key), std::strlen(c.key)).Apply(buf.data(), buf.size());
    EXPECT_EQ(c.cipher, Hex(buf.data(), buf.size()));
  }
}

TEST(ApplyHeaderMask, MasksAndUnmasksWithOneCall) {
  std::vector<uint8_t> region(kvplat::jet::kMaskLen, 0);
  kvplat::ApplyHeaderMask(region.data(), region.size());
  // Where the database key sits, a zero key is stored as the mask's own bytes.
  EXPECT_NE(std::vector<uint8_t>(kvplat::jet::kMaskLen, 0), region);
  kvplat::ApplyHeaderMask(region.data(), region.size());
  EXPECT_EQ(std::vector<uint8_t>(kvplat::jet::kMaskLen, 0), region);
  // A Jet 3 header masks a prefix of the same stream.
  std::vector<uint8_t> a(kvplat::jet::kMaskLen, 0), b(kvplat::jet::kMaskLenJet3, 0);
  kvplat::ApplyHeaderMask(a.data(), a.size());
  kvplat::ApplyHeaderMask(b.data(), b.size());
  EXPECT_TRUE(std::equal(b.begin(), b.end(), a.begin()));
}

}  // namespace
