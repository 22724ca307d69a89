// The library's dialogs called from a host that is not a wxWidgets program: the MD5 window starts
// and ends wx itself, every time; the folder dialog starts GTK. And the exported names.
#include <gtest/gtest.h>

#include <kvmfclib/folder_dialog.h>
#include <kvmfclib/md5.h>

#include <cstdio>
#include <string>

#include "kvtest_gui.h"
#include "kvtest_support.h"

namespace {

TEST(PlainHost, ShowsTheMd5WindowTwiceAndTheFolderDialog) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    kvtest::gui::WindowCloser closer;
    EncryptMd5_ShowDlg(nullptr);  // returns once the closer has closed it
    EXPECT_GE(closer.closed(), 1);
  }
  kvtest::TempDir dir;
  kvtest::ScopedEnv registry("KVLIB_REGISTRY_DIR", dir / "registry");
  kvtest::gui::WindowCloser closer;
  CXFolderDialog dialog(dir.path().c_str());
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_GE(closer.closed(), 1);
}

// The exported names of the folder dialog and the digests, demangled.
TEST(PlainHost, ExportsTheInterfaceNames) {
  const std::string command = "nm -DC --defined-only " KV_PROGRAM_DIR "/libKvMfcLib100.so";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  pclose(pipe);
  for (const char* name : {
           " EncryptMd5_ShowDlg\n",
           "KvLib::Encrypt::Md5::EncryptMd5Byte(unsigned char*, unsigned int)",
           "KvLib::Encrypt::Md5::EncryptMd5File(CFile&)",
           "KvLib::Encrypt::Md5::EncryptMd5String(CString const&)",
           "KvLib::Encrypt::Md5::CDlgMd5::CDlgMd5(wxWindow*)",
           "KvLib::Encrypt::Md5::CDlgMd5::DoModal()",
           "CXFolderDialog::CXFolderDialog(char const*, unsigned int, wxWindow*)",
           "CXFolderDialog::DoModal()",
           "CXFolderDialog::GetPath() const",
           "CXFolderDialog::GetPath(unsigned int) const",
           "CXFolderDialog::SetTitle(char const*)",
           "CXFolderDialog::SetViewMode(int)",
           "CXFolderDialog::GetViewMode() const",
           "CXFolderDialog::EnableRegistry(int)",
           "CXFolderDialog::SetOsVersion(XFILEDIALOG_OS_VERSION)",
           "CXFolderDialog::GetOsVersion() const",
           "CXFolderDialog::IsWin2000() const",
       })
    EXPECT_NE(std::string::npos, out.find(name)) << name;
  // The rules stay inside.
  EXPECT_EQ(std::string::npos, out.find("HistoryList"));
  EXPECT_EQ(std::string::npos, out.find("CKvMfcLibApp"));
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
