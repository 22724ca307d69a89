// Opens arbitrary bytes as a database through the data-access layer: open, list the tables, read
// every row and every field. Nothing may crash; failures must come out as _com_error.
#include <kvplat/ado.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace kvplat::ado;

namespace {

// The input lives in an in-memory file that the connection string names.
int InputFile() {
  static const int fd = memfd_create("kv_ado_fuzz", 0);
  return fd;
}

void ReadEverything(const std::string& cs) {
  _ConnectionPtr c;
  c.CreateInstance();
  try {
    c->Open(cs, "", "", 0);
  } catch (const _com_error&) {
    return;
  }
  for (const std::wstring& table : c->GetTableNames()) {
    _RecordsetPtr rs;
    rs.CreateInstance();
    try {
      rs->Open(_variant_t(L"SELECT * FROM [" + table + L"]"), c, adOpenStatic, adLockOptimistic, adCmdText);
    } catch (const _com_error&) {
      continue;
    }
    FieldsPtr fields = rs->GetFields();
    const long n = fields->GetCount();
    for (; !rs->GetadoEOF(); rs->MoveNext()) {
      for (long k = 0; k < n; ++k) {
        FieldPtr f = fields->GetItem(k);
        _variant_t v = f->GetValue();
        (void)f->GetName();
        (void)f->GetActualSize();
      }
    }
    rs->Close();
  }
  c->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = InputFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  for (const char* password : {"", "7C2841~B9350f!628d%4", "password"}) {
    ReadEverything("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + path +
                   ";User ID=Admin;Jet OLEDB:Database Password=" + password + ";");
  }
  return 0;
}
