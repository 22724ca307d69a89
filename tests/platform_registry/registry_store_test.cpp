// Tests of the layer's registry: value types in both widths, names ignoring case, status codes,
// deletes, handles and two processes writing at once.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kvplat/lasterror.h"
#include "kvplat/registry.h"
#include "kvtest_support.h"

namespace {

namespace fs = std::filesystem;

// Every test gets a fresh folder, and KVLIB_REGISTRY_DIR points there so the stores are created
// inside it. Declaration order matters: dir_ reads tmp_, and registryDir_ reads dir_.
class RegStore : public ::testing::Test {
 protected:
  kvtest::TempDir tmp_{"registry_store_test"};
  std::string dir_ = tmp_.path();
  kvtest::ScopedEnv registryDir_{"KVLIB_REGISTRY_DIR", dir_};
  // Creates (or opens) a key for every right.
  HKEY create(HKEY root, const char* path) {
    // On failure the EXPECT records it and k stays null, so later calls get a null handle.
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    return k;
  }
};

// Copies n raw bytes, embedded zeros included, so results can be compared byte for byte.
std::string bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

template <typename Ch>
std::string wbytes(const std::basic_string<Ch>& s) {
  // Gives the raw bytes of a wide or narrow string, size() times the character width, embedded
  // zeros included.
  return bytes(s.data(), (s.size()) * sizeof(Ch));
}

TEST_F(RegStore, StoresMoveWithTheVariable) {
  // Each root that has a store maps to its own file in the folder. HKEY_USERS has none, so its
  // path is empty and opening under it fails with ERROR_INVALID_HANDLE.
  EXPECT_EQ(kvplat::RegistryStorePath(HKEY_CURRENT_USER), dir_ + "/user-registry.db");
  EXPECT_EQ(kvplat::RegistryStorePath(HKEY_LOCAL_MACHINE), dir_ + "/machine-registry.db");
  EXPECT_EQ(kvplat::RegistryStorePath(HKEY_USERS), "");
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_USERS, "x", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
}

// Every type comes back as it went in, through the width it was written with and the other.
TEST_F(RegStore, TypesRoundTripInBothWidths) {
  HKEY k = create(HKEY_CURRENT_USER, "Types");
  const DWORD dw = 0x01020304;
  const unsigned long long qw = 0x0102030405060708ull;
  const BYTE bin[] = {0, 1, 0xFF, 0};
  // The length constructors keep the embedded zeros that a C-string constructor would stop at.
  const std::string sz("\xD6\xD0\xCE\xC4\0", 5);  // GBK, with terminator
  const std::string multi("a\0\xD6\xD0\0\0", 6);  // two strings and the end
  const std::wstring wsz(L"\u4e2d\u6587\0", 3);
  const std::wstring wmulti(L"a\0\u4e2d\0\0", 5);
  struct Case {
    const char* name;
    DWORD type;
    std::string narrow;  // what the A calls give and take
    std::string wide;    // what the W calls give (bytes of wchar_t)
  } const cases[] = {
      {"sz", REG_SZ, sz, wbytes(wsz)},
      {"expand", REG_EXPAND_SZ, std::string("%HOME%\\x\0", 9), wbytes(std::wstring(L"%HOME%\\x\0", 9))},
      {"multi", REG_MULTI_SZ, multi, wbytes(wmulti)},
      {"dword", REG_DWORD, bytes(&dw, 4), bytes(&dw, 4)},
      {"qword", REG_QWORD, bytes(&qw, 8), bytes(&qw, 8)},
      {"binary", REG_BINARY, bytes(bin, 4), bytes(bin, 4)},
      {"empty", REG_BINARY, "", ""},
  };
  // Each value is written narrow and read narrow, then read wide, then rewritten wide and read
  // narrow again. The narrow text must therefore survive conversion in both directions.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RegSetValueExA(k, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.narrow.data()),
                             static_cast<DWORD>(c.narrow.size())),
              ERROR_SUCCESS);
    // 64 bytes is more than the largest case needs, which is the wide multi-string of five
    // wchar_t.
    BYTE buf[64];
    // size goes in as the buffer's capacity and comes back as the data length, so it is reset
    // before every query.
    DWORD type = 0, size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(k, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(bytes(buf, size), c.narrow);

    // The case names are plain ASCII, so widening each byte gives the same name as wide text.
    std::wstring wname(c.name, c.name + std::strlen(c.name));
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(k, wname.c_str(), nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(bytes(buf, size), c.wide);

    // And written through the wide call, read back through the narrow one.
    ASSERT_EQ(RegSetValueExW(k, wname.c_str(), 0, c.type, reinterpret_cast<const BYTE*>(c.wide.data()),
                             static_cast<DWORD>(c.wide.size())),
              ERROR_SUCCESS);
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(k, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(bytes(buf, size), c.narrow);
  }
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(RegStore, SizesAndMissingThings) {
  HKEY k = create(HKEY_LOCAL_MACHINE, "Software\\Sizes");
  const char text[] = "twelve bytes";  // 13 with the terminator
  ASSERT_EQ(RegSetValueExA(k, "t", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // With a null buffer the call succeeds and only reports the needed size: 12 characters plus the
  // terminator, 13.
  EXPECT_EQ(RegQueryValueExA(k, "t", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 13u);
  char buf[13];
  size = 12;
  // Twelve bytes cannot hold 13, so the call fails with ERROR_MORE_DATA and still reports the size
  // needed.
  EXPECT_EQ(RegQueryValueExA(k, "t", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 13u);
  size = 0;
  EXPECT_EQ(RegQueryValueExW(k, L"t", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  // Read wide, the same text needs 13 wide characters.
  EXPECT_EQ(size, 13 * sizeof(wchar_t));
  // A buffer without a size pointer is rejected, because its capacity is unknown.
  EXPECT_EQ(RegQueryValueExA(k, "t", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), nullptr),
            ERROR_INVALID_PARAMETER);

  EXPECT_EQ(RegQueryValueExA(k, "none", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Nope", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // The key exists only under the machine root, and each root has its own store, so the user root
  // does not find it.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Sizes", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueA(k, "none"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(RegStore, NamesIgnoreCaseAndKeepFirstSpelling) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Vendor");
  DWORD disp = 0;
  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\vendor", 0, nullptr, 0, KEY_READ, nullptr, &again,
                            &disp),
            ERROR_SUCCESS);
  // The second create uses different case, yet reports that it opened the existing key.
  EXPECT_EQ(disp, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  DWORD v = 1;
  ASSERT_EQ(RegSetValueExA(k, "Name", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  v = 2;
  // "NAME" overwrites the value stored as "Name" but keeps the first spelling. Enumeration below
  // therefore finds exactly two values.
  ASSERT_EQ(RegSetValueExA(k, "NAME", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(k, L"\u00c4rger", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  DWORD size = 4;
  // Case is ignored beyond ASCII too: the capital and small forms of the same accented letter name
  // one value.
  EXPECT_EQ(RegQueryValueExW(again, L"\u00e4RGER", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_SUCCESS);

  char name[8];
  DWORD n = sizeof name;
  ASSERT_EQ(RegEnumValueA(again, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Name");
  // n comes back as the name's length without its terminator: 4 for "Name".
  EXPECT_EQ(n, 4u);
  wchar_t wname[8];
  n = 8;
  ASSERT_EQ(RegEnumValueW(again, 1, wname, &n, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(wname, L"\u00c4rger");
  n = 8;
  EXPECT_EQ(RegEnumValueA(again, 2, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(again);

  // Sub-keys enumerate in name order, ignoring case; a name that does not fit asks for more.
  for (const char* sub : {"beta", "Alpha", "gamma"}) RegCloseKey(create(k, sub));
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    n = sizeof name;
    LONG st = RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (st == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(st, ERROR_SUCCESS);
    names.push_back(name);
  }
  // Sub-keys come back sorted ignoring case, so "Alpha" precedes "beta" even though it was created
  // second.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // Room for five characters holds four plus a terminator, and "Alpha" needs six.
  n = 5;
  EXPECT_EQ(RegEnumKeyExA(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(k);
}

TEST_F(RegStore, DeletingKeysAndHandles) {
  HKEY parent = create(HKEY_CURRENT_USER, "P\\Parent");
  HKEY child = create(parent, "Child");
  DWORD v = 7;
  ASSERT_EQ(RegSetValueExA(parent, "p", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(child, "c", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);

  // A key that has sub-keys is refused and nothing is deleted.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "P\\Parent"), ERROR_ACCESS_DENIED);
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExA(parent, "p", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(child, "c", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_SUCCESS);

  // The child is deleted by name ignoring case. The handle still open on it then gets
  // ERROR_KEY_DELETED rather than ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegDeleteKeyW(parent, L"CHILD"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(child, "c", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "P\\Parent"), ERROR_SUCCESS);
  // A second delete finds nothing, so it reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "P\\Parent"), ERROR_FILE_NOT_FOUND);
  // Its values went with it: a new key of the same name starts empty.
  HKEY fresh = create(HKEY_CURRENT_USER, "P\\Parent");
  EXPECT_EQ(RegQueryValueExA(fresh, "p", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // The handle on the deleted key does not reach the new one.
  EXPECT_EQ(RegSetValueExA(parent, "p", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryValueExA(fresh, "p", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED) << "a root is never deleted";

  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  // A second close of the same handle fails. Closing a predefined root, by contrast, reports
  // success.
  EXPECT_EQ(RegCloseKey(child), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  RegCloseKey(parent);
  RegCloseKey(fresh);
}

TEST_F(RegStore, AccessRightsAndBadText) {
  RegCloseKey(create(HKEY_CURRENT_USER, "R"));
  HKEY ro = nullptr;
  // A KEY_READ handle can neither set values nor create sub-keys, and a KEY_WRITE handle below
  // cannot query.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "R", 0, KEY_READ, &ro), ERROR_SUCCESS);
  DWORD v = 1;
  EXPECT_EQ(RegSetValueExA(ro, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(ro, "S", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(ro);

  HKEY wo = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "R", 0, KEY_WRITE, &wo), ERROR_SUCCESS);
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExA(wo, "x", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_ACCESS_DENIED);
  // Narrow text that is not GBK is refused rather than stored damaged.
  const char bad[] = "\xFF\xFF";
  // Text that cannot be converted is refused both as a value name and as REG_SZ data (two bytes
  // plus terminator).
  EXPECT_EQ(RegSetValueExA(wo, bad, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
            ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(RegSetValueExA(wo, "s", 0, REG_SZ, reinterpret_cast<const BYTE*>(bad), 3),
            ERROR_NO_UNICODE_TRANSLATION);
  RegCloseKey(wo);
}

// A store that is not a database fails the call, and SQLite's reason reaches the caller.
TEST_F(RegStore, DamagedStoreFailsWithSQLitesReason) {
  // The store is replaced by 8192 bytes that are not a database. The error text is cleared first,
  // so a match can only come from this call.
  kvtest::WriteFile(dir_ + "/user-registry.db", std::string(8192, 'x'));
  kvplat::SetLastErrorText("");
  HKEY k = nullptr;
  EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  EXPECT_NE(std::string(kvplat::LastErrorText()).find("not a database"), std::string::npos)
      << kvplat::LastErrorText();
  EXPECT_EQ(kvtest::ReadFile(dir_ + "/user-registry.db"), std::string(8192, 'x')) << "left as it was";
}

// Two processes writing different values into one key at the same time lose neither's writes.
TEST_F(RegStore, TwoProcessesWritingAtOnce) {
  // Each child writes 150 values spread over five sub-keys chosen by i % 5. The name is p<p>_<i>
  // and the value is p*1000+i. For example, child 1 at i = 7 writes "p1_7" = 1007 under Sub2.
  constexpr int kValues = 150;
  // The parent has a connection open before forking; the children must not reuse it.
  RegCloseKey(create(HKEY_CURRENT_USER, "Shared"));
  pid_t kids[2];
  for (int p = 0; p < 2; ++p) {
    kids[p] = fork();
    ASSERT_GE(kids[p], 0);
    if (kids[p] == 0) {
      int failures = 0;
      for (int i = 0; i < kValues; ++i) {
        HKEY k = nullptr;
        std::string path = "Shared\\Sub" + std::to_string(i % 5);
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr)) {
          ++failures;
          continue;
        }
        DWORD v = static_cast<DWORD>(p * 1000 + i);
        std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
        failures += RegSetValueExA(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != 0;
        RegCloseKey(k);
      }
      // _exit skips atexit handlers and static destructors, so a child never runs the test
      // framework's shutdown. Its status is 1 if any create or set failed.
      _exit(failures == 0 ? 0 : 1);
    }
  }
  // Both children must have exited normally with status 0 before their writes are checked.
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The parent reads back all 300 values. A write lost to the other process would show up as
  // ERROR_FILE_NOT_FOUND or a wrong number.
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kValues; ++i) {
      HKEY k = nullptr;
      std::string path = "Shared\\Sub" + std::to_string(i % 5);
      ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
      DWORD v = 0, size = 4;
      std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
      EXPECT_EQ(RegQueryValueExA(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
                ERROR_SUCCESS)
          << name;
      EXPECT_EQ(v, static_cast<DWORD>(p * 1000 + i));
      RegCloseKey(k);
    }
  }
}

}  // namespace
