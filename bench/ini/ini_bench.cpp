// Loads and saves a generated 50 MB INI file with IniParser, inih (parse only) and GKeyFile, and
// prints the best processor time of a few runs of each and the ratios. Usage: ini_bench [megabytes] [runs]
#include <glib.h>
#include <ini.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "kvlib/ini.h"

namespace {

// Sections of 200 keys with values of mixed length, CR LF line ends, all lines well under
// inih's 200-byte line limit and every key a valid GKeyFile name.
size_t writeInput(const std::string& path, size_t megabytes) {
  std::ofstream out(path, std::ios::binary);
  std::string line;
  size_t total = 0, target = megabytes << 20;
  for (unsigned s = 0; total < target; ++s) {
    line = "[section_" + std::to_string(s) + "]\r\n";
    out << line;
    total += line.size();
    for (unsigned k = 0; k < 200; ++k) {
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

double best(int runs, const std::function<void()>& f) {
  double bestSecs = 1e30;
  for (int i = 0; i < runs; ++i) {
    double t0 = cpuSeconds();
    f();
    bestSecs = std::min(bestSecs, cpuSeconds() - t0);
  }
  return bestSecs;
}

int countEntry(void* user, const char*, const char*, const char*) {
  ++*static_cast<size_t*>(user);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string dir = "/tmp/ini_bench." + std::to_string(getpid());
  std::string in = dir + "/in.ini", out = dir + "/out.ini";
  std::system(("mkdir -p " + dir).c_str());
  size_t bytes = writeInput(in, mb);
  std::printf("input: %zu bytes, best of %d runs\n", bytes, runs);

  using KvLib::Ini::IniParser;
  size_t keys = 0;
  double kvLoad = best(runs, [&] {
    IniParser ini(false);
    ini.load(in.c_str());
    keys = 0;
    for (const auto& s : ini.getIni()) keys += s.second.size();
  });
  IniParser loaded(in.c_str(), false);
  double kvSave = best(runs, [&] {
    if (!loaded.saveAs(out.c_str())) std::puts("IniParser save failed");
  });

  size_t inihKeys = 0;
  double inihLoad = best(runs, [&] {
    inihKeys = 0;
    if (ini_parse(in.c_str(), countEntry, &inihKeys) != 0) std::puts("inih parse failed");
  });

  size_t gKeys = 0;
  double gLoad = best(runs, [&] {
    GKeyFile* kf = g_key_file_new();
    if (!g_key_file_load_from_file(kf, in.c_str(), G_KEY_FILE_NONE, nullptr)) std::puts("GKeyFile load failed");
    gsize groups = 0;
    gchar** names = g_key_file_get_groups(kf, &groups);
    gKeys = 0;
    for (gsize i = 0; i < groups; ++i) {
      gsize n = 0;
      g_strfreev(g_key_file_get_keys(kf, names[i], &n, nullptr));
      gKeys += n;
    }
    g_strfreev(names);
    g_key_file_free(kf);
  });
  GKeyFile* kf = g_key_file_new();
  g_key_file_load_from_file(kf, in.c_str(), G_KEY_FILE_NONE, nullptr);
  double gSave = best(runs, [&] {
    if (!g_key_file_save_to_file(kf, out.c_str(), nullptr)) std::puts("GKeyFile save failed");
  });
  g_key_file_free(kf);

  std::printf("keys read: IniParser %zu, inih %zu, GKeyFile %zu\n", keys, inihKeys, gKeys);
  std::printf("%-22s %11s %11s\n", "", "load cpu s", "save cpu s");
  std::printf("%-22s %11.3f %11.3f\n", "IniParser", kvLoad, kvSave);
  std::printf("%-22s %11.3f %11s\n", "inih (parse only)", inihLoad, "-");
  std::printf("%-22s %11.3f %11.3f\n", "GKeyFile", gLoad, gSave);
  std::printf("ratios (IniParser time / peer time): load vs inih %.2f, load vs GKeyFile %.2f, "
              "save vs GKeyFile %.2f\n",
              kvLoad / inihLoad, kvLoad / gLoad, kvSave / gSave);
  std::system(("rm -rf " + dir).c_str());
  return 0;
}
