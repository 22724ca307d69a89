// KDllManager with modules built for these tests: loading, the initialisation and termination
// functions, the messages of each failure, and who unloads a module after copies and moves.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "kvlib/dll_manager.h"
#include "kvplat/codepage.h"
#include "kvtest_support.h"

namespace {

using KvLib::OS::KDllManager;

// The tests expect this module's Init and Term to append "init;" and "term;" to KVSYS_TRACE, and
// its other exports (ThrowStd, TermThrows and so on) to throw.
const std::string kModule = std::string(KVSYS_MODULE_DIR) + "/libkvsys_throwing.so";
// A second module whose Init traces "noterm-init;" and which exports no function named Term, so
// asking for Term on it must fail.
const std::string kNoTerm = std::string(KVSYS_MODULE_DIR) + "/libkvsys_noterm.so";

// Converts to the narrow CP_ACP text that KDllManager's messages use; a failed conversion fails
// the calling test but still returns whatever was converted.
std::string Ansi(const wchar_t* w) {
  std::string s;
  EXPECT_TRUE(kvplat::WideToMultiByte(CP_ACP, w, s));
  return s;
}

std::string Ansi(const std::wstring& w) { return Ansi(w.c_str()); }

// Widens byte by byte, which is exact only for ASCII text such as the module paths and function
// names passed here.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The text that precedes an exception's own message when a called module function throws; the
// tests put "[13] " in front of it.
std::string CallPrefix(const std::string& path, const std::string& fn) {
  return Ansi(L"调用模块“" + Wide(path) + L"”中的函数“" + Wide(fn) + L"”出错：");
}

// The message expected when the module exports no function of that name; it carries no "[13] "
// prefix.
std::string NotFound(const std::string& path, const std::string& fn) {
  return Ansi(L"查找模块“" + Wide(path) + L"”中的函数接口“" + Wide(fn) + L"”失败！");
}

// Whether the module is still mapped into the process.
bool IsLoaded(const std::string& path) {
  // RTLD_NOLOAD only returns a handle if the module is already mapped and never maps it; the
  // dlclose drops the reference this dlopen added, so checking does not keep the module loaded.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return false;
  dlclose(h);
  return true;
}

// An unset KVSYS_TRACE reads as "", the same as the empty value the fixture sets.
std::string Trace() {
  const char* t = std::getenv("KVSYS_TRACE");
  return t ? t : "";
}

class DllManager : public ::testing::Test {
 protected:
  // Every test starts with KVSYS_TRACE empty, so each trace compared is only that test's init and
  // term calls.
  kvtest::ScopedEnv trace_{"KVSYS_TRACE", ""};
};

TEST_F(DllManager, LoadRunsInitOnceAndUnloadRunsTerminate) {
  {
    // Construction only stores the configuration: the handle stays null until Load.
    KDllManager m(kModule.c_str(), "Init", "Term");
    EXPECT_EQ(m.getHandle(), nullptr);
    EXPECT_STREQ(m.getPath(), kModule.c_str());
    EXPECT_STREQ(m.getInit(), "Init");
    EXPECT_STREQ(m.getTerminate(), "Term");

    ASSERT_TRUE(m.Load()) << m.getErrorMsg();
    EXPECT_NE(m.getHandle(), nullptr);
    EXPECT_STREQ(m.getErrorMsg(), "");
    EXPECT_TRUE(IsLoaded(kModule));

    // Load returns false both on failure and when a module is already loaded; the still-empty
    // message and the single "init;" show this is the second case.
    EXPECT_FALSE(m.Load()) << "a second Load keeps the loaded module";
    EXPECT_STREQ(m.getErrorMsg(), "");
    EXPECT_EQ(Trace(), "init;");

    m.Unload();
    EXPECT_EQ(m.getHandle(), nullptr);
    EXPECT_FALSE(IsLoaded(kModule));
    EXPECT_EQ(Trace(), "init;term;");
    m.Unload();  // nothing loaded: nothing happens

    ASSERT_TRUE(m.Load());
  }
  EXPECT_EQ(Trace(), "init;term;init;term;") << "the destructor unloads";
  EXPECT_FALSE(IsLoaded(kModule));
}

TEST_F(DllManager, NoInitNameOnlyLoads) {
  // With null function names Load only maps the module and Unload calls nothing, so nothing is
  // traced.
  KDllManager m(kModule.c_str(), nullptr, nullptr);
  ASSERT_TRUE(m.Load());
  m.Unload();
  EXPECT_EQ(Trace(), "");
  EXPECT_FALSE(IsLoaded(kModule));
}

TEST_F(DllManager, InitThatThrowsLeavesModuleUnloadedAndSaysWhy) {
  const struct {
    const char* init;
    std::string text;
  } kCases[] = {
      {"ThrowStd", "state is bad"},           {"ThrowNarrow", "narrow \xD6\xD0\xCE\xC4"},
      {"ThrowWide", "wide \xD6\xD0\xCE\xC4"},  // through the OEM code page (936 here)
      {"ThrowInt", Ansi(L"未知错误")},        {"ThrowEmpty", Ansi(L"未知错误")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.init);
    KDllManager m(kModule.c_str(), c.init, "Term");
    EXPECT_FALSE(m.Load());
    EXPECT_EQ(m.getHandle(), nullptr);
    EXPECT_FALSE(IsLoaded(kModule));
    // Every thrown value becomes part of the message: exceptions with text give that text, while
    // an int or an empty message give the fixed fallback text from Ansi(L"未知错误").
    EXPECT_EQ(std::string(m.getErrorMsg()), "[13] " + CallPrefix(kModule, c.init) + c.text);
  }
  EXPECT_EQ(Trace(), "") << "a module whose init failed is not terminated";
}

TEST_F(DllManager, LoadFailuresNameTheModuleAndTheFunction) {
  // A module that cannot be mapped gets a message naming only the path, with no "[13] " prefix.
  KDllManager missing("/no/such/module.so", "Init", nullptr);
  EXPECT_FALSE(missing.Load());
  EXPECT_EQ(std::string(missing.getErrorMsg()), Ansi(L"装载模块“/no/such/module.so”失败！"));

  KDllManager noInit(kModule.c_str(), "NoSuchInit", nullptr);
  EXPECT_FALSE(noInit.Load());
  EXPECT_EQ(std::string(noInit.getErrorMsg()), NotFound(kModule, "NoSuchInit"));
  EXPECT_EQ(noInit.getHandle(), nullptr);
  // A missing init function unmaps the module again, so a failed Load leaves neither a handle nor
  // a mapping.
  EXPECT_FALSE(IsLoaded(kModule));

  // The next step that succeeds clears the message.
  noInit.Set(kNoTerm.c_str(), "Init", nullptr);
  // Set to a different path reconfigures noInit, and the successful Load empties the earlier
  // NotFound message.
  EXPECT_TRUE(noInit.Load());
  EXPECT_STREQ(noInit.getErrorMsg(), "");
}

TEST_F(DllManager, MissingOrThrowingTerminateStillUnloads) {
  KDllManager m(kNoTerm.c_str(), "Init", "Term");
  ASSERT_TRUE(m.Load());
  m.Unload();
  EXPECT_EQ(m.getHandle(), nullptr);
  EXPECT_FALSE(IsLoaded(kNoTerm));
  // Unload unmaps the module even though the terminate function is missing, and keeps the lookup
  // failure as its message.
  EXPECT_EQ(std::string(m.getErrorMsg()), NotFound(kNoTerm, "Term"));

  KDllManager t(kModule.c_str(), "Init", "TermThrows");
  ASSERT_TRUE(t.Load());
  t.Unload();
  EXPECT_FALSE(IsLoaded(kModule));
  // A throwing terminate function is reported like a throwing init, but the module is still
  // unmapped.
  EXPECT_EQ(std::string(t.getErrorMsg()), "[13] " + CallPrefix(kModule, "TermThrows") + "cannot stop");
}

TEST_F(DllManager, SetSwitchesOnlyToAnotherModule) {
  kvtest::TempDir dir;
  std::string link = dir / "link.so";
  // The link gives a second path to the same module file.
  ASSERT_EQ(symlink(kModule.c_str(), link.c_str()), 0);

  KDllManager m;
  EXPECT_FALSE(m.Set(nullptr, "Init", "Term"));
  // Both null and "" are refused, because a default-constructed manager's path is already "".
  EXPECT_FALSE(m.Set("", "Init", "Term")) << "the empty path is the one configured";
  ASSERT_TRUE(m.Set(kModule.c_str(), "Init", "Term"));
  ASSERT_TRUE(m.Load());

  // The same module, by its text or through a link to the same file: no change at all.
  EXPECT_FALSE(m.Set(kModule.c_str(), "Other", nullptr));
  // The link resolves to the file already configured, so Set changes nothing, not even the init
  // name it was given.
  EXPECT_FALSE(m.Set(link.c_str(), "Other", nullptr));
  EXPECT_STREQ(m.getInit(), "Init");
  EXPECT_STREQ(m.getPath(), kModule.c_str());
  EXPECT_NE(m.getHandle(), nullptr);

  // Names on disk keep their case, so another spelling names another module: the old one goes.
  std::string upper = std::string(KVSYS_MODULE_DIR) + "/LIBKVSYS_THROWING.SO";
  // Set returns true on a real switch: it unloads the old module, running its Term (the "term;" in
  // the trace), clears the function names to "" and does not load the new path.
  EXPECT_TRUE(m.Set(upper.c_str(), nullptr, nullptr));
  EXPECT_EQ(m.getHandle(), nullptr);
  EXPECT_FALSE(IsLoaded(kModule));
  EXPECT_EQ(Trace(), "init;term;");
  EXPECT_STREQ(m.getInit(), "");
  EXPECT_STREQ(m.getTerminate(), "");
}

TEST_F(DllManager, EveryLoadedModuleIsUnloadedExactlyOnce) {
  {
    KDllManager a(kModule.c_str(), "Init", "Term");
    ASSERT_TRUE(a.Load());

    // A copy takes the configuration, not the module.
    KDllManager copy(a);
    // A copy gets no handle, so only the original will unload the module it loaded.
    EXPECT_EQ(copy.getHandle(), nullptr);
    EXPECT_STREQ(copy.getInit(), "Init");
    KDllManager assigned;
    assigned = a;
    EXPECT_EQ(assigned.getHandle(), nullptr);
    EXPECT_STREQ(assigned.getPath(), kModule.c_str());
    EXPECT_NE(a.getHandle(), nullptr);

    // A move hands the module over; the source is left empty.
    KDllManager moved(std::move(a));
    EXPECT_NE(moved.getHandle(), nullptr);
    EXPECT_EQ(a.getHandle(), nullptr);  // NOLINT(bugprone-use-after-move): documented state
    // Moving out empties the source completely, path included, so its destructor has nothing to
    // unload.
    EXPECT_STREQ(a.getPath(), "");

    KDllManager target(kNoTerm.c_str(), "Init", nullptr);
    ASSERT_TRUE(target.Load());
    target = std::move(moved);  // unloads the target's own module first
    EXPECT_FALSE(IsLoaded(kNoTerm));
    EXPECT_NE(target.getHandle(), nullptr);
    EXPECT_EQ(moved.getHandle(), nullptr);  // NOLINT(bugprone-use-after-move)

    KDllManager& self = target;
    target = self;  // self-assignment keeps the module
    EXPECT_NE(target.getHandle(), nullptr);
    // No "term;" yet: the kNoTerm module was configured with no terminate name, and the first
    // module has not been unloaded.
    EXPECT_EQ(Trace(), "init;noterm-init;");
  }
  // Exactly one "term;" at scope end: copy and assigned never held the module, a and moved were
  // emptied, so only target's destructor unloads it.
  EXPECT_EQ(Trace(), "init;noterm-init;term;");
  EXPECT_FALSE(IsLoaded(kModule));
}

}  // namespace
