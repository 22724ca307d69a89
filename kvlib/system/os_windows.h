// The Windows naming rule of the OS functions, as a pure function of a version record, so that
// every row of it holds and can be checked on any system.
#pragma once

#include <cstdint>
#include <string>

namespace kvlib::system_internal {

// Values of the record's fields (the Windows constants).
enum WinPlatform : uint32_t { kWin32s = 0, kWin9x = 1, kWinNT = 2, kWinCE = 3 };
enum WinProductType : uint8_t { kWorkstation = 1, kDomainController = 2, kServer = 3 };
enum WinProcessor : uint16_t { kX86 = 0, kItanium = 6, kX64 = 9 };
enum WinSuite : uint16_t {
  kSuiteEnterprise = 0x0002,
  kSuiteDatacenter = 0x0080,
  kSuitePersonal = 0x0200,
  kSuiteBlade = 0x0400,
  kSuiteStorageServer = 0x2000,
  kSuiteComputeServer = 0x4000,
  kSuiteHomeServer = 0x8000,
};

// What the version, processor, product and metrics queries of Windows answer.
struct WinVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  std::string servicePack;  // "Service Pack 1", or empty
  uint32_t platform = kWinNT;
  uint8_t productType = kWorkstation;
  uint16_t suiteMask = 0;
  uint16_t processor = kX86;
  uint32_t productInfo = 0;  // product type of version 6 and later
  bool serverR2 = false;
  bool mediaCenter = false;
  bool starter = false;
  bool tabletPc = false;
};

// Appends the English description of the version to text and returns its OS code (0: unknown),
// for example "Microsoft Windows 7 Professional Service Pack 1 (build 7601), 64-bit" and 115.
int DescribeWindows(const WinVersion& v, std::string& text);

}  // namespace kvlib::system_internal
