#include "catalogue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <kvlib/file.h>
#include <kvplat/codepage.h>
#include <kvplat/win32types.h>

#include "ado_operator.h"
#include "ado_source.h"
#include "db_locator.h"
#include "program_folder.h"

namespace steelfolio::cli {
namespace {

constexpr unsigned kUtf8 = 65001;

std::string WideToUtf8(std::wstring_view wide) {
  std::string out;
  if (!kvplat::WideToMultiByte(kUtf8, wide, out)) return {};
  return out;
}

bool Utf8ToAnsi(const std::string& utf8, std::string& ansi) {
  std::wstring wide;
  return kvplat::MultiByteToWide(kUtf8, utf8, wide) &&
         kvplat::WideToMultiByte(kvplat::AnsiCodePage(), wide, ansi);
}

std::string AnsiToUtf8(const std::string& ansi) {
  std::wstring wide;
  if (!kvplat::MultiByteToWide(kvplat::AnsiCodePage(), ansi, wide)) return ansi;
  return WideToUtf8(wide);
}

// Why the file could not be opened, from a second attempt that keeps the provider's own account.
std::string OpenFailure(adoOperator& op, const std::string& ansiPath, const std::string& password) {
  const std::string connection =
      op.BuildConnectionString(ansiPath.c_str(), op.GetUser().c_str(), password.c_str());
  if (connection.empty()) return "the path is too long";
  try {
    _ConnectionPtr probe;
    if (FAILED(probe.CreateInstance())) return "no connection object";
    try {
      probe->Open(connection, std::string(), std::string(), 0);
    } catch (const _com_error& e) {
      if (e.Error() == kvplat::ado::DB_SEC_E_AUTH_FAILED)
        return "wrong database password (the catalogue is locked)";
      const std::string detail = probe->GetErrorDescription();
      return detail.empty() ? std::string(e.ErrorMessage()) : detail;
    }
    probe->Close();
    return "the database could not be opened";
  } catch (const _com_error& e) {
    return e.ErrorMessage();
  }
}

}  // namespace

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool Catalogue::Open(const CatalogueOptions& options, std::string& error) {
  DatabaseLocation where;
  if (options.path.empty()) {
    const std::string appDir = ProgramFolder();
    // A program folder whose name the code page cannot write (an emoji, Hangul under GBK), or
    // longer than MAX_PATH, is looked in by its file-system name, and the catalogue found there
    // is opened as a path given with --db would be.
    const std::string fsDir = FileSystemProgramFolder();
    if (!fsDir.empty() && AnsiToUtf8(appDir) != fsDir) {
      const std::string fsParent = fsDir.substr(0, fsDir.rfind('/', fsDir.size() - 2) + 1);
      CatalogueOptions found = options;
      found.path = LocateDatabase(fsDir, fsParent, [](const std::string& p) {
                     return access(p.c_str(), F_OK) == 0;
                   }).path;
      return Open(found, error);
    }
    where = LocateDatabase(appDir, ParentFolder(appDir),
                           [](const std::string& p) { return FileExist(p.c_str()) != 0; });
  } else {
    if (!Utf8ToAnsi(options.path, where.path) || where.path.size() >= MAX_PATH) {
      // The data-access layer takes names in the code page, of at most MAX_PATH - 1 bytes; a file
      // whose name it cannot write (an emoji, Hangul under GBK) or whose path is longer is reached
      // through its descriptor's name, which is short and ASCII.
      if (descriptor_ >= 0) close(descriptor_);
      descriptor_ = open(options.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (descriptor_ < 0) {
        error =
            "cannot open " + options.path + ": " + (errno == ENOENT ? "no such file" : std::strerror(errno));
        return false;
      }
      where.path = "/proc/self/fd/" + std::to_string(descriptor_);
    }
    // The ACE provider also reads Jet 3 and Jet 4 files: a file given by path opens whatever its
    // extension says (an Access 2007 file saved as .mdb, a copy renamed).
    where.useAce = 1;
  }
  path_ = options.path.empty() ? AnsiToUtf8(where.path) : options.path;
  operator_ = std::make_unique<adoOperator>(where.path.c_str(), static_cast<short>(where.useAce));
  const std::string password = options.password ? *options.password : operator_->GetPassword();
  if (!FileExist(where.path.c_str())) {
    error = "cannot open " + path_ + ": no such file";
    return false;
  }
  // The data-access layer says only that a file cannot be read; the system says why.
  struct stat info {};
  if (stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = "cannot open " + path_ +
            (S_ISDIR(info.st_mode) ? ": it is a folder" : ": it is not a file (a device or a pipe)");
    return false;
  }
  // Not blocking: the name may have become a pipe since.
  if (const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    close(fd);
  } else if (errno != ENOENT) {
    error = "cannot open " + path_ + ": " + std::strerror(errno);
    return false;
  }
  if (!operator_->GetConnection(where.path.c_str(), operator_->GetUser().c_str(), password.c_str())) {
    error = "cannot open " + path_ + ": " + OpenFailure(*operator_, where.path, password);
    return false;
  }
  return true;
}

bool Catalogue::Query(const std::string& table, RecordTable& out) {
  return operator_ && ReadRecordTable(*operator_, table, out);
}

std::string Catalogue::LastError() {
  if (!operator_) return {};
  _ConnectionPtr connection = operator_->GetConnection(
      operator_->GetPath().c_str(), operator_->GetUser().c_str(), operator_->GetPassword().c_str());
  return connection ? connection->GetErrorDescription() : std::string();
}

bool Catalogue::Groups(std::vector<CategoryGroup>& out) {
  RecordTable meta;
  if (!Query(kCategoryTable, meta)) return false;
  out = BuildCategoryTree(meta);
  return true;
}

bool Catalogue::Table(const std::string& category, SizeTable& out) {
  RecordTable records;
  if (!Query(category, records)) return false;
  out = MakeSizeTable(records);
  return true;
}

std::optional<Provenance> Catalogue::ProvenanceOf(const std::string& category) {
  if (!provenanceRead_) {
    provenanceRead_ = true;
    // The provenance table is optional: without it there is no provenance.
    if (!Query(kProvenanceTable, provenance_)) provenance_ = {};
  }
  return FindProvenance(provenance_, category);
}

}  // namespace steelfolio::cli
