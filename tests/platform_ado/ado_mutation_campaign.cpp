// ado_mutation_campaign: damaged copies of database files through the data-access layer.
//
//   ado_mutation_campaign [--mutations N] [--cuts N] [--seed S] [--seconds T] [--keep DIR] FILE...
//
// For each FILE: the file itself, copies cut at every page boundary and at N random places
// (--cuts, default 40), and N copies (--mutations, default 500) with 1 to 16 bytes changed at
// random (a quarter of them inside the first page, where the header and its mask live). Each
// input is opened and read whole (every field of every record of every table, with the
// passwords "", "password" and the catalogue's) in a child process that has T seconds
// (default 10). Outcomes counted per file:
//   read      the file opened and every table read
//   partly    the file opened, some table was refused as damaged (E_FAIL)
//   refused   the file did not open (E_FAIL or a wrong password)
//   crashed   the child died of a signal or exited abnormally (a sanitizer report included)
//   hung      the child ran out of time
//   noisy     the child wrote to stdout or stderr (libmdb's messages must stay inside the layer)
// Inputs with one of the last three outcomes are written to DIR (default: the current folder).
// The exit status is 1 when there was any.
#include <kvplat/ado.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace kvplat::ado;

namespace {

enum Outcome { kRead, kPartly, kRefused, kCrashed, kHung, kNoisy, kOutcomes };
const char* const kNames[kOutcomes] = {"read", "partly", "refused", "crashed", "hung", "noisy"};

// Exit codes of the child.
constexpr int kExitRead = 10, kExitPartly = 11, kExitRefused = 12;

// Runs in the child: opens the database in file fd and reads everything.
int ReadAll(int fd) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  for (const char* password : {"", "password", "7C2841~B9350f!628d%4"}) {
    _ConnectionPtr c;
    c.CreateInstance();
    try {
      c->Open("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + path +
              ";Jet OLEDB:Database Password=" + password + ";");
    } catch (const _com_error& e) {
      if (e.Error() == DB_SEC_E_AUTH_FAILED) continue;
      return kExitRefused;
    }
    bool whole = true;
    for (const std::wstring& table : c->GetTableNames()) {
      _RecordsetPtr rs;
      rs.CreateInstance();
      try {
        rs->Open(_variant_t(L"SELECT * FROM [" + table + L"]"), c, adOpenStatic, adLockReadOnly, adCmdText);
      } catch (const _com_error&) {
        whole = false;
        continue;
      }
      FieldsPtr fields = rs->GetFields();
      for (; !rs->GetadoEOF(); rs->MoveNext()) {
        for (long k = 0; k < fields->GetCount(); ++k) {
          FieldPtr f = fields->GetItem(k);
          _variant_t v = f->GetValue();
          (void)f->GetActualSize();
          (void)f->GetPrecision();
        }
      }
    }
    c->Close();
    return whole ? kExitRead : kExitPartly;
  }
  return kExitRefused;
}

Outcome Run(const std::vector<uint8_t>& bytes, unsigned seconds) {
  const int data = memfd_create("campaign-input", 0);
  const int console = memfd_create("campaign-console", 0);
  if (data < 0 || console < 0 ||
      write(data, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::perror("memfd");
    std::exit(2);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(console, 1);
    dup2(console, 2);
    alarm(seconds);
    const int code = ReadAll(data);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  struct stat st {};
  fstat(console, &st);
  close(data);
  close(console);
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? kHung : kCrashed;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != kExitRead && code != kExitPartly && code != kExitRefused) return kCrashed;
  if (st.st_size > 0) return kNoisy;
  return code == kExitRead ? kRead : code == kExitPartly ? kPartly : kRefused;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned mutations = 500, cuts = 40, seconds = 10;
  unsigned long seed = 1;
  std::string keep = ".";
  std::vector<std::string> files;
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    const bool hasValue = k + 1 < argc;
    if (a == "--mutations" && hasValue)
      mutations = static_cast<unsigned>(std::stoul(argv[++k]));
    else if (a == "--cuts" && hasValue)
      cuts = static_cast<unsigned>(std::stoul(argv[++k]));
    else if (a == "--seed" && hasValue)
      seed = std::stoul(argv[++k]);
    else if (a == "--seconds" && hasValue)
      seconds = static_cast<unsigned>(std::stoul(argv[++k]));
    else if (a == "--keep" && hasValue)
      keep = argv[++k];
    else
      files.push_back(a);
  }
  if (files.empty()) {
    std::fprintf(stderr,
                 "usage: ado_mutation_campaign [--mutations N] [--cuts N] [--seed S] [--seconds T] [--keep "
                 "DIR] FILE...\n");
    return 2;
  }
  std::mt19937_64 rng(seed);
  unsigned total[kOutcomes] = {};
  unsigned bad = 0;
  std::printf("%-28s %7s", "file", "inputs");
  for (const char* n : kNames) std::printf(" %8s", n);
  std::printf("\n");
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> original((std::istreambuf_iterator<char>(in)), {});
    if (original.empty()) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 2;
    }
    unsigned counts[kOutcomes] = {};
    unsigned inputs = 0;
    const auto test = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
      const Outcome o = Run(bytes, seconds);
      ++counts[o];
      ++inputs;
      if (o >= kCrashed) {
        ++bad;
        const std::string out = keep + "/" + BaseName(file) + "." + what;
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::fprintf(stderr, "%s: %s (kept as %s)\n", kNames[o], what.c_str(), out.c_str());
      }
    };
    test(original, "whole");
    // Cuts: at every page boundary (4096 and 2048 both divide the sizes) and at random places.
    for (size_t at = 0; at < original.size(); at += 2048)
      test(std::vector<uint8_t>(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(at)),
           "cut-" + std::to_string(at));
    for (unsigned k = 0; k < cuts; ++k) {
      const size_t at = rng() % original.size();
      test(std::vector<uint8_t>(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(at)),
           "cut-" + std::to_string(at));
    }
    // Random byte changes.
    for (unsigned k = 0; k < mutations; ++k) {
      std::vector<uint8_t> bytes = original;
      const unsigned n = 1 + static_cast<unsigned>(rng() % 16);
      const bool header = k % 4 == 0;
      for (unsigned m = 0; m < n; ++m) {
        const size_t at = header ? rng() % std::min<size_t>(4096, bytes.size()) : rng() % bytes.size();
        bytes[at] = static_cast<uint8_t>(rng() % 5 == 0 ? (m % 2 ? 0x00 : 0xFF) : rng());
      }
      test(bytes, "mutation-" + std::to_string(k));
    }
    std::printf("%-28s %7u", BaseName(file).c_str(), inputs);
    for (int o = 0; o < kOutcomes; ++o) {
      std::printf(" %8u", counts[o]);
      total[o] += counts[o];
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  unsigned all = 0;
  for (unsigned c : total) all += c;
  std::printf("%-28s %7u", "total", all);
  for (unsigned c : total) std::printf(" %8u", c);
  std::printf("\n");
  return bad ? 1 : 0;
}
