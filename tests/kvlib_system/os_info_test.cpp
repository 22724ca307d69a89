// The Windows naming rule over version records, one row per case of the rule, and the Linux
// description behind the exported functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kvlib/os_info.h"
#include "system/os_release.h"
#include "system/os_windows.h"

namespace {

using namespace kvlib::system_internal;

// Builds an NT-platform record with the given version and build, defaulting to a workstation on
// x86. Every table row starts here or in Platform, so fields not set here stay as WinVersion's own
// construction leaves them.
WinVersion Nt(uint32_t major, uint32_t minor, uint32_t build, uint8_t type = kWorkstation,
              uint16_t processor = kX86) {
  WinVersion v;
  v.platform = kWinNT;
  v.major = major;
  v.minor = minor;
  v.build = build;
  v.productType = type;
  v.processor = processor;
  return v;
}

// Takes the record by value, lets the edit change the copy and returns it. Captureless lambdas
// convert to this function pointer, so each row can set its extra fields inline.
WinVersion With(WinVersion v, void (*edit)(WinVersion&)) {
  edit(v);
  return v;
}

// Reuses Nt for the version and then overwrites only the platform. The 9x, CE and Win32s rows
// therefore still carry Nt's workstation and x86 fields.
WinVersion Platform(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build) {
  WinVersion v = Nt(major, minor, build);
  v.platform = platform;
  return v;
}

// Each row gives a record, the code DescribeWindows must return and the exact text it must write.
// Rows with code 0 and an empty text (NT 3.1, CE 7.0, Win32s) are versions the rule does not name.
// Rows like "8: code 0" still get a text.
TEST(WindowsNamingRule, EveryRowOfTheRule) {
  const struct {
    const char* what;
    WinVersion v;
    int code;
    const char* text;
  } kCases[] = {
      // NT before 5: a bare name, nothing else.
      {"NT 3.51", Nt(3, 51, 1057), 101, "Windows NT 3.51 "},
      {"NT 4", With(Nt(4, 0, 1381), [](WinVersion& v) { v.servicePack = "Service Pack 6"; }), 102,
       "Windows NT4 "},
      {"NT 3.1", Nt(3, 10, 528), 0, ""},
      // Version 6 with editions, service packs, builds and bitness.
      {"7 SP1 64-bit",
       With(Nt(6, 1, 7601, kWorkstation, kX64),
            [](WinVersion& v) {
              // productInfo 48 gives "Professional" here. The service pack is placed between the
              // edition and the build.
              v.productInfo = 48;
              v.servicePack = "Service Pack 1";
            }),
       115, "Microsoft Windows 7 Professional Service Pack 1 (build 7601), 64-bit"},
      {"Server 2008 R2", With(Nt(6, 1, 7600, kServer, kX64), [](WinVersion& v) { v.productInfo = 8; }), 117,
       "Microsoft Windows Server 2008 R2 Datacenter Edition (build 7600), 64-bit"},
      {"Vista 32-bit",
       With(Nt(6, 0, 6002),
            [](WinVersion& v) {
              // productInfo 3 selects "Home Premium Edition" for version 6.0. On a workstation
              // without x64 the text ends with ", 32-bit".
              v.productInfo = 3;
              v.servicePack = "Service Pack 2";
            }),
       111, "Microsoft Windows Vista Home Premium Edition Service Pack 2 (build 6002), 32-bit"},
      {"Server 2008 core", With(Nt(6, 0, 6001, kDomainController), [](WinVersion& v) { v.productInfo = 12; }),
       113, "Microsoft Windows Server 2008 Datacenter Edition (core installation) (build 6001), 32-bit"},
      {"unlisted product", With(Nt(6, 1, 7600), [](WinVersion& v) { v.productInfo = 99; }), 115,
       "Microsoft Windows 7  (build 7600), 32-bit"},
      {"Itanium: no bitness",
       With(Nt(6, 0, 6001, kServer, kItanium), [](WinVersion& v) { v.productInfo = 15; }), 113,
       "Microsoft Windows Server 2008 Enterprise Edition for Itanium-based Systems (build 6001)"},
      {"8: code 0", With(Nt(6, 2, 9200, kWorkstation, kX64), [](WinVersion& v) { v.productInfo = 48; }), 0,
       "Microsoft Professional (build 9200), 64-bit"},
      {"10: code 0", With(Nt(10, 0, 19045, kWorkstation, kX64), [](WinVersion& v) { v.productInfo = 4; }), 0,
       "Microsoft Enterprise Edition (build 19045), 64-bit"},
      // 5.2: R2, storage, home server, XP x64, Server 2003, and the server editions.
      {"2003 R2", With(Nt(5, 2, 3790, kServer), [](WinVersion& v) { v.serverR2 = true; }), 109,
       "Microsoft Windows Server 2003 R2, Standard Edition (build 3790)"},
      {"2003 R2 x64",
       With(Nt(5, 2, 3790, kServer, kX64),
            [](WinVersion& v) {
              // With serverR2 on x64 the code is 108 and the edition reads "Enterprise x64
              // Edition". The 32-bit R2 row instead gives 109 and "Standard Edition".
              v.serverR2 = true;
              v.suiteMask = kSuiteEnterprise;
            }),
       108, "Microsoft Windows Server 2003 R2, Enterprise x64 Edition (build 3790)"},
      {"storage", With(Nt(5, 2, 3790, kServer), [](WinVersion& v) { v.suiteMask = kSuiteStorageServer; }),
       107, "Microsoft Windows Storage Server 2003Standard Edition (build 3790)"},
      {"home server", With(Nt(5, 2, 3790, kServer), [](WinVersion& v) { v.suiteMask = kSuiteHomeServer; }),
       107, "Microsoft Windows Home Server 2003Standard Edition (build 3790)"},
      {"XP x64",
       With(Nt(5, 2, 3790, kWorkstation, kX64), [](WinVersion& v) { v.servicePack = "Service Pack 2"; }), 106,
       "Microsoft Windows XP Professional x64 Edition Service Pack 2 (build 3790)"},
      {"2003 datacenter Itanium",
       With(Nt(5, 2, 3790, kServer, kItanium),
            [](WinVersion& v) { v.suiteMask = kSuiteDatacenter | kSuiteEnterprise; }),
       108, "Microsoft Windows Server 2003, Datacenter Edition for Itanium-based Systems (build 3790)"},
      {"2003 enterprise Itanium",
       With(Nt(5, 2, 3790, kServer, kItanium), [](WinVersion& v) { v.suiteMask = kSuiteEnterprise; }), 108,
       "Microsoft Windows Server 2003, Enterprise Edition for Itanium-based Systems (build 3790)"},
      {"2003 plain Itanium", Nt(5, 2, 3790, kServer, kItanium), 108,
       "Microsoft Windows Server 2003,  (build 3790)"},
      {"2003 datacenter x64",
       With(Nt(5, 2, 3790, kServer, kX64), [](WinVersion& v) { v.suiteMask = kSuiteDatacenter; }), 108,
       "Microsoft Windows Server 2003, Datacenter x64 Edition (build 3790)"},
      {"2003 standard x64", Nt(5, 2, 3790, kServer, kX64), 108,
       "Microsoft Windows Server 2003, Standard x64 Edition (build 3790)"},
      {"2003 cluster",
       With(Nt(5, 2, 3790, kServer),
            [](WinVersion& v) { v.suiteMask = kSuiteComputeServer | kSuiteDatacenter; }),
       107, "Microsoft Windows Server 2003, Compute Cluster Edition (build 3790)"},
      {"2003 datacenter",
       With(Nt(5, 2, 3790, kServer), [](WinVersion& v) { v.suiteMask = kSuiteDatacenter; }), 107,
       "Microsoft Windows Server 2003, Datacenter Edition (build 3790)"},
      {"2003 enterprise",
       With(Nt(5, 2, 3790, kServer), [](WinVersion& v) { v.suiteMask = kSuiteEnterprise; }), 107,
       "Microsoft Windows Server 2003, Enterprise Edition (build 3790)"},
      {"2003 web", With(Nt(5, 2, 3790, kServer), [](WinVersion& v) { v.suiteMask = kSuiteBlade; }), 107,
       "Microsoft Windows Server 2003, Web Edition (build 3790)"},
      // 5.1: home or professional, then the special editions with no separator.
      {"XP media center",
       With(Nt(5, 1, 2600),
            [](WinVersion& v) {
              // Both mediaCenter and tabletPc are set, yet the expected text names only Media
              // Center Edition. In this row media center wins over the tablet flag.
              v.mediaCenter = true;
              v.tabletPc = true;
              v.servicePack = "Service Pack 3";
            }),
       105, "Microsoft Windows XP ProfessionalMedia Center Edition Service Pack 3 (build 2600)"},
      {"XP home starter",
       With(Nt(5, 1, 2600),
            [](WinVersion& v) {
              // kSuitePersonal turns "Professional" into "Home Edition", and starter appends
              // "Starter Edition" with no separator.
              v.suiteMask = kSuitePersonal;
              v.starter = true;
            }),
       105, "Microsoft Windows XP Home EditionStarter Edition (build 2600)"},
      {"XP tablet", With(Nt(5, 1, 2600), [](WinVersion& v) { v.tabletPc = true; }), 105,
       "Microsoft Windows XP ProfessionalTablet PC Edition (build 2600)"},
      // 5.0.
      {"2000 pro", Nt(5, 0, 2195), 103, "Microsoft Windows 2000 Professional (build 2195)"},
      {"2000 datacenter",
       With(Nt(5, 0, 2195, kServer), [](WinVersion& v) { v.suiteMask = kSuiteDatacenter; }), 104,
       "Microsoft Windows 2000 Datacenter Server (build 2195)"},
      {"2000 advanced", With(Nt(5, 0, 2195, kServer), [](WinVersion& v) { v.suiteMask = kSuiteEnterprise; }),
       104, "Microsoft Windows 2000 Advanced Server (build 2195)"},
      {"2000 server", Nt(5, 0, 2195, kServer), 104, "Microsoft Windows 2000 Server (build 2195)"},
      // Windows 9x: one name each; the build is the low word of the build number.
      {"ME", Platform(kWin9x, 4, 90, 3000), 6, "Windows Millennium Edition"},
      {"98 SE", Platform(kWin9x, 4, 10, 0x040A0000 | 2222), 5, "Windows 98 Second Edition"},
      {"98", Platform(kWin9x, 4, 10, 0x040A0000 | 1998), 4, "Windows 98"},
      {"95", Platform(kWin9x, 4, 0, 950), 1, "Windows 95"},
      {"95 OSR2", Platform(kWin9x, 4, 0, 1111), 3, "Windows 95 OEM Service Release 2"},
      {"95 OSR2.5", Platform(kWin9x, 4, 3, 1214), 3, "Windows 95 OEM Service Release 2"},
      // Windows CE: code 201, a name for the known versions.
      {"CE 2.11", Platform(kWinCE, 2, 11, 0), 201, "Windows CE 2.11"},
      {"CE 4.21", Platform(kWinCE, 4, 21, 0), 201, "Windows CE 4.21"},
      {"CE 6.0", Platform(kWinCE, 6, 0, 0), 201, "Windows CE 6.0"},
      {"CE 7.0", Platform(kWinCE, 7, 0, 0), 201, ""},
      {"Win32s", Platform(kWin32s, 3, 10, 0), 0, ""},
  };
  // A fresh empty string per row means the expected text must match the whole output. SCOPED_TRACE
  // labels any failure with the row's name.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string text;
    EXPECT_EQ(DescribeWindows(c.v, text), c.code);
    EXPECT_EQ(text, c.text);
  }
}

// The text is not cleared first: the description is appended after "OS: ".
TEST(WindowsNamingRule, AppendsToWhatIsThere) {
  std::string text = "OS: ";
  EXPECT_EQ(DescribeWindows(Nt(5, 0, 2195), text), 103);
  EXPECT_EQ(text, "OS: Microsoft Windows 2000 Professional (build 2195)");
}

// The rows show how the name is chosen. PRETTY_NAME is preferred; failing that, NAME and VERSION
// are joined with a space ("Fedora" + "39 (Workstation)"). Single or double quotes are stripped
// and backslash escapes undone. Comment lines are skipped, and surrounding spaces and a CR are
// trimmed. "Linux" is used when no assignment is usable.
TEST(LinuxDescription, NameFromOsRelease) {
  const struct {
    const char* osRelease;
    const char* name;
  } kCases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"# comment\nNAME=Fedora\nVERSION='39 (Workstation)'\n", "Fedora 39 (Workstation)"},
      {"NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
      {"  PRETTY_NAME=Alpine  \r\n", "Alpine"},
      {"", "Linux"},
      {"garbage without assignments", "Linux"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.osRelease);
    EXPECT_EQ(OsReleaseName(c.osRelease), c.name);
  }
  // Parts are joined with ", " and the kernel gets the prefix "kernel ". x86_64 is renamed x86-64
  // and i686 x86, while aarch64 passes through. An empty kernel release drops that part entirely.
  EXPECT_EQ(DescribeLinux("Debian GNU/Linux 12 (bookworm)", "6.1.0-26-amd64", "x86_64"),
            "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-26-amd64, x86-64");
  EXPECT_EQ(DescribeLinux("Linux", "5.10", "i686"), "Linux, kernel 5.10, x86");
  EXPECT_EQ(DescribeLinux("Linux", "", "aarch64"), "Linux, aarch64");
}

// Runs against the live system, so only the shape is checked. The description must contain ",
// kernel ", as DescribeLinux writes it.
TEST(OsInfo, DescribesTheRunningSystemWithCodeZero) {
  KvLib::KString text = "prefix: ";
  EXPECT_EQ(GetOSInfoKS(text), 0);
  // 8 is the length of "prefix: ". A longer text shows the description was appended after the
  // prefix.
  ASSERT_GT(text.size(), 8u) << "appended, not replaced";
  // rfind starting at position 0 only matches at the start, so this checks the text begins with
  // the prefix.
  EXPECT_EQ(text.rfind("prefix: ", 0), 0u);
  std::string description = text.substr(8);
  EXPECT_NE(description.find(", kernel "), std::string::npos) << description;

  // The buffer form must give the same description as the KString form, minus the prefix.
  char buf[512];
  EXPECT_EQ(GetOSInfo(buf, sizeof buf), 0);
  EXPECT_EQ(description, buf);

  // A small buffer gets a cut, terminated text; the code is still returned.
  char small[8];
  // Filling with 'x' makes any byte written past the given size visible.
  std::memset(small, 'x', sizeof small);
  // With size 6 the result keeps 5 characters plus a terminator in small[5]. small[6] still
  // holding 'x' shows nothing was written past that size.
  EXPECT_EQ(GetOSInfo(small, 6), 0);
  EXPECT_EQ(std::string(small), description.substr(0, 5));
  EXPECT_EQ(small[6], 'x');
  // A null buffer is tolerated and still returns code 0.
  EXPECT_EQ(GetOSInfo(nullptr, 6), 0);

  // On this system both functions are expected to return 0. The message records that the test runs
  // as a 64-bit process.
  EXPECT_EQ(GetOSVer(), 0);
  EXPECT_EQ(Is64bit(), 0) << "a 64-bit process";
}

}  // namespace
