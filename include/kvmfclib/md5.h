// MD5 digests (RFC 1321) of memory blocks and files, and the MD5 tool window.
//
// A digest's text is 32 lower-case hexadecimal digits, two per digest byte in digest order. File
// errors raise the framework's CFileException (a path that cannot be opened, a failed read).
#pragma once

#include <kvmfclib/export.h>
#include <kvmfclib/wnd.h>
#include <kvplat/afx.h>

#include <cstdint>

namespace KvLib::Encrypt::Md5 {

// Digest of length bytes at data (null data digests nothing).
KVMFC_API CString EncryptMd5Byte(unsigned char* data, unsigned int length);
// Digest of the bytes from the file's current position to its end; the file is left at its end.
KVMFC_API CString EncryptMd5File(CFile& file);
// Digest of the content of the file at path (read-only, shared); throws CFileException when it
// cannot be opened or read.
KVMFC_API CString EncryptMd5String(const CString& path);

// The MD5 tool window: a file path with a browse button, the file's digest, and a digest to
// compare with it. Digesting a large file shows its progress and can be stopped. A file that
// cannot be read is reported in a message box. Works in any host: when the process has no
// wxWidgets application, DoModal starts one for its own length.
class KVMFC_API CDlgMd5 {
 public:
  enum { IDD = 130 };

  explicit CDlgMd5(CWnd* pParent = nullptr);
  virtual ~CDlgMd5();
  CDlgMd5(const CDlgMd5&) = delete;
  CDlgMd5& operator=(const CDlgMd5&) = delete;

  // Shows the window until the user closes it; IDCANCEL then, or -1 when no window can be shown
  // (no display). The fields below start the window and hold its last values afterwards.
  virtual INT_PTR DoModal();

  CString m_strFilePath;  // the file (at most 260 characters)
  CString m_strMd5;       // its digest, as computed
  CString m_strCompare;   // the digest to compare with (at most 32 characters)

 private:
  CWnd* m_pParent;
};

}  // namespace KvLib::Encrypt::Md5

// Runs the MD5 tool window modally over pParent (may be null).
extern "C" KVMFC_API void EncryptMd5_ShowDlg(CWnd* pParent);
