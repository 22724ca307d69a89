// Reading a 2,000-row table through the data-access layer against a plain libmdb loop over the
// same rows. Both open the file, run the query and read every field of every row.
#include <kvplat/ado.h>

#include <jet4_writer.h>
#include <mdbtools.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace kvplat::ado;

namespace {

constexpr int kRows = 2000;
std::string g_path;

// A category-like table: a long id and seven text columns of sizes and weights.
void WriteSample(const std::string& path) {
  catalogue::Table t;
  t.name = "bench";
  t.columns.push_back({"id", catalogue::ColumnType::long_integer, 0});
  for (int c = 1; c <= 7; ++c) t.columns.push_back({std::to_string(c), catalogue::ColumnType::text, 50});
  for (int r = 0; r < kRows; ++r) {
    std::vector<std::optional<std::string>> row{std::to_string(r)};
    for (int c = 1; c <= 7; ++c) {
      if ((r + c) % 13 == 0) {
        row.push_back(std::nullopt);
      } else {
        row.push_back(c == 1 ? "扁钢 " + std::to_string(r) : std::to_string(r * c * 0.125));
      }
    }
    t.rows.push_back(std::move(row));
  }
  std::string error;
  if (!catalogue::WriteJet4Database(path, {t}, "", error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
    std::exit(1);
  }
}

void BM_Layer(benchmark::State& state) {
  const std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + g_path + ";User ID=Admin;";
  for (auto _ : state) {
    _ConnectionPtr c;
    c.CreateInstance();
    c->Open(cs, "", "", 0);
    _RecordsetPtr rs;
    rs.CreateInstance();
    rs->Open(_variant_t("SELECT * FROM bench"), c, adOpenStatic, adLockOptimistic, adCmdText);
    FieldsPtr fields = rs->GetFields();
    const long n = fields->GetCount();
    long cells = 0;
    for (; !rs->GetadoEOF(); rs->MoveNext()) {
      for (long k = 0; k < n; ++k) {
        _variant_t v = fields->GetItem(k)->GetValue();
        cells += v.vt != VT_EMPTY;
      }
    }
    if (cells != kRows * n) state.SkipWithError("wrong number of cells");
    rs->Close();
    c->Close();
  }
}

void BM_PlainLibmdb(benchmark::State& state) {
  for (auto _ : state) {
    MdbHandle* mdb = mdb_open(g_path.c_str(), MDB_NOFLAGS);
    mdb_read_catalog(mdb, MDB_TABLE);
    MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<char*>("bench"), MDB_TABLE);
    mdb_read_columns(table);
    mdb_rewind_table(table);
    std::vector<std::vector<char>> bound(table->num_cols, std::vector<char>(mdb->bind_size));
    std::vector<int> lengths(table->num_cols);
    for (unsigned k = 0; k < table->num_cols; ++k) mdb_bind_column(table, k + 1, bound[k].data(), &lengths[k]);
    long cells = 0;
    while (mdb_fetch_row(table)) {
      for (unsigned k = 0; k < table->num_cols; ++k) {
        benchmark::DoNotOptimize(bound[k][0]);
        ++cells;
      }
    }
    if (cells != kRows * static_cast<long>(table->num_cols)) state.SkipWithError("wrong number of cells");
    mdb_free_tabledef(table);
    mdb_close(mdb);
  }
}

BENCHMARK(BM_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibmdb)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::pair<double, double>> times;  // real, CPU
  void ReportRuns(const std::vector<Run>& runs) override {
    // Single runs, or the median when repetitions are asked for.
    for (const auto& r : runs) {
      if (r.aggregate_name.empty() || r.aggregate_name == "median")
        times[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const auto dir = std::filesystem::temp_directory_path() / ("kv_ado_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  g_path = (dir / "bench.mdb").string();
  WriteSample(g_path);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto layer = reporter.times["BM_Layer"], plain = reporter.times["BM_PlainLibmdb"];
  if (plain.first > 0 && plain.second > 0)
    std::printf("layer / plain libmdb: %.2fx real time, %.2fx CPU time (goal: within 1.5x)\n",
                layer.first / plain.first, layer.second / plain.second);
  std::filesystem::remove_all(dir);
  return 0;
}
