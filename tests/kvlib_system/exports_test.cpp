// The plain functions of the system family are exported under their bare names (the C++ members
// are checked by linking this test at all).
#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

TEST(Exports, PlainFunctionsUnderTheirBareNames) {
  void* lib = dlopen("libKvLib100.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr) << "the test links the library";
  for (const char* name : {"GetOSInfoKS",     "GetOSInfo",       "GetOSVer",
                           "Is64bit",         "Str2SystemTimeA", "Str2SystemTimeW",
                           "SystemTime2Time", "TimeGetLocalTm",  "TimeGetYear",
                           "TimeGetMonth",    "TimeGetDay",      "TimeGetHour",
                           "TimeGetMinute",   "TimeGetSecond",   "TimeGetDayOfWeek",
                           "getEnv",          "setEnv",          "GetSysFontPath",
                           "GetFontFile",     "GetFontFileKS",   "GetFontProperties",
                           "ParseCmdLine"}) {
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  }
  dlclose(lib);
}

}  // namespace
