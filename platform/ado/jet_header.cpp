/*
 * Recognises a Jet 3, Jet 4 or ACE file from the magic bytes, the format name and the version byte
 * of the first page. It then copies the masked header region, unmasks that copy and reads the
 * database key from it. For Jet 3 and Jet 4 it also reads the stored database password. The
 * caller's bytes are never changed, and out is written only on success.
 */
#include "jet_header.h"

#include <cstring>

#include <kvplat/byteorder.h>
#include <kvplat/jet_page0.h>

namespace kvplat::ado_internal {
namespace {

constexpr size_t kMaskStart = jet::kMaskStart;
constexpr size_t kPasswordAt = jet::kPasswordAt;
constexpr size_t kKeyAt = jet::kDatabaseKeyAt;
constexpr size_t kCreatedAt = jet::kCreatedAt;

}  // namespace

bool ParseJetHeader(const uint8_t* data, size_t size, JetHeader& out) {
  // The input must cover the whole masked region, even for Jet 3, whose region is shorter.
  constexpr size_t kNeeded = kMaskStart + jet::kMaskLen;
  if (!data || size < kNeeded) return false;
  static const uint8_t magic[4] = {0x00, 0x01, 0x00, 0x00};
  if (std::memcmp(data, magic, 4) != 0) return false;
  const bool jetName = std::memcmp(data + 4, "Standard Jet DB", 16) == 0;
  const bool aceName = std::memcmp(data + 4, "Standard ACE DB", 16) == 0;
  // The version byte picks the format together with the name: the Jet name with 0 gives jet3, with
  // 1 gives jet4, and the ACE name is accepted with 2 to 6.
  const int version = data[0x14];
  JetHeader h;
  h.version = version;
  if (jetName && version == 0) {
    h.format = DbFormat::jet3;
  } else if (jetName && version == 1) {
    h.format = DbFormat::jet4;
  } else if (aceName && version >= 2 && version <= 6) {
    h.format = DbFormat::ace;
  } else {
    return false;
  }

  uint8_t region[128];
  // Jet 3 unmasks a shorter region than the later formats.
  const size_t regionLen = h.format == DbFormat::jet3 ? jet::kMaskLenJet3 : jet::kMaskLen;
  std::memcpy(region, data + kMaskStart, regionLen);
  ApplyHeaderMask(region, regionLen);
  // Maps a file offset to the same byte in the unmasked copy.
  auto at = [&](size_t off) { return region + (off - kMaskStart); };
  h.databaseKey = Le32(at(kKeyAt));

  if (h.format == DbFormat::jet3) {
    // 20 single-byte characters, zero-padded, no further mask.
    const uint8_t* pw = at(kPasswordAt);
    for (size_t k = 0; k < 20 && pw[k]; ++k) h.password.push_back(static_cast<wchar_t>(pw[k]));
  } else if (h.format == DbFormat::jet4) {
    // 20 UTF-16LE units, additionally XORed with the whole days of the creation date.
    double created;
    std::memcpy(&created, at(kCreatedAt), sizeof created);
    uint8_t m[4] = {0, 0, 0, 0};
    // created == created rules out NaN, and the bounds keep the day count within the 32 bits used
    // for the mask.
    if (created == created && created > -2147483648.0 && created < 2147483648.0) {
      int64_t days = static_cast<int64_t>(created);
      // The cast truncates toward zero, so a negative date is stepped down: -1.5 becomes -1, which
      // is above -1.5, and ends as -2.
      if (static_cast<double>(days) > created) --days;  // floor for negative dates
      const uint32_t d = static_cast<uint32_t>(static_cast<int32_t>(days));
      for (int k = 0; k < 4; ++k) m[k] = static_cast<uint8_t>(d >> (8 * k));
    }
    const uint8_t* pw = at(kPasswordAt);
    for (size_t k = 0; k + 1 < 40; k += 2) {
      // The four bytes of the day count are applied in turn, so each password byte is XORed with
      // m[k % 4]. The first zero unit ends the password.
      const wchar_t c = static_cast<wchar_t>((pw[k] ^ m[k % 4]) | (pw[k + 1] ^ m[(k + 1) % 4]) << 8);
      if (c == 0) break;
      h.password.push_back(c);
    }
  }
  // ACE files keep no password here: a password on an ACE file encrypts its pages.
  out = std::move(h);
  return true;
}

}  // namespace kvplat::ado_internal
