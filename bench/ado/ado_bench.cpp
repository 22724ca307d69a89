// Reading a large table through the data-access layer against its peers over the same file: a
// plain libmdb loop, the mdb-export command and mdb-reader under Node. Every contender opens the
// file, reads the table and every field of every row, each in a fresh process, so that its peak
// memory can be set against the file's size. Prints the best times of a few runs, rows per
// second and the layer's throughput as a share of each peer's.
// Usage: ado_bench [rows] [runs]
#include <kvplat/ado.h>

#include <jet4_writer.h>
#include <mdbtools.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

using namespace kvplat::ado;

namespace {

constexpr const char* kTable = "bench";
constexpr int kColumns = 9;

std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Nine typed columns: text, long, double, currency, date, boolean, decimal, memo (mostly short,
// one in 50 on a long-value page, one in 1000 on a chain of pages) and a text that is mostly null.
std::vector<catalogue::Table> SampleTables(int rows) {
  catalogue::Table t;
  t.name = kTable;
  t.columns = {{"name", catalogue::ColumnType::text, 50},
               {"qty", catalogue::ColumnType::long_integer},
               {"weight", catalogue::ColumnType::double_float},
               {"price", catalogue::ColumnType::currency},
               {"made", catalogue::ColumnType::date_time},
               {"stocked", catalogue::ColumnType::boolean},
               {"gauge", catalogue::ColumnType::decimal, 255, 18, 4},
               {"notes", catalogue::ColumnType::memo},
               {"remark", catalogue::ColumnType::text, 100}};
  t.rows.reserve(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    std::vector<std::optional<std::string>> row;
    row.reserve(kColumns);
    row.emplace_back(r % 3 == 0 ? "扁钢 " + std::to_string(r) + " x " + std::to_string(r % 97)
                                : "Flat bar " + std::to_string(r) + " x " + std::to_string(r % 97));
    row.emplace_back(std::to_string(r * 7 - 100000));
    row.emplace_back(std::to_string(r * 0.785 / 3));
    row.emplace_back(std::to_string(r % 100000) + "." + std::to_string(1000 + r % 9000));
    row.emplace_back(std::to_string(2000 + r % 25) + "-" + Two(1 + r % 12) + "-" + Two(1 + r % 28) + " " +
                     Two(r % 24) + ":" + Two(r % 60) + ":" + Two(r * 7 % 60));
    row.emplace_back(r % 3 == 0 ? "1" : "0");
    row.emplace_back((r % 2 ? "-" : "") + std::to_string(r) + "." + std::to_string(1000 + r % 9000));
    std::string memo = "Row " + std::to_string(r) + ": cut to length, edges deburred.";
    if (r % 1000 == 7) {
      memo = std::string(5000, 'm');
    } else if (r % 50 == 3) {
      memo += std::string(300, 'n');
    }
    row.emplace_back(std::move(memo));
    if (r % 10 == 0) {
      row.emplace_back("checked " + std::to_string(r));
    } else {
      row.emplace_back(std::nullopt);
    }
    t.rows.push_back(std::move(row));
  }
  return {std::move(t)};
}

double Seconds(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// ---- the contenders that run in this program ("--child MODE FILE") -------------------------------

long ReadWithLayer(const std::string& path) {
  const std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";User ID=Admin;";
  _ConnectionPtr c;
  c.CreateInstance();
  c->Open(cs, "", "", 0);
  _RecordsetPtr rs;
  rs.CreateInstance();
  rs->Open(_variant_t("SELECT * FROM bench"), c, adOpenStatic, adLockOptimistic, adCmdText);
  FieldsPtr fields = rs->GetFields();
  const long n = fields->GetCount();
  long rows = 0, present = 0;
  for (; !rs->GetadoEOF(); rs->MoveNext(), ++rows) {
    for (long k = 0; k < n; ++k) {
      _variant_t v = fields->GetItem(k)->GetValue();
      present += v.vt != VT_NULL;
    }
  }
  rs->Close();
  c->Close();
  return present >= 0 ? rows : -1;
}

// bind false walks the rows without taking any value out: the least a libmdb reader does.
long ReadWithLibmdb(const std::string& path, bool bind) {
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!mdb) return -1;
  mdb_read_catalog(mdb, MDB_TABLE);
  MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<char*>(kTable), MDB_TABLE);
  if (!table) return -1;
  mdb_read_columns(table);
  mdb_rewind_table(table);
  std::vector<std::vector<char>> bound(table->num_cols, std::vector<char>(mdb->bind_size));
  std::vector<int> lengths(table->num_cols);
  for (unsigned k = 0; bind && k < table->num_cols; ++k)
    mdb_bind_column(table, static_cast<int>(k + 1), bound[k].data(), &lengths[k]);
  long rows = 0, present = 0;
  while (mdb_fetch_row(table)) {
    for (unsigned k = 0; k < table->num_cols; ++k) present += lengths[k] > 0;
    ++rows;
  }
  mdb_free_tabledef(table);
  mdb_close(mdb);
  return present >= 0 ? rows : -1;
}

int ChildMain(const std::string& mode, const std::string& path) {
  const double w0 = Seconds(CLOCK_MONOTONIC), c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  long rows = 0;
  try {
    if (mode == "layer") rows = ReadWithLayer(path);
    if (mode == "libmdb") rows = ReadWithLibmdb(path, true);
    if (mode == "libmdb-rows") rows = ReadWithLibmdb(path, false);
  } catch (const _com_error& e) {
    std::fprintf(stderr, "layer error 0x%08X\n", static_cast<unsigned>(e.Error()));
    return 1;
  }
  std::printf("%ld %.6f %.6f\n", rows, Seconds(CLOCK_MONOTONIC) - w0, Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0);
  return 0;
}

int WriteMain(int rows, const std::string& path) {
  std::string error;
  if (catalogue::WriteJet4Database(path, SampleTables(rows), "", error)) return 0;
  std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
  return 1;
}

// ---- running the contenders -------------------------------------------------------------------------

struct Run {
  bool ok = false;
  long rows = 0;
  double wall = 0, cpu = 0;  // seconds
  long peakKiB = 0;
};

// Runs argv in a child process. With timed, the child prints "rows wall cpu" for its own read;
// otherwise (a command) its output is dropped and its whole life is timed.
Run Spawn(const std::vector<std::string>& args, bool timed, long expectRows) {
  Run run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (timed) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const double w0 = Seconds(CLOCK_MONOTONIC);
  pid_t pid;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return run;
  }
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.peakKiB = usage.ru_maxrss;
  if (timed) {
    run.ok = std::sscanf(out.c_str(), "%ld %lf %lf", &run.rows, &run.wall, &run.cpu) == 3;
  } else {
    run.ok = true;
    run.rows = expectRows;
    run.wall = Seconds(CLOCK_MONOTONIC) - w0;
    run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  run.ok = run.ok && (expectRows == 0 || run.rows == expectRows);
  return run;
}

// Best times and highest peak of a few runs; the baseline's peak (the same process reading
// nothing) is taken off, so that what is left is the memory the read needs.
Run Best(int runs, const std::vector<std::string>& args, bool timed, long rows,
         const std::vector<std::string>& baseline) {
  Run best;
  best.wall = best.cpu = 1e30;
  for (int i = 0; i < runs; ++i) {
    const Run r = Spawn(args, timed, rows);
    if (!r.ok) return Run{};
    best.ok = true;
    best.rows = r.rows;
    best.wall = std::min(best.wall, r.wall);
    best.cpu = std::min(best.cpu, r.cpu);
    best.peakKiB = std::max(best.peakKiB, r.peakKiB);
  }
  if (!baseline.empty()) {
    const Run base = Spawn(baseline, timed, 0);
    if (base.ok) best.peakKiB -= base.peakKiB;
  }
  return best;
}

std::string SelfPath() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  self[n > 0 ? n : 0] = '\0';
  return self;
}

// mdb-reader is the one the tests install with npm into the build tree; it is installed there
// the same way when the tests have not run yet.
bool MdbReaderInstalled() {
  const std::string dir = KV_MDB_READER_DIR;
  if (std::filesystem::exists(dir + "/node_modules/mdb-reader/package.json")) return true;
  std::filesystem::create_directories(dir);
  const std::string cmd = std::string("'") + KV_CMAKE_COMMAND + "' -DSRC='" + KV_MDB_READER_SRC +
                          "' -DDST='" + dir + "' -P '" + KV_NPM_CI_SCRIPT + "' >&2";
  return std::system(cmd.c_str()) == 0 &&
         std::filesystem::exists(dir + "/node_modules/mdb-reader/package.json");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") return ChildMain(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--write") return WriteMain(std::atoi(argv[2]), argv[3]);
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  const auto dir = std::filesystem::temp_directory_path() / ("kv_ado_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bench.mdb").string();
  const std::string self = SelfPath();
  // Written by a child process: a process's peak memory carries over into the programs it starts,
  // so this one stays small.
  if (!Spawn({self, "--write", std::to_string(rows), path}, false, 0).ok) {
    std::filesystem::remove_all(dir);
    return 1;
  }
  const double fileMiB = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  std::printf("%d rows of %d typed columns, file %.1f MiB; best of %d runs, each in a fresh process\n\n",
              rows, kColumns, fileMiB, runs);
  std::printf("  %-40s %9s %9s %12s %10s %10s\n", "", "CPU s", "real s", "rows/CPU s", "peak MiB",
              "peak/file");

  struct Contender {
    const char* name;
    const char* goal;
    Run run;
  };
  std::vector<Contender> all;
  auto measure = [&](const char* name, const char* goal, const std::vector<std::string>& args, bool timed,
                     const std::vector<std::string>& baseline) {
    all.push_back({name, goal, Best(runs, args, timed, rows, baseline)});
    const Run& r = all.back().run;
    if (!r.ok) {
      std::printf("  %-40s failed\n", name);
      return;
    }
    const double peak = static_cast<double>(r.peakKiB) / 1024;
    std::printf("  %-40s %9.3f %9.3f %12.0f %10.1f %9.2fx\n", name, r.cpu, r.wall, rows / r.cpu, peak,
                peak / fileMiB);
  };
  measure("data-access layer", "", {self, "--child", "layer", path}, true, {self, "--child", "none", path});
  measure("plain libmdb loop", "goal at least 0.95x", {self, "--child", "libmdb", path}, true,
          {self, "--child", "none", path});
  measure("libmdb walking rows, no values (floor)", "", {self, "--child", "libmdb-rows", path}, true,
          {self, "--child", "none", path});
  measure("mdb-export (whole process)", "", {"mdb-export", path, kTable}, false, {});
  if (MdbReaderInstalled()) {
    measure("mdb-reader under Node", "goal at least 5x",
            {"node", KV_MDB_READER_SCRIPT, KV_MDB_READER_DIR, path, kTable}, true,
            {"node", KV_MDB_READER_SCRIPT, KV_MDB_READER_DIR, "none"});
  } else {
    std::printf("  %-40s not installed (npm ci failed)\n", "mdb-reader under Node");
  }

  std::printf("\nlayer's rows per second (CPU time) as a share of each peer's:\n");
  const Run& layer = all[0].run;
  for (size_t k = 1; k < all.size(); ++k) {
    if (!layer.ok || !all[k].run.ok) continue;
    std::printf("  layer / %-40s %6.2fx CPU, %6.2fx real   %s\n", all[k].name, all[k].run.cpu / layer.cpu,
                all[k].run.wall / layer.wall, all[k].goal);
  }
  std::printf("peak memory of the layer: %.2fx the file's size (memory the read adds to the process)\n",
              static_cast<double>(layer.peakKiB) / 1024 / fileMiB);
  std::filesystem::remove_all(dir);
  return 0;
}
