// Tests of the one-call registry helpers and the autorun entries, on a registry in a temp folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "kvlib/registry.h"
#include "kvtest_support.h"

namespace {

namespace fs = std::filesystem;

const char kRun[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Points both registry roots at a fresh folder for the length of a test.
class Registry : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the folder exists before dir_ copies its path, and
  // dir_ is set before the variable is set from it; reordering these three would read tmp_ or dir_
  // before they are constructed.
  kvtest::TempDir tmp_{"registry_test"};
  std::string dir_ = tmp_.path();
  // Declared last, so it is destroyed first, while the folder it names still exists.
  kvtest::ScopedEnv registryDir_{"KVLIB_REGISTRY_DIR", dir_};
};

TEST_F(Registry, WritesCreateMissingLevelsWithEitherSeparator) {
  // This one write creates all three missing levels below Software. The read then uses different
  // case on every level and on the value name and still finds "v", so names match without regard
  // to case.
  EXPECT_EQ(KRegSetString(HKEY_CURRENT_USER, "Software\\Vendor\\App\\Settings", "Name", "v"), ERROR_SUCCESS);
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, "software\\VENDOR\\app\\settings", "NAME", 64),
            "v");

  // A single-level sub-key of a write is only opened, never created.
  EXPECT_EQ(KRegSetString(HKEY_CURRENT_USER, "Missing", "x", "v"), ERROR_FILE_NOT_FOUND);
  // The same single-level write succeeds once the key exists, as Software does after the first
  // write.
  EXPECT_EQ(KRegSetDword(HKEY_CURRENT_USER, "Software", "x", 1), ERROR_SUCCESS);

  // '/' separates levels too; empty components are skipped.
  EXPECT_EQ(KRegSetDword(HKEY_CURRENT_USER, "/A//B/", "d", 5), ERROR_SUCCESS);
  // Reading with backslashes finds the key written with slashes, so both spellings reach the same
  // A\B key.
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER, "A\\B", "d", 0), 5u);

  // The separator is the first of '\' or '/' in the path; the other is part of a name.
  EXPECT_EQ(KRegSetDword(HKEY_CURRENT_USER, "C\\x/y", "d", 6), ERROR_SUCCESS);
  // Here '\' comes first, so "x/y" is one key name below C. Reading it as x\y goes one level
  // deeper, finds nothing and gives the default 0.
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER, "C\\x/y", "d", 0), 6u);
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER, "C\\x\\y", "d", 0), 0u);

  // A GBK character whose trail byte is 0x5C is not a separator.
  const char gbkPath[] =
      "G/\x95\x5C"
      "D";
  // This path starts with "G/", so '/' is the separator and 0x5C is an ordinary byte. The read
  // below uses '\' as the separator, so only the double-byte rule keeps the trail byte from
  // splitting the second name.
  EXPECT_EQ(KRegSetDword(HKEY_CURRENT_USER, gbkPath, "d", 7), ERROR_SUCCESS);
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER,
                              "G\\\x95\x5C"
                              "D",
                              "d", 0),
            7u);
}

TEST_F(Registry, DwordAndDefaults) {
  // A missing key gives back the caller's default unchanged.
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER, "No\\Such", "v", 77), 77u);
  ASSERT_EQ(KRegSetDword(HKEY_LOCAL_MACHINE, "S\\K", "v", 0xDEADBEEF), ERROR_SUCCESS);
  // The value name differs in case from the write ("V" against "v") and is still found.
  EXPECT_EQ(KRegGetDwordValue(HKEY_LOCAL_MACHINE, "S\\K", "V", 77), 0xDEADBEEFu);
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER, "S\\K", "v", 77), 77u) << "the roots are separate stores";

  // out is preset to 1 so the test can see that a failed read leaves it untouched.
  DWORD out = 1;
  EXPECT_EQ(KRegGetDword(HKEY_LOCAL_MACHINE, "S\\K", "missing", &out), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(out, 1u);
  // The stored type is not checked, but a value larger than 4 bytes does not fit.
  ASSERT_EQ(KRegSetString(HKEY_LOCAL_MACHINE, "S\\K", "s", "long text"), ERROR_SUCCESS);
  // "long text" takes 10 bytes with its terminator, more than the 4 a DWORD holds, so the read
  // reports ERROR_MORE_DATA.
  EXPECT_EQ(KRegGetDword(HKEY_LOCAL_MACHINE, "S\\K", "s", &out), ERROR_MORE_DATA);
  // The default-taking form turns that failure into the default.
  EXPECT_EQ(KRegGetDwordValue(HKEY_LOCAL_MACHINE, "S\\K", "s", 77), 77u);
}

TEST_F(Registry, StringReadsAndSizes) {
  ASSERT_EQ(KRegSetString(HKEY_CURRENT_USER, "S\\K", "t", "\xD6\xD0\xCE\xC4 text"), ERROR_SUCCESS);
  // A null value name writes the key's default value, which is read back below through an empty
  // name.
  ASSERT_EQ(KRegSetString(HKEY_CURRENT_USER, "S\\K", nullptr, "default"), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // A null data pointer with a size pointer asks only for the type and the size needed.
  EXPECT_EQ(KRegShowContent(HKEY_CURRENT_USER, "S\\K", "t", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 10u);  // 4 GBK bytes, " text", terminator

  char buf[16];
  size = 5;
  // With a 5-byte buffer the read fails and writes the needed 10 back into size, so a caller can
  // retry with a larger buffer.
  EXPECT_EQ(KRegGetString(HKEY_CURRENT_USER, "S\\K", "t", buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  size = sizeof buf;
  EXPECT_EQ(KRegGetString(HKEY_CURRENT_USER, "S\\K", "t", buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "\xD6\xD0\xCE\xC4 text");

  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, "S\\K", "", 64), "default");
  // The last argument is the buffer size including the terminator. Here 9 is one byte short of the
  // 10 needed, so the empty string comes back, and 10 is enough.
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, "S\\K", "t", 9), "") << "too small";
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, "S\\K", "t", 10), "\xD6\xD0\xCE\xC4 text");
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, "S\\Nope", "t", 64), "");

  // Text stored without its terminator still comes back terminated, or not at all.
  ASSERT_EQ(KRegSetValue(HKEY_CURRENT_USER, "S\\K", "raw", REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
            ERROR_SUCCESS);
  // Filling buf with '#' shows that the terminator seen afterwards was written by the read, not
  // left over from earlier.
  std::memset(buf, '#', sizeof buf);
  // The 3 stored bytes plus the added terminator need 4. Size 4 succeeds; size 3 fails and reports
  // 4, and the string form with 3 gives the empty string.
  size = 4;
  EXPECT_EQ(KRegGetString(HKEY_CURRENT_USER, "S\\K", "raw", buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "abc");
  size = 3;
  EXPECT_EQ(KRegGetString(HKEY_CURRENT_USER, "S\\K", "raw", buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, "S\\K", "raw", 3), "");
}

TEST_F(Registry, BinaryValues) {
  // Zero bytes at both ends check that binary data is kept by its length and not cut at a NUL.
  const BYTE data[] = {0x00, 0x01, 0xFF, 0x00};
  ASSERT_EQ(KRegSetBinary(HKEY_CURRENT_USER, "S\\B", "bin", data, sizeof data), ERROR_SUCCESS);
  BYTE out[8] = {};
  DWORD size = sizeof out;
  EXPECT_EQ(KRegGetBinary(HKEY_CURRENT_USER, "S\\B", "bin", out, &size), ERROR_SUCCESS);
  // size comes back as the stored length, 4, not the buffer's 8.
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::memcmp(out, data, 4), 0);
  DWORD type = 0;
  size = 2;
  // With a 2-byte buffer KRegShowContent still reports the type and the full size it needs.
  EXPECT_EQ(KRegShowContent(HKEY_CURRENT_USER, "S\\B", "bin", &type, out, &size), ERROR_MORE_DATA);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 4u);
}

TEST_F(Registry, Deletes) {
  // This write creates Parent on the way to Child; the next write then gives Parent a value of its
  // own.
  ASSERT_EQ(KRegSetDword(HKEY_CURRENT_USER, "P\\Parent\\Child", "c", 1), ERROR_SUCCESS);
  ASSERT_EQ(KRegSetDword(HKEY_CURRENT_USER, "P\\Parent", "p", 2), ERROR_SUCCESS);

  // A key with sub-keys is kept whole.
  EXPECT_EQ(KRegDeleteKey(HKEY_CURRENT_USER, "P", "Parent"), ERROR_ACCESS_DENIED);
  // Both values are still there after the refused delete.
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER, "P\\Parent", "p", 0), 2u);
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER, "P\\Parent\\Child", "c", 0), 1u);

  // Deleting "P" removes the value "p", since value names match without regard to case, so the
  // second delete finds nothing.
  EXPECT_EQ(KRegDeleteValue(HKEY_CURRENT_USER, "P\\Parent", "P"), ERROR_SUCCESS);
  EXPECT_EQ(KRegDeleteValue(HKEY_CURRENT_USER, "P\\Parent", "p"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(KRegDeleteValue(HKEY_CURRENT_USER, "P\\Nope", "p"), ERROR_FILE_NOT_FOUND);
  // "CHILD" matches Child. Once Child is gone, Parent has no sub-keys and can be deleted; deleting
  // it again gives not found.
  EXPECT_EQ(KRegDeleteKey(HKEY_CURRENT_USER, "P\\Parent", "CHILD"), ERROR_SUCCESS);
  EXPECT_EQ(KRegGetDwordValue(HKEY_CURRENT_USER, "P\\Parent\\Child", "c", 0), 0u);
  EXPECT_EQ(KRegDeleteKey(HKEY_CURRENT_USER, "P", "Parent"), ERROR_SUCCESS);
  EXPECT_EQ(KRegDeleteKey(HKEY_CURRENT_USER, "P", "Parent"), ERROR_FILE_NOT_FOUND);
}

// Autorun ---------------------------------------------------------------------------------------

struct Program {
  std::string path, name;
  // The running test's path comes from /proc/self/exe. name is its last component without the
  // final extension: "a.b.c" becomes "a.b". The autorun tests look up the entries under name.
  Program() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    // readlink adds no terminator and returns -1 on failure, so exactly n bytes are taken, and
    // none on failure.
    path.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
    name = path.substr(path.rfind('/') + 1);
    // dot > 0 keeps a name that only starts with a dot, such as ".x", whole.
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  }
};

TEST_F(Registry, AutorunEntriesUnderBothRoots) {
  Program me;
  // Entries are read back with a limit of 260, so a longer path could not be compared.
  ASSERT_LT(me.path.size(), 260u);
  EXPECT_EQ(ClearAutorun(), ERROR_FILE_NOT_FOUND) << "no Run key for the user yet";

  EXPECT_EQ(SetAutorunCurUser(), ERROR_SUCCESS);
  EXPECT_EQ(SetAutorunAllUser(), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(KRegShowContent(HKEY_CURRENT_USER, kRun, me.name.c_str(), &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // A REG_SZ size counts the terminator, so it is the path length plus one.
  EXPECT_EQ(size, me.path.size() + 1);
  // The machine root holds its own copy of the same path.
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_LOCAL_MACHINE, kRun, me.name.c_str(), 260), me.path);

  // One place per call: the machine's entry first, then the user's, then nothing left.
  EXPECT_EQ(ClearAutorun(), ERROR_SUCCESS);
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_LOCAL_MACHINE, kRun, me.name.c_str(), 260), "");
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, kRun, me.name.c_str(), 260), me.path);
  EXPECT_EQ(ClearAutorun(), ERROR_SUCCESS);
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, kRun, me.name.c_str(), 260), "");
  // The Run key now exists for the user, so with no entry left the call gives 0, unlike the
  // ERROR_FILE_NOT_FOUND it gave before any entry.
  EXPECT_EQ(ClearAutorun(), 0);
}

TEST_F(Registry, AutorunLeavesOtherCopiesAlone) {
  Program me;
  std::string upper = me.path;
  // Casting to unsigned char keeps toupper defined for bytes above 127.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The same path in other case counts as this program.
  ASSERT_EQ(KRegSetString(HKEY_LOCAL_MACHINE, kRun, me.name.c_str(), upper.c_str()), ERROR_SUCCESS);
  // The upper-case path is matched as this program's, so its entry is removed.
  EXPECT_EQ(ClearAutorun(), ERROR_SUCCESS);

  ASSERT_EQ(KRegSetString(HKEY_LOCAL_MACHINE, kRun, me.name.c_str(), "/opt/other/copy"), ERROR_SUCCESS);
  ASSERT_EQ(KRegSetString(HKEY_CURRENT_USER, kRun, me.name.c_str(), "/opt/other/copy"), ERROR_SUCCESS);
  // Entries under this program's name but with another path belong to another copy. The call gives
  // a nonzero result and both entries stay.
  EXPECT_NE(ClearAutorun(), 0);
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_LOCAL_MACHINE, kRun, me.name.c_str(), 260),
            "/opt/other/copy");
  EXPECT_EQ(KvLib::Reg::KRegGetStringValue(HKEY_CURRENT_USER, kRun, me.name.c_str(), 260), "/opt/other/copy");
}

}  // namespace
