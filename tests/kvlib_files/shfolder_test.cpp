// Loading and unloading the shell-folder library found on the loader's search path.
#include <cstring>
#include <cwchar>

#include <gtest/gtest.h>

#include "kvlib/file.h"

namespace {

using FolderPathA = long (*)(void*, int, void*, unsigned long, char*);
using FolderPathW = long (*)(void*, int, void*, unsigned long, wchar_t*);

TEST(ShellFolderLibrary, LoadedOnFirstUseAndUnloaded) {
  void* a = GetFuncPtr_SHGetFolderPathA();
  if (!a) GTEST_SKIP() << "the stand-in library is not on LD_LIBRARY_PATH (run through ctest)";
  char path[260] = {};
  EXPECT_EQ(reinterpret_cast<FolderPathA>(a)(nullptr, 0, nullptr, 0, path), 0);
  EXPECT_STREQ(path, "/stub/A");
  void* w = GetFuncPtr_SHGetFolderPathW();
  ASSERT_NE(w, nullptr);
  wchar_t wpath[260] = {};
  reinterpret_cast<FolderPathW>(w)(nullptr, 0, nullptr, 0, wpath);
  EXPECT_STREQ(wpath, L"/stub/W");

  EXPECT_EQ(FreeSHFolder(), 1);
  EXPECT_EQ(FreeSHFolder(), 0);                       // nothing loaded any more
  EXPECT_NE(GetFuncPtr_SHGetFolderPathA(), nullptr);  // loaded again on the next use
  EXPECT_EQ(FreeSHFolder(), 1);
}

}  // namespace
