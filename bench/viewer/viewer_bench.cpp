// The viewer's two waits on the bundled catalogue: opening it and building the category tree,
// and loading the largest category (query, grid table and lookup panel).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "category_tree.h"
#include "lookup_panel.h"
#include "sf_dialog.h"
#include "size_table.h"

namespace steelfolio {
namespace {

// The catalogue file is looked for in the program directory given at build time.
const DatabaseLocation kCatalogue{std::string(KV_PROGRAM_DIR) + "/Steelfolio.mdb", 0};

// The category with the most cells.
std::string LargestCategory() {
  // This search opens its own source, separate from the ones the benchmarks time.
  auto source = OpenCatalogue(kCatalogue);
  RecordTable meta;
  if (!source->Query("元信息", meta)) return {};
  std::string best;
  size_t bestCells = 0;
  for (const auto& group : BuildCategoryTree(meta))
    for (const auto& category : group.categories) {
      RecordTable t;
      if (!source->Query(category, t)) continue;
      // Size is records times fields, so a short wide category can outrank a long narrow one.
      const size_t cells = t.records.size() * t.fields.size();
      // The strict comparison keeps the first of equally large categories in tree order.
      if (cells > bestCells) {
        bestCells = cells;
        best = category;
      }
    }
  return best;
}

void BM_OpenCatalogueAndBuildTree(benchmark::State& state) {
  size_t categories = 0;
  for (auto _ : state) {
    // Opening and the metadata query sit inside the loop, so each iteration pays the full open.
    auto source = OpenCatalogue(kCatalogue);
    RecordTable meta;
    if (!source->Connected() || !source->Query("元信息", meta)) {
      state.SkipWithError("the bundled catalogue cannot be opened");
      return;
    }
    auto tree = BuildCategoryTree(meta);
    categories = 0;
    // Recounted in every iteration; the count from the last one is reported.
    for (const auto& g : tree) categories += g.categories.size();
    benchmark::DoNotOptimize(tree);
  }
  state.counters["categories"] = static_cast<double>(categories);
}
BENCHMARK(BM_OpenCatalogueAndBuildTree)->Unit(benchmark::kMillisecond);

void BM_LoadLargestCategory(benchmark::State& state) {
  // Static, so the search over every category runs once however often the benchmark is invoked.
  static const std::string category = LargestCategory();
  if (category.empty()) {
    state.SkipWithError("no category found");
    return;
  }
  // Opened once, outside the loop, so only the query, the table and the panel are timed.
  auto source = OpenCatalogue(kCatalogue);
  SizeTable table;
  for (auto _ : state) {
    RecordTable records;
    if (!source->Query(category, records)) {
      state.SkipWithError("query failed");
      return;
    }
    table = MakeSizeTable(records);
    LookupPanel panel;
    panel.Build(table, category);
    benchmark::DoNotOptimize(panel);
  }
  state.SetLabel(category);
  // Rows and columns of the table built in the last iteration.
  state.counters["rows"] = table.Rows();
  state.counters["cols"] = table.Cols();
}
BENCHMARK(BM_LoadLargestCategory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace steelfolio

BENCHMARK_MAIN();
