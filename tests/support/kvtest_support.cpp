/*
 * Creates and removes temporary folders, swaps an environment variable for a scope, and reads or
 * writes whole files. TempDir gets a unique name from mkdtemp. Its destructor routes every error
 * into an error_code, so cleanup never throws.
 */
#include "kvtest_support.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace kvtest {

TempDir::TempDir(const std::string& prefix) {
  // mkdtemp replaces the six X's in place within tmpl's buffer, giving a name like
  // /tmp/kvtest-ab12Cd.
  std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + tmpl);
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The first error ends the walk. Symlinks are skipped so that permissions are never changed on
  // targets outside the folder.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Adding owner rwx lets remove_all empty subfolders that a test made read-only.
    if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& rel, const std::string& content) const {
  std::string p = *this / rel;
  fs::create_directories(fs::path(p).parent_path());
  WriteFile(p, content);
  return p;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // The old value is copied because setenv may invalidate the pointer getenv returned.
  if (const char* old = getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  // Reads in binary mode through to end of file, so NUL bytes and CRLF pairs are kept as they are.
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::string s = ReadFile(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  // Both a failed open and a short write throw.
  if (!f || !f.write(content.data(), static_cast<std::streamsize>(content.size())))
    throw std::runtime_error("cannot write " + path);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> ListDir(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  // An error from opening or from any increment ends the loop and lands here.
  if (ec) throw std::runtime_error("cannot list " + folder + ": " + ec.message());
  // Sorted so that tests can compare listings regardless of directory order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kvtest
