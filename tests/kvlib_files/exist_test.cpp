// Existence tests and single-file deletion on a scratch folder.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "kvlib/file.h"
#include "paths_fixture.h"

namespace {

using Exist = PathsTempDir;

TEST_F(Exist, FilesFoldersAndPatterns) {
  Touch("data/Steelfolio.mdb");
  Touch("data/readme.txt");
  std::filesystem::create_directory(dir_ + "data/sub.d");
  std::filesystem::create_directory(dir_ + "empty");
  struct Case {
    std::string rel;
    BOOL want;
  } const kCases[] = {
      {"data/Steelfolio.mdb", 1},
      {"data/steelfolio.mdb", 0},  // names on disk are case-sensitive
      {"data", 1},                 // a folder counts
      {"data/", 1},
      {"data/*.mdb", 1},
      {"data/*.MDB", 0},
      {"data/Steel?olio.*", 1},
      {"data/sub.*", 1},  // patterns match folders too
      {"data/*.*", 1},
      {"data/*.doc", 0},
      {"data/?", 0},
      {"missing/*", 0},
      {"empty/*", 0},           // "." and ".." are not entries
      {"data\\readme.txt", 0},  // '\' is a name character on disk
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rel);
    EXPECT_EQ(FileExist((dir_ + c.rel).c_str()), c.want);
  }
  EXPECT_EQ(DirExist((dir_ + "data").c_str()), 1);
  EXPECT_EQ(DirExist((dir_ + "data/").c_str()), 1);
  EXPECT_EQ(DirExist((dir_ + "data\\").c_str()), 1);
  EXPECT_EQ(DirExist((dir_ + "data/readme.txt").c_str()), 0);
  EXPECT_EQ(DirExist("/"), 1);
}

TEST_F(Exist, BadAndOverlongPathsFail) {
  for (BOOL (*fn)(const char*) : {FileExist, DirExist, KDeleteFile}) {
    EXPECT_EQ(fn(nullptr), 0);
    EXPECT_EQ(fn(""), 0);
  }
  // A 259-byte path is used; a 260-byte one would be cut, so it is refused.
  std::string name259 = dir_ + std::string(259 - dir_.size(), 'f');
  std::string name260 = name259 + "f";
  Touch(name259.substr(dir_.size()));
  EXPECT_EQ(FileExist(name259.c_str()), 1);
  EXPECT_EQ(FileExist(name260.c_str()), 0);
  Touch(name260.substr(dir_.size()));
  EXPECT_EQ(KDeleteFile(name260.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(name260));
  EXPECT_TRUE(std::filesystem::exists(name259)) << "a cut path must not name this file";
}

TEST_F(Exist, DeleteRemovesReadOnlyFilesAndAcceptsAbsentOnes) {
  std::string ro = Touch("ro.txt");
  ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
  EXPECT_EQ(KDeleteFile(ro.c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(ro));
  EXPECT_EQ(KDeleteFile(ro.c_str()), 1);  // nothing left to delete
  std::filesystem::create_directory(dir_ + "folder");
  EXPECT_EQ(KDeleteFile((dir_ + "folder").c_str()), 0);  // folders are not files
  EXPECT_TRUE(std::filesystem::exists(dir_ + "folder"));
}

}  // namespace
