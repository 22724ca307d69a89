// MD5 throughput: EncryptMd5Byte on 256 MiB in memory against OpenSSL's EVP MD5, and
// EncryptMd5String on a 1 GiB file against md5sum (coreutils), in one run. Each figure is the best
// of a few rounds; the file is read once first so that every reader finds it in the page cache.
// Goals: at least 0.95x OpenSSL's throughput in memory, and faster than md5sum on the file. The
// figures are given by CPU time (the work) and by wall time (what a user waits on an idle machine).
#include <kvmfclib/md5.h>

#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// CPU seconds (user + system) of this process and of its waited-for children: on a shared, busy
// machine these measure the work itself, where the wall clock also counts the waiting for a core.
double CpuSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    total += u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

struct Timing {
  double cpu = 1e30;
  double wall = 1e30;
};

// The best of a few rounds, by CPU time and by wall time.
template <typename F>
Timing Best(int rounds, F&& run) {
  Timing best;
  for (int i = 0; i < rounds; ++i) {
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    best.wall =
        std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    best.cpu = std::min(best.cpu, CpuSeconds() - cpu);
  }
  return best;
}

void Report(const char* what, const char* ours, const char* peer, double bytes, Timing a, Timing b,
            bool same) {
  constexpr double kMiB = 1024.0 * 1024.0;
  std::printf(
      "%s\n  %-18s %8.1f MiB/s CPU  %8.1f MiB/s wall\n  %-18s %8.1f MiB/s CPU  %8.1f MiB/s wall\n"
      "  ratio (ours/peer)  %8.3fx CPU     %8.3fx wall%s\n",
      what, ours, bytes / kMiB / a.cpu, bytes / kMiB / a.wall, peer, bytes / kMiB / b.cpu,
      bytes / kMiB / b.wall, b.cpu / a.cpu, b.wall / a.wall, same ? "" : "   DIGESTS DIFFER");
}

std::string EvpMd5(const std::vector<unsigned char>& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  EVP_DigestUpdate(ctx, data.data(), data.size());
  EVP_DigestFinal_ex(ctx, digest, &size);
  EVP_MD_CTX_free(ctx);
  char text[33];
  for (unsigned i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return text;
}

std::string Md5sum(const std::string& path) {
  const std::string command = "md5sum '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  char digest[33] = {};
  if (pipe == nullptr || std::fscanf(pipe, "%32s", digest) != 1) std::fprintf(stderr, "md5sum failed\n");
  if (pipe != nullptr) pclose(pipe);
  return digest;
}

void Fill(std::vector<unsigned char>& data) {
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (auto& b : data) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    b = static_cast<unsigned char>(x);
  }
}

}  // namespace

int main() {
  constexpr size_t kMemory = 256u << 20;
  constexpr size_t kFile = 1u << 30;

  std::vector<unsigned char> data(kMemory);
  Fill(data);
  std::string ours, peer;
  const Timing tOurs = Best(5, [&] {
    ours = KvLib::Encrypt::Md5::EncryptMd5Byte(data.data(), static_cast<unsigned>(data.size())).str();
  });
  const Timing tEvp = Best(5, [&] { peer = EvpMd5(data); });
  Report("256 MiB in memory", "EncryptMd5Byte", "OpenSSL EVP MD5", kMemory, tOurs, tEvp, ours == peer);

  char path[] = "/tmp/md5_bench.XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  for (size_t done = 0; done < kFile; done += data.size())
    if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) return 1;
  close(fd);
  Md5sum(path);  // warm the page cache
  const Timing tFile = Best(3, [&] { ours = KvLib::Encrypt::Md5::EncryptMd5String(path).str(); });
  const Timing tMd5sum = Best(3, [&] { peer = Md5sum(path); });
  Report("1 GiB file, in the page cache", "EncryptMd5String", "md5sum", kFile, tFile, tMd5sum, ours == peer);
  unlink(path);
  return 0;
}
