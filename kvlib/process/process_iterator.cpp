// The process list from /proc and the module list of one process from its memory map.
#include <dirent.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvlib/process.h"
#include "kvplat/tasks.h"
#include "module_map.h"

namespace KvLib::Process {
namespace {

// The list sizes of the interface: 4096-byte buffers of 32-bit entries.
constexpr size_t kMaxEntries = 1024;

// Keeps only names made wholly of decimal digits with a nonzero value: "1234" is kept, while
// "self", "12a" (from_chars stops before 'a', so p != end) and a number too large for DWORD
// (result_out_of_range) are skipped. The ids are sorted before the cut, so with more than
// kMaxEntries processes the lowest ids are kept.
std::vector<DWORD> RunningProcesses() {
  std::vector<DWORD> pids;
  DIR* dir = opendir("/proc");
  if (!dir) return pids;
  while (dirent* e = readdir(dir)) {
    DWORD pid = 0;
    const char* end = e->d_name + std::strlen(e->d_name);
    auto [p, ec] = std::from_chars(e->d_name, end, pid);
    if (ec == std::errc() && p == end && pid != 0) pids.push_back(pid);
  }
  closedir(dir);
  std::sort(pids.begin(), pids.end());
  if (pids.size() > kMaxEntries) pids.resize(kMaxEntries);
  return pids;
}

}  // namespace

CProcessIterator::CProcessIterator() = default;

CProcessIterator::~CProcessIterator() { delete[] m_pids; }

// Each call takes a fresh snapshot and discards the last one. The list never holds 0, so Next's 0
// can only mean the end.
DWORD CProcessIterator::First() {
  delete[] m_pids;
  m_pids = nullptr;
  m_count = 0;
  m_current = 0;
  std::vector<DWORD> pids = RunningProcesses();
  m_pids = new DWORD[pids.size() + 1];
  std::copy(pids.begin(), pids.end(), m_pids);
  m_count = static_cast<DWORD>(pids.size());
  return Next();
}

// Returns 0 both before First has been called and once every id has been returned.
DWORD CProcessIterator::Next() {
  if (!m_pids || m_current >= m_count) return 0;
  return m_pids[m_current++];
}

CProcessModuleIterator::CProcessModuleIterator(DWORD pid) : m_pid(pid), m_process(kvplat::OpenProcess(pid)) {}

CProcessModuleIterator::~CProcessModuleIterator() {
  if (m_process) kvplat::CloseHandle(m_process);
  delete[] m_modules;
}

// Returns null when the process could not be opened or its map not read. Otherwise the modules are
// the load bases from the map, in address order, capped at kMaxEntries.
HINSTANCE CProcessModuleIterator::First() {
  delete[] m_modules;
  m_modules = nullptr;
  m_count = 0;
  m_current = 0;
  if (!m_process) return nullptr;
  std::ifstream in("/proc/" + std::to_string(m_pid) + "/maps");
  std::ostringstream text;
  // A file that failed to open, or an empty map, inserts no characters; that sets failbit on text,
  // so First returns null with m_count 0.
  if (!(text << in.rdbuf())) return nullptr;  // gone, or not ours to read
  std::vector<uintptr_t> bases = kvlib::process_internal::ModuleBasesFromMaps(text.str(), kMaxEntries);
  m_modules = new HINSTANCE[bases.size() + 1];
  for (size_t i = 0; i < bases.size(); ++i) m_modules[i] = reinterpret_cast<HINSTANCE>(bases[i]);
  m_count = static_cast<DWORD>(bases.size());
  return Next();
}

HINSTANCE CProcessModuleIterator::Next() {
  if (!m_modules || m_current >= m_count) return nullptr;
  return m_modules[m_current++];
}

}  // namespace KvLib::Process
