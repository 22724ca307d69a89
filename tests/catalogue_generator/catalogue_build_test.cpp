// catalogue_build writes the database from good sources and leaves an existing one alone on error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kvtest_support.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory with an empty "src" folder. The final directory
// listing in BadSourceKeepsTheOldDatabase relies on "src" existing.
class CatalogueBuild : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(dir_ / "src"); }

  // Runs the tool; returns its exit status and keeps its error output in err_.
  int Run(const fs::path& sources, const fs::path& out) {
    // Each path is single-quoted so that spaces survive the shell, and stderr goes to a file in
    // the test's directory.
    std::string cmd = std::string("'") + KV_CATALOGUE_BUILD + "' '" + sources.string() + "' '" +
                      out.string() + "' 2>'" + (dir_ / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    err_ = kvtest::ReadFile(dir_ / "err.txt");
    // Returns -1 when the tool did not exit normally, which matches none of the expected codes 0,
    // 1 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  kvtest::TempDir tmp_{"catalogue_build"};
  // dir_ is declared after tmp_, so tmp_ is constructed first and its path is ready here.
  fs::path dir_ = tmp_.path();
  std::string err_;
};

TEST_F(CatalogueBuild, WritesTheShippedCatalogue) {
  fs::path out = dir_ / "Steelfolio.mdb";
  ASSERT_EQ(Run(KV_SOURCE_DIR "/catalogue/data", out), 0) << err_;
  std::string db = kvtest::ReadFile(out);
  ASSERT_GT(db.size(), 4096u);
  // Jet database files carry this signature at byte offset 4.
  EXPECT_EQ(db.substr(4, 15), "Standard Jet DB");
}

TEST_F(CatalogueBuild, BadSourceKeepsTheOldDatabase) {
  fs::path out = dir_ / "Steelfolio.mdb";
  kvtest::WriteFile(out.string(), "previous database");
  kvtest::WriteFile((dir_ / "src" / "a.txt").string(), "group 测试组\ntable 测试\nbogus line\n");
  EXPECT_EQ(Run(dir_ / "src", out), 1);
  EXPECT_NE(err_.find((dir_ / "src" / "a.txt").string() + ":3: unknown line 'bogus'"), std::string::npos)
      << err_;
  EXPECT_EQ(kvtest::ReadFile(out), "previous database");
  // err.txt is there because Run writes it into dir_. Any file the tool left behind would show up
  // in this listing.
  EXPECT_EQ(kvtest::ListDir(dir_), (std::vector<std::string>{"Steelfolio.mdb", "err.txt", "src"}))
      << "no stray files";
}

TEST_F(CatalogueBuild, WrongArgumentsPrintUsage) {
  std::string cmd = std::string("'") + KV_CATALOGUE_BUILD + "' only-one 2>/dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // Exit code 2 is for wrong arguments, apart from the 1 that bad sources give.
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
