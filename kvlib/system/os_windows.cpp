// The Windows naming rule: names, editions and OS codes by platform, version, product and suite.
#include "system/os_windows.h"

#include <cstdio>

namespace kvlib::system_internal {
namespace {

// Editions of version 6 and later by product type.
const char* EditionOf(uint32_t productInfo) {
  // An unlisted product type gives an empty string, so the name before it keeps its trailing
  // space.
  switch (productInfo) {
    case 1: return "Ultimate Edition";
    case 2: return "Home Basic Edition";
    case 3: return "Home Premium Edition";
    case 4: return "Enterprise Edition";
    case 6: return "Business Edition";
    case 7: return "Standard Edition";
    case 8: return "Datacenter Edition";
    case 9: return "Small Business Server";
    case 10: return "Enterprise Edition";
    case 11: return "Starter Edition";
    case 12: return "Datacenter Edition (core installation)";
    case 13: return "Standard Edition (core installation)";
    case 14: return "Enterprise Edition (core installation)";
    case 15: return "Enterprise Edition for Itanium-based Systems";
    case 17: return "Web Server Edition";
    case 18: return "HPC Server Edition";
    case 25: return "Small Business Server Premium Edition";
    case 48: return "Professional";
    default: return "";
  }
}

// True when any bit of suite is set in the mask.
bool Has(const WinVersion& v, uint16_t suite) { return (v.suiteMask & suite) != 0; }

// Of versions below 5, only 4.0 and 3.51 are named; any other gives no text and code 0.
int DescribeNtOld(const WinVersion& v, std::string& text) {
  if (v.major == 4 && v.minor == 0) {
    text += "Windows NT4 ";
    return 102;
  }
  if (v.major == 3 && v.minor == 51) {
    text += "Windows NT 3.51 ";
    return 101;
  }
  return 0;
}

int DescribeServer2003(const WinVersion& v, std::string& text) {
  int code;
  // R2 is checked first, so an R2 system with the storage suite is still named R2 with code 109.
  if (v.serverR2) {
    text += "Windows Server 2003 R2, ";
    code = 109;
  } else if (Has(v, kSuiteStorageServer)) {
    text += "Windows Storage Server 2003";
    code = 107;
  } else if (Has(v, kSuiteHomeServer)) {
    text += "Windows Home Server 2003";
    code = 107;
  } else if (v.productType == kWorkstation && v.processor == kX64) {
    text += "Windows XP Professional x64 Edition";
    code = 106;
  } else {
    text += "Windows Server 2003, ";
    code = 107;
  }
  // Workstations, including XP x64, return here without an edition.
  if (v.productType == kWorkstation) return code;
  // On Itanium the code is always 108; with neither the datacenter nor the enterprise suite, no
  // edition is added.
  if (v.processor == kItanium) {
    if (Has(v, kSuiteDatacenter))
      text += "Datacenter Edition for Itanium-based Systems";
    else if (Has(v, kSuiteEnterprise))
      text += "Enterprise Edition for Itanium-based Systems";
    return 108;
  }
  if (v.processor == kX64) {
    if (Has(v, kSuiteDatacenter))
      text += "Datacenter x64 Edition";
    else if (Has(v, kSuiteEnterprise))
      text += "Enterprise x64 Edition";
    else
      text += "Standard x64 Edition";
    return 108;
  }
  // The compute cluster suite is checked before datacenter and enterprise, so it wins when several
  // are set.
  if (Has(v, kSuiteComputeServer))
    text += "Compute Cluster Edition";
  else if (Has(v, kSuiteDatacenter))
    text += "Datacenter Edition";
  else if (Has(v, kSuiteEnterprise))
    text += "Enterprise Edition";
  else if (Has(v, kSuiteBlade))
    text += "Web Edition";
  else
    text += "Standard Edition";
  return code;
}

int DescribeNt(const WinVersion& v, std::string& text) {
  // Every name of version 5 and later starts with this prefix, including those built by
  // DescribeServer2003.
  text += "Microsoft ";
  int code = 0;
  bool workstation = v.productType == kWorkstation;
  // A major version of 6 or higher other than 6.0 and 6.1 gets no name and code 0, but still gets
  // the edition.
  if (v.major >= 6) {
    if (v.major == 6 && v.minor == 1) {
      text += workstation ? "Windows 7 " : "Windows Server 2008 R2 ";
      code = workstation ? 115 : 117;
    } else if (v.major == 6 && v.minor == 0) {
      text += workstation ? "Windows Vista " : "Windows Server 2008 ";
      code = workstation ? 111 : 113;
    }
    // The name appended above ends with a space, so the edition follows it directly.
    text += EditionOf(v.productInfo);
  } else if (v.major == 5 && v.minor == 2) {
    code = DescribeServer2003(v, text);
  } else if (v.major == 5 && v.minor == 1) {
    text += "Windows XP ";
    text += Has(v, kSuitePersonal) ? "Home Edition" : "Professional";
    if (v.mediaCenter)
      text += "Media Center Edition";
    else if (v.starter)
      text += "Starter Edition";
    else if (v.tabletPc)
      text += "Tablet PC Edition";
    code = 105;
  } else if (v.major == 5 && v.minor == 0) {
    text += "Windows 2000 ";
    if (workstation) {
      text += "Professional";
      code = 103;
    } else {
      text += Has(v, kSuiteDatacenter)   ? "Datacenter Server"
              : Has(v, kSuiteEnterprise) ? "Advanced Server"
                                         : "Server";
      code = 104;
    }
  }
  // Tracing 6.1, workstation, product 48, "Service Pack 1", build 7601, x64 gives "Microsoft
  // Windows 7 Professional Service Pack 1 (build 7601), 64-bit" and code 115.
  if (!v.servicePack.empty()) text += " " + v.servicePack;
  char build[32];
  std::snprintf(build, sizeof build, " (build %d)", static_cast<int>(v.build));
  text += build;
  // Bitness is added only for versions after 5.
  if (v.major > 5) {
    if (v.processor == kX64)
      text += ", 64-bit";
    else if (v.processor == kX86)
      text += ", 32-bit";
  }
  return code;
}

int Describe9x(const WinVersion& v, std::string& text) {
  if (v.major != 4) return 0;
  // Windows 9x keeps the version in the high word of the build number.
  uint32_t build = v.build & 0xFFFF;
  if (v.minor == 90) {
    text += "Windows Millennium Edition";
    return 6;
  }
  if (v.minor == 10) {
    bool second = build >= 2183;
    text += second ? "Windows 98 Second Edition" : "Windows 98";
    return second ? 5 : 4;
  }
  if (v.minor < 10) {
    // The test is strict: a build of exactly 1080 is still plain Windows 95, with code 1.
    bool osr2 = build > 1080;
    text += osr2 ? "Windows 95 OEM Service Release 2" : "Windows 95";
    return osr2 ? 3 : 1;
  }
  return 0;
}

int DescribeCe(const WinVersion& v, std::string& text) {
  static const struct {
    uint32_t major, minor;
    const char* name;
  } kCe[] = {{1, 0, "Windows CE 1.0"},   {2, 0, "Windows CE 2.0"},   {2, 1, "Windows CE 2.1"},
             {2, 11, "Windows CE 2.11"}, {2, 12, "Windows CE 2.12"}, {3, 0, "Windows CE 3.0"},
             {4, 0, "Windows CE 4.0"},   {4, 1, "Windows CE 4.1"},   {4, 2, "Windows CE 4.2"},
             {4, 21, "Windows CE 4.21"}, {5, 0, "Windows CE 5.0"},   {5, 1, "Windows CE 5.1"},
             {5, 2, "Windows CE 5.2"},   {6, 0, "Windows CE 6.0"}};
  for (const auto& ce : kCe) {
    if (ce.major == v.major && ce.minor == v.minor) {
      text += ce.name;
      break;
    }
  }
  // Code 201 is returned even when the version is not in the table and no text was added.
  return 201;
}

}  // namespace

int DescribeWindows(const WinVersion& v, std::string& text) {
  switch (v.platform) {
    // NT below version 5 uses the old rule, whose only names are NT4 and 3.51.
    case kWinNT: return v.major < 5 ? DescribeNtOld(v, text) : DescribeNt(v, text);
    case kWin9x: return Describe9x(v, text);
    case kWinCE: return DescribeCe(v, text);
    // Win32s and unknown platforms give no text and code 0.
    default: return 0;
  }
}

}  // namespace kvlib::system_internal
