// Small helpers shared by the tests: a temporary folder, a scoped environment variable, byte files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the object goes.
// Read-only leftovers are made writable first so that they go too.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "kvtest");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, without a trailing '/'.
  const std::string& path() const { return path_; }
  // path() + "/" + rel.
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }
  // Writes `content` to rel (creating the folders on the way) and returns its full path.
  std::string Write(const std::string& rel, const std::string& content = "x") const;

 private:
  std::string path_;
};

// Sets (or, with a null value, unsets) an environment variable for the life of the object and
// restores what was there before.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// Whole-file reads and writes; failures throw std::runtime_error naming the file.
std::string ReadFile(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The names in a folder (without "." and ".."), sorted; throws std::runtime_error naming the folder
// when it cannot be read. Tests use it to check that nothing was left beside a file.
std::vector<std::string> ListDir(const std::string& folder);

}  // namespace kvtest
