// The exported digests of memory blocks, open files and files named by a path.
#include <kvmfclib/md5.h>

#include "md5_checksum.h"
#include "md5_file_reader.h"

namespace KvLib::Encrypt::Md5 {

CString EncryptMd5Byte(unsigned char* data, unsigned int length) {
  CMD5Checksum md5;
  if (data != nullptr) md5.Update(data, length);
  return CMD5Checksum::ToText(md5.Final());
}

CString EncryptMd5File(CFile& file) {
  Md5FileReader reader(file);
  reader.ReadToEnd();
  return reader.Result();
}

CString EncryptMd5String(const CString& path) {
  CFile file(path, CFile::modeRead | CFile::shareDenyNone);
  return EncryptMd5File(file);
}

}  // namespace KvLib::Encrypt::Md5
