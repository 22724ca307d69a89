// Time to write the catalogue database against the time mdb-export (mdbtools) needs to read every
// table of it back. Uses the bundled catalogue when the generator is built, otherwise a synthetic
// one of similar size (60 tables, about 18 000 rows). Prints the ratio at the end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "catalogue_sources.h"
#include "jet4_writer.h"

using catalogue::ColumnType;
using catalogue::Table;

namespace {

constexpr char kPassword[] = "7C2841~B9350f!628d%4";

// Builds sixty tables: one index table listing the other fifty-nine. Each of those has an id
// column, 8 + t % 25 text columns and 60 + (t * 97) % 560 rows. Table 1, for instance, gets 9 text
// columns and 157 rows.
std::vector<Table> Synthetic() {
  std::vector<Table> tables;
  Table meta{"元信息",
             {{"ID", ColumnType::long_integer}, {"parent", ColumnType::text}, {"name", ColumnType::text}},
             {}};
  for (int t = 0; t < 59; ++t) {
    Table cat{"类别" + std::to_string(t), {{"ID", ColumnType::long_integer}}, {}};
    const int cols = 8 + t % 25;
    for (int c = 1; c <= cols; ++c) cat.columns.push_back({std::to_string(c), ColumnType::text, 255});
    const int rows = 60 + (t * 97) % 560;
    for (int r = 0; r < rows; ++r) {
      std::vector<std::optional<std::string>> row{std::to_string(r + 1)};
      // The first row's second cell holds a heading-like text; every other row holds a size made
      // from the row number.
      row.push_back(r == 0 ? "边宽(mm)\\厚度(mm)" : std::to_string(10 + r) + "×" + std::to_string(r % 9 + 2));
      for (int c = 2; c <= cols; ++c) {
        // Every cell where row plus column is a multiple of six is null, which spreads nulls over
        // all value columns.
        if ((r + c) % 6 == 0) {
          row.push_back(std::nullopt);
        } else {
          row.push_back(std::to_string((r + 1) * c / 7) + "." + std::to_string((r * 31 + c) % 1000));
        }
      }
      cat.rows.push_back(std::move(row));
    }
    // Each category gets one index row: its id, a parent value that differs for every tenth table,
    // and its name.
    meta.rows.push_back({std::to_string(t + 1), t % 10 == 0 ? "0" : "型", cat.name});
    tables.push_back(std::move(cat));
  }
  // The index table is filled alongside the categories and moved to the front only at the end, so
  // it is the first table.
  tables.insert(tables.begin(), std::move(meta));
  return tables;
}

const std::vector<Table>& Catalogue() {
  // Loaded once per process and shared by both benchmarks. If the bundled data cannot be loaded,
  // the error is printed and the synthetic set is used instead.
  static const std::vector<Table> tables = [] {
    std::vector<Table> loaded;
    std::string error;
    if (catalogue::LoadCatalogue(std::string(KV_SOURCE_DIR) + "/catalogue/data", loaded, error))
      return loaded;
    std::fprintf(stderr, "catalogue not loaded (%s), using a synthetic one\n", error.c_str());
    return Synthetic();
  }();
  return tables;
}

std::string Path() {
  // The path is fixed for the process by its id, so both benchmarks and the cleanup in main use
  // the same file.
  static const std::string path = "/tmp/catalogue_writer_bench." + std::to_string(getpid()) + ".mdb";
  return path;
}

double g_writeSeconds = 0;
double g_exportSeconds = 0;

void BM_WriteCatalogue(benchmark::State& state) {
  const auto& tables = Catalogue();
  size_t rows = 0;
  // The row total is counted outside the timed loop and reported, with the table count, as
  // counters.
  for (const auto& t : tables) rows += t.rows.size();
  std::string error;
  for (auto _ : state) {
    if (!catalogue::WriteJet4Database(Path(), tables, kPassword, error)) state.SkipWithError(error.c_str());
  }
  state.counters["tables"] = static_cast<double>(tables.size());
  state.counters["rows"] = static_cast<double>(rows);
}

// mdb-export of every table to /dev/null, one process per table as a script would run it.
void BM_MdbExportAll(benchmark::State& state) {
  const auto& tables = Catalogue();
  std::string error;
  // The file is written once before the timed loop, so it exists even when this benchmark runs
  // alone, and the write is not part of its time.
  if (!catalogue::WriteJet4Database(Path(), tables, kPassword, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    for (const auto& t : tables) {
      // The child sends both output streams to /dev/null and exits with 127 if the exec fails,
      // which the parent reads as a failed export.
      const pid_t pid = fork();
      if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("mdb-export", "mdb-export", Path().c_str(), t.name.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      // One failing table stops the whole benchmark rather than timing a partial export.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("mdb-export failed");
        return;
      }
    }
  }
}

// Keeps the mean time per iteration of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregate rows and runs without iterations are skipped. Time per iteration is the
      // accumulated real time divided by the count: 2.5 s over 10 iterations gives 0.25 s.
      if (run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      // Names are matched by prefix so that a suffix on a name still counts. A later run of the
      // same benchmark overwrites the earlier value.
      if (run.benchmark_name().starts_with("BM_WriteCatalogue")) g_writeSeconds = seconds;
      if (run.benchmark_name().starts_with("BM_MdbExportAll")) g_exportSeconds = seconds;
    }
  }
};

}  // namespace

BENCHMARK(BM_WriteCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdbExportAll)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  unlink(Path().c_str());
  // The ratio is printed only when both benchmarks ran: 120 ms to write and 400 ms to export
  // prints 0.300.
  if (g_writeSeconds > 0 && g_exportSeconds > 0) {
    std::printf(
        "write %.1f ms, mdb-export of every table %.1f ms: writing takes %.3f of the read-back time\n",
        g_writeSeconds * 1e3, g_exportSeconds * 1e3, g_writeSeconds / g_exportSeconds);
  }
  return 0;
}
