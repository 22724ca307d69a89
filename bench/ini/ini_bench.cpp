// Loads and saves generated 50 MB INI files with IniParser, inih (parse only) and GKeyFile, and
// prints the best processor time of a few runs of each, the ratios, and the peak memory of the
// loaded document. Two inputs: sections of 200 keys, and many small sections of 3 keys.
// Load times cover reading and building the document; freeing it is timed on its own.
// Loads are timed twice: each in a fresh process of this program (what a program pays when it
// reads its file at start-up, page faults of its new memory included), and one after another
// in this process with the last document freed in between (the allocator then hands back the
// freed memory, and a large request may first make it merge all of it).
// Usage: ini_bench [megabytes] [runs]; peak memory is measured in fresh processes too.
#include <glib.h>
#include <ini.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "kvlib/ini.h"

namespace {

// Sections of keysPerSection keys with values of mixed length, CR LF line ends, all lines well
// under inih's 200-byte line limit and every key a valid GKeyFile name.
size_t writeInput(const std::string& path, size_t megabytes, unsigned keysPerSection) {
  std::ofstream out(path, std::ios::binary);
  std::string line;
  size_t total = 0, target = megabytes << 20;
  for (unsigned s = 0; total < target; ++s) {
    line = "[section_" + std::to_string(s) + "]\r\n";
    out << line;
    total += line.size();
    for (unsigned k = 0; k < keysPerSection; ++k) {
      line = "key_" + std::to_string(k) + "=value " + std::to_string(s * 7919u + k) + " " +
             std::string(10 + (k * 13) % 40, static_cast<char>('a' + k % 26)) + "\r\n";
      out << line;
      total += line.size();
    }
  }
  return total;
}

// Processor time of this process: the machine may be shared, and wall time would then measure
// the other users as much as the code.
double cpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Best time of `runs` runs of measured(); prepare() and cleanup() run around each, untimed.
double best(
    int runs, const std::function<void()>& measured, const std::function<void()>& prepare = [] {},
    const std::function<void()>& cleanup = [] {}) {
  double bestSecs = 1e30;
  for (int i = 0; i < runs; ++i) {
    prepare();
    double t0 = cpuSeconds();
    measured();
    bestSecs = std::min(bestSecs, cpuSeconds() - t0);
    cleanup();
  }
  return bestSecs;
}

int countEntry(void* user, const char*, const char*, const char*) {
  ++*static_cast<size_t*>(user);
  return 1;
}

size_t gKeyCount(GKeyFile* kf) {
  gsize groups = 0, keys = 0;
  gchar** names = g_key_file_get_groups(kf, &groups);
  for (gsize i = 0; i < groups; ++i) {
    gsize n = 0;
    g_strfreev(g_key_file_get_keys(kf, names[i], &n, nullptr));
    keys += n;
  }
  g_strfreev(names);
  return keys;
}

// The command that runs this program again as "--MODE HOW FILE".
std::string selfCommand(const char* mode, const char* how, const std::string& file) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  self[n > 0 ? n : 0] = '\0';
  return "'" + std::string(self) + "' --" + mode + " " + how + " '" + file + "'";
}

// Peak resident memory (MiB) of a fresh process of this program that loads the file one way
// ("--peak kv FILE" or "--peak gkeyfile FILE"), less that of one that loads nothing.
double peakMiB(const char* how, const std::string& file) {
  auto peakKiB = [&](const char* mode) {
    FILE* p = popen(selfCommand("peak", mode, file).c_str(), "r");
    long kib = 0;
    if (!p || std::fscanf(p, "%ld", &kib) != 1) kib = 0;
    if (p) pclose(p);
    return kib;
  };
  return static_cast<double>(peakKiB(how) - peakKiB("none")) / 1024.0;
}

int peakMode(const std::string& how, const char* file) {
  if (how == "kv") {
    KvLib::Ini::IniParser doc(file, false);
  } else if (how == "gkeyfile") {
    GKeyFile* k = g_key_file_new();
    g_key_file_load_from_file(k, file, G_KEY_FILE_NONE, nullptr);
  }
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}

// "--load kv|inih|gkeyfile FILE": prints the processor time of one load in this fresh process.
int loadMode(const std::string& how, const char* file) {
  size_t keys = 0;
  double secs = cpuSeconds();
  if (how == "kv") {
    KvLib::Ini::IniParser doc(false);
    doc.load(file);
    secs = cpuSeconds() - secs;
    for (const auto& s : doc.getIni()) keys += s.second.size();
  } else if (how == "inih") {
    ini_parse(file, countEntry, &keys);
    secs = cpuSeconds() - secs;
  } else {
    GKeyFile* k = g_key_file_new();
    g_key_file_load_from_file(k, file, G_KEY_FILE_NONE, nullptr);
    secs = cpuSeconds() - secs;
    keys = gKeyCount(k);
  }
  std::printf("%.6f %zu\n", secs, keys);
  return 0;
}

// Best load time of `runs` fresh processes of this program.
double freshLoad(int runs, const char* how, const std::string& file) {
  std::string cmd = selfCommand("load", how, file);
  double bestSecs = 1e30;
  for (int i = 0; i < runs; ++i) {
    FILE* p = popen(cmd.c_str(), "r");
    double secs = 1e30;
    if (!p || std::fscanf(p, "%lf", &secs) != 1) std::printf("%s load in a fresh process failed\n", how);
    if (p) pclose(p);
    bestSecs = std::min(bestSecs, secs);
  }
  return bestSecs;
}

void run(const char* title, const std::string& in, const std::string& out, int runs) {
  using KvLib::Ini::IniParser;
  std::printf("\n%s\n", title);

  std::unique_ptr<IniParser> ini;
  double kvLoad = best(
      runs, [&] { ini->load(in.c_str()); }, [&] { ini = std::make_unique<IniParser>(false); },
      [&] { ini.reset(); });
  double kvFree = best(
      runs, [&] { ini.reset(); },
      [&] {
        ini = std::make_unique<IniParser>(false);
        ini->load(in.c_str());
      });
  IniParser loaded(in.c_str(), false);
  size_t keys = 0;
  for (const auto& s : loaded.getIni()) keys += s.second.size();
  double kvSave = best(runs, [&] {
    if (!loaded.saveAs(out.c_str())) std::puts("IniParser save failed");
  });

  size_t inihKeys = 0;
  double inihLoad = best(runs, [&] {
    inihKeys = 0;
    if (ini_parse(in.c_str(), countEntry, &inihKeys) != 0) std::puts("inih parse failed");
  });

  GKeyFile* kf = nullptr;
  double gLoad = best(
      runs,
      [&] {
        if (!g_key_file_load_from_file(kf, in.c_str(), G_KEY_FILE_NONE, nullptr))
          std::puts("GKeyFile load failed");
      },
      [&] { kf = g_key_file_new(); }, [&] { g_key_file_free(kf); });
  double gFree = best(
      runs, [&] { g_key_file_free(kf); },
      [&] {
        kf = g_key_file_new();
        g_key_file_load_from_file(kf, in.c_str(), G_KEY_FILE_NONE, nullptr);
      });
  kf = g_key_file_new();
  g_key_file_load_from_file(kf, in.c_str(), G_KEY_FILE_NONE, nullptr);
  size_t gKeys = gKeyCount(kf);
  double gSave = best(runs, [&] {
    if (!g_key_file_save_to_file(kf, out.c_str(), nullptr)) std::puts("GKeyFile save failed");
  });
  g_key_file_free(kf);

  double kvMem = peakMiB("kv", in);
  double gMem = peakMiB("gkeyfile", in);
  double kvFresh = freshLoad(runs, "kv", in);
  double inihFresh = freshLoad(runs, "inih", in);
  double gFresh = freshLoad(runs, "gkeyfile", in);

  std::printf("keys read: IniParser %zu, inih %zu, GKeyFile %zu\n", keys, inihKeys, gKeys);
  std::printf("%-20s %11s %11s %11s %11s %10s\n", "", "load cpu s", "again cpu s", "free cpu s", "save cpu s",
              "peak MiB");
  std::printf("%-20s %11.3f %11.3f %11.3f %11.3f %10.0f\n", "IniParser", kvFresh, kvLoad, kvFree, kvSave,
              kvMem);
  std::printf("%-20s %11.3f %11.3f %11s %11s %10s\n", "inih (parse only)", inihFresh, inihLoad, "-", "-",
              "-");
  std::printf("%-20s %11.3f %11.3f %11.3f %11.3f %10.0f\n", "GKeyFile", gFresh, gLoad, gFree, gSave, gMem);
  std::printf(
      "ratios (IniParser / peer): load vs inih %.2f, load vs GKeyFile %.2f, "
      "save vs GKeyFile %.2f, peak memory vs GKeyFile %.2f\n",
      kvFresh / inihFresh, kvFresh / gFresh, kvSave / gSave, kvMem / gMem);
  std::printf("  loaded again in one process: load vs inih %.2f, load vs GKeyFile %.2f\n", kvLoad / inihLoad,
              kvLoad / gLoad);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--peak") return peakMode(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--load") return loadMode(argv[2], argv[3]);
  size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string dir = "/tmp/ini_bench." + std::to_string(getpid());
  std::string big = dir + "/sections200.ini", small = dir + "/sections3.ini", out = dir + "/out.ini";
  std::system(("mkdir -p " + dir).c_str());
  size_t bigBytes = writeInput(big, mb, 200);
  size_t smallBytes = writeInput(small, mb, 3);
  std::printf("best processor time of %d runs\n", runs);
  run(("sections of 200 keys, " + std::to_string(bigBytes) + " bytes").c_str(), big, out, runs);
  run(("sections of 3 keys, " + std::to_string(smallBytes) + " bytes").c_str(), small, out, runs);
  std::system(("rm -rf " + dir).c_str());
  return 0;
}
