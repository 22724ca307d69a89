// Initialisation and finalisation lists and the version texts.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kvlib/lifecycle.h"

namespace {

// Records every initialiser and finaliser call in the order it happened.
std::vector<std::string> g_calls;
// When set, InitB reports failure after recording its call.
bool g_failSecond = false;

bool InitA() {
  g_calls.push_back("A");
  return true;
}
bool InitB() {
  g_calls.push_back("B");
  return !g_failSecond;
}
void FiniA() { g_calls.push_back("~A"); }
void FiniB() { g_calls.push_back("~B"); }

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Leaves the library uninitialised with both lists empty.
  static void Reset() {
    // Passing false removes the function from its list; the comma operator only sequences the two
    // temporaries.
    KvLib::Initialization(InitA, false), KvLib::Initialization(InitB, false);
    KvLib::Finalization(FiniA, false), KvLib::Finalization(FiniB, false);
    g_failSecond = false;
    // Running a cycle on the emptied lists clears any initialised state left by the previous test.
    if (KvLibInit()) KvLibTerminate();
    g_calls.clear();
  }
};

TEST_F(Lifecycle, RunsEachRegisteredFunctionOnceInOrder) {
  // Initialisers run in registration order, so B runs before A; a null function is not run.
  KvLib::Initialization b(InitB), a(InitA), again(InitB);  // the second B is ignored
  KvLib::Finalization fb(FiniB), fa(FiniA), fnull(nullptr);
  KvLib::Initialization inull(nullptr);
  EXPECT_TRUE(KvLibInit());
  EXPECT_TRUE(KvLibInit());  // already initialised: nothing runs
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "A"}));
  KvLibTerminate();
  // Finalisers also run in registration order, so ~B comes before ~A.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "A", "~B", "~A"}));

  // Everything is forgotten: a new cycle runs nothing until registered again.
  g_calls.clear();
  EXPECT_TRUE(KvLibInit());
  KvLibTerminate();
  // A second terminate when not initialised runs nothing.
  KvLibTerminate();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(Lifecycle, AFailingInitialiserStopsAndIsRetriedFromTheStart) {
  KvLib::Initialization a(InitA), b(InitB);
  KvLib::Finalization fa(FiniA);
  g_failSecond = true;
  EXPECT_FALSE(KvLibInit());
  // A is not undone, because the failed init leaves the library uninitialised.
  KvLibTerminate();  // not initialised: no finaliser runs
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B"}));
  g_failSecond = false;
  EXPECT_TRUE(KvLibInit());
  // The retry starts from the first initialiser, so A runs again.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B", "A", "B"}));
}

TEST_F(Lifecycle, RemovalTakesAFunctionOffItsList) {
  // Removing InitA a second time, once it is already gone, has no effect; the finaliser list ends
  // up empty.
  KvLib::Initialization a(InitA), b(InitB), removeA(InitA, false), removeMissing(InitA, false);
  KvLib::Finalization fa(FiniA), removeFa(FiniA, false);
  EXPECT_TRUE(KvLibInit());
  KvLibTerminate();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B"}));
}

TEST(Version, Texts) {
  EXPECT_STREQ(DllVersion(), "1.3.0.0");
  EXPECT_STREQ(DllDate(), "Jul 23 2012");
  std::string about = DllAbout();
  EXPECT_NE(about.find("(Ascii)\r\n"), std::string::npos);
  // 13 is the length of the expected date text plus CR LF.
  EXPECT_EQ(about.substr(about.size() - 13), "Jul 23 2012\r\n");
  // Every line ends in CR LF.
  for (std::size_t i = 0; i < about.size(); ++i) {
    if (about[i] == '\n') {
      EXPECT_EQ(about[i - 1], '\r');
    }
  }
}

}  // namespace
