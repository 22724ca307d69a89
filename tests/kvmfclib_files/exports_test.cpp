// Every name of the walker and of the file, path and URL functions is exported: the plain functions
// under their bare names, the rest (the walkers' private steps too) as C++ symbols.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string DynamicSymbols(const std::string& lib) {
  std::string out;
  FILE* p = popen(("nm -D --defined-only -C " + lib).c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(Exports, WalkerAndFileFunctions) {
  // KV_PROGRAM_DIR must be defined by the build to point at the folder holding the built library.
  std::string symbols = DynamicSymbols(std::string(KV_PROGRAM_DIR) + "/libKvMfcLib100.so");
  ASSERT_FALSE(symbols.empty());
  // An entry framed as " T name\n" can only match a whole nm line for a text symbol whose name is
  // exactly that bare word, so it must be exported with C linkage. An entry ending in "(" matches
  // every overload of that method by prefix.
  for (const char* name :
       {" T StandardizationPathBuffer\n",
        " T PartFileAndPathByFullPathCS\n",
        " T PartPathAndFileAndExtensionNameCS\n",
        " T Relative2Absolute\n",
        " T KDeleteFolder\n",
        " T CopyFileAppend\n",
        " T CreateNullFile\n",
        " T SelectPathByCommonDlg\n",
        " T SelectPathForWnd\n",
        "KvLib::File::CHwDir::CHwDir(char const*, int, int, KvLib::File::CHwDir**)",
        "KvLib::File::CHwDir::~CHwDir()",
        "KvLib::File::CHwDir::GetAmountBytes() const",
        "KvLib::File::CHwDir::Cancel()",
        "KvLib::File::CHwDir::Dir()",
        "KvLib::File::CHwDir::FindDirAndFile(",
        "KvLib::File::CHwDir::FindAllFileUnderOneDir(",
        "KvLib::File::CHwDir::HandleOneFile(",
        "KvLib::File::CHwDirEx::CHwDirEx(char const*, char const*, char const*, int, int, "
        "KvLib::File::CHwDirEx**)",
        "KvLib::File::CHwDirEx::~CHwDirEx()",
        "KvLib::File::CHwDirEx::GetAmountBytes() const",
        "KvLib::File::CHwDirEx::Cancel()",
        "KvLib::File::CHwDirEx::DirAll(",
        "KvLib::File::CHwDirEx::Dir(",
        "KvLib::File::FormatFileSize(double)",
        "KvLib::File::Url2Uri(char const*)",
        "KvLib::File::Url2Deomain(char const*)",
        "KvLib::File::Url2Root(char const*)",
        "KvLib::File::GetCurrentDirectoryA()",
        "KvLib::File::StandardizationPathBufferCS(CString&, char)",
        "KvLib::File::StandardizationFileForPathNameCS(CString&, int, char)",
        "KvLib::File::StandardizationFileForPathNameCS(char const*, int, char)",
        "KvLib::Common::CFormatMessage(unsigned int)",
        "KvLib::Common::NewGuidString()",
        "KvLib::Ini::IniParserAfx::IniParserAfx(bool)",
        "KvLib::Ini::IniParserAfx::IniParserAfx(char const*, bool)",
        "KvLib::Ini::IniParserAfx::IniParserAfx(wchar_t const*, bool)",
        "KvLib::Ini::IniParserAfx::~IniParserAfx()",
        "KvLib::Ini::IniParserAfx::getString(char const*, char const*, char const*, CString&) const",
        "KvLib::Ini::IniParserAfx::getString(wchar_t const*, wchar_t const*, wchar_t const*, CString&) "
        "const"}) {
    // This is a plain substring search over the full listing, so each entry must be specific
    // enough not to match some other symbol by accident.
    EXPECT_NE(symbols.find(name), std::string::npos) << name;
  }
  // The name matcher built into the library stays inside it.
  EXPECT_EQ(symbols.find("WildcardMatch"), std::string::npos);
}

}  // namespace
