// Lists and sizes a generated tree of 200,000 files in 20,000 folders with CHwDir (recursive, sizes
// summed), `find -printf '%s\n'`, a plain C walker (readdir + fstatat, collecting the paths) and,
// when installed, fd (Debian's fdfind, with its threads and with one). Warm cache: every contender
// runs once untimed, then the best of a few runs counts. Prints wall and processor times (the
// children's for the programs) and the ratios of CHwDir to each peer.
// Usage: walker_bench [tree-folder] [runs]. The tree is made once and kept (default: beside this
// program, walker_tree/); sizes are set without writing, so it takes inodes, not space.
#include <kvmfclib/file.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kTop = 100, kSub = 199, kFilesPerFolder = 10;  // 100 + 100 * 199 = 20,000 folders

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double Cpu(const rusage& r) {
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

void MakeFiles(const std::string& dir, unsigned& seed) {
  mkdir(dir.c_str(), 0755);
  for (int f = 0; f < kFilesPerFolder; ++f) {
    std::string name = dir + "/file_" + std::to_string(f) + ".dat";
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) continue;
    seed = seed * 1103515245u + 12345u;
    if (ftruncate(fd, (seed >> 8) % 65536) != 0) perror("ftruncate");
    close(fd);
  }
}

void MakeTree(const std::string& root) {
  std::string done = root + ".done";
  if (access(done.c_str(), F_OK) == 0) return;
  std::printf("making the tree in %s (once) ...\n", root.c_str());
  std::fflush(stdout);
  mkdir(root.c_str(), 0755);
  unsigned seed = 1;
  for (int t = 0; t < kTop; ++t) {
    std::string top = root + "/top_" + std::to_string(t);
    MakeFiles(top, seed);
    for (int s = 0; s < kSub; ++s) MakeFiles(top + "/sub_" + std::to_string(s), seed);
  }
  if (FILE* f = std::fopen(done.c_str(), "w")) std::fclose(f);
}

// The plain C walker: depth first through openat, every non-folder entry sized with fstatat and its
// path kept.
struct CWalk {
  std::vector<char*> paths;
  unsigned long long bytes = 0;
  void Walk(int dirFd, const std::string& path) {
    DIR* d = fdopendir(dirFd);
    if (!d) {
      close(dirFd);
      return;
    }
    while (struct dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      if (e->d_type == DT_DIR) {
        int sub = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) Walk(sub, path + "/" + e->d_name);
      } else {
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        bytes += static_cast<unsigned long long>(st.st_size);
        size_t n = path.size() + 1 + std::strlen(e->d_name) + 1;
        char* p = static_cast<char*>(std::malloc(n));
        std::snprintf(p, n, "%s/%s", path.c_str(), e->d_name);
        paths.push_back(p);
      }
    }
    closedir(d);
  }
  ~CWalk() {
    for (char* p : paths) std::free(p);
  }
};

struct Timing {
  double wall = 1e30, cpu = 1e30;
};

// Best wall and processor time of runs runs after one untimed run.
Timing Best(int runs, const std::function<double()>& once) {
  Timing t;
  once();
  for (int i = 0; i < runs; ++i) {
    rusage r0, r1;
    getrusage(RUSAGE_SELF, &r0);
    double w0 = Now();
    double childCpu = once();
    double wall = Now() - w0;
    getrusage(RUSAGE_SELF, &r1);
    t.wall = std::min(t.wall, wall);
    t.cpu = std::min(t.cpu, Cpu(r1) - Cpu(r0) + childCpu);
  }
  return t;
}

// Runs a program with its output to /dev/null; returns its processor time.
double RunQuiet(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&fa);
    return 0;
  }
  posix_spawn_file_actions_destroy(&fa);
  int status;
  rusage r;
  wait4(pid, &status, 0, &r);
  return Cpu(r);
}

bool Installed(const char* program) {
  std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  if (argc > 1) {
    root = argv[1];
  } else {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    root = std::string(self).substr(0, std::string(self).rfind('/') + 1) + "walker_tree";
  }
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (root.empty() || root == "/") {
    std::fprintf(stderr, "walker_bench: name a folder for the tree\n");
    return 2;
  }
  MakeTree(root);

  size_t ours = 0, plain = 0;
  unsigned long long ourBytes = 0, plainBytes = 0;
  Timing hw = Best(runs, [&] {
    KvLib::File::CHwDir w(root.c_str(), 1, 0);
    ours = static_cast<size_t>(w.m_pFileArray->GetSize());
    ourBytes = w.GetAmountBytes();
    return 0.0;
  });
  Timing c = Best(runs, [&] {
    CWalk walk;
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    walk.Walk(fd, root);
    plain = walk.paths.size();
    plainBytes = walk.bytes;
    return 0.0;
  });
  Timing find = Best(runs, [&] { return RunQuiet({"find", root, "-printf", "%s\\n"}); });

  std::printf("tree: %s, %zu files, %llu bytes (C walker: %zu files, %llu bytes)\n", root.c_str(), ours,
              ourBytes, plain, plainBytes);
  std::printf("%-22s %10s %10s %12s %12s\n", "contender", "wall s", "cpu s", "CHwDir/wall", "CHwDir/cpu");
  auto row = [&](const char* name, const Timing& t) {
    std::printf("%-22s %10.3f %10.3f %11.2fx %11.2fx\n", name, t.wall, t.cpu, hw.wall / t.wall,
                hw.cpu / t.cpu);
  };
  row("CHwDir", hw);
  row("find -printf %s", find);
  row("C readdir+fstatat", c);
  if (Installed("fdfind")) {
    row("fdfind (threads)", Best(runs, [&] { return RunQuiet({"fdfind", "-uu", "-t", "f", ".", root}); }));
    row("fdfind -j1", Best(runs, [&] { return RunQuiet({"fdfind", "-uu", "-j1", "-t", "f", ".", root}); }));
  } else {
    std::printf("fdfind: not installed\n");
  }
  std::printf("goal: CHwDir at most 0.80x find and 1.10x the C walker\n");
  return ours == plain && ourBytes == plainBytes ? 0 : 1;
}
