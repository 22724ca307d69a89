// Throughput of "steelfolio lookup --batch" on a bill of materials of 100,000 lines drawn from
// every category of the bundled catalogue, against its peers in one run:
//   - one steelfolio process per lookup (what a script without --batch does), timed on 300 lines;
//   - awk joining the lines with the tables exported by "steelfolio show --format csv" (exact keys
//     only, none of the panel's rules: a lower bound for a hand-made lookup).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "lookup_panel.h"
#include "size_lookup.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program and its catalogue database both come from the compile-time program folder.
const std::string kProgram = std::string(KV_PROGRAM_DIR) + "/steelfolio";

// Measures the wall time of a shell command, shell start-up included. Any non-zero exit ends the
// whole benchmark.
double Seconds(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lines "category size [thickness] [length pieces]" that all have an answer.
std::vector<std::string> SampleLines(std::vector<std::string>& categories) {
  steelfolio::cli::Catalogue catalogue;
  std::string error;
  std::vector<steelfolio::CategoryGroup> groups;
  // If the catalogue cannot be opened or its groups read, the program ends, since no sample can be
  // made without it.
  if (!catalogue.Open({std::string(KV_PROGRAM_DIR) + "/Steelfolio.mdb", {}}, error) ||
      !catalogue.Groups(groups)) {
    std::fprintf(stderr, "catalogue: %s\n", error.c_str());
    std::exit(1);
  }
  std::vector<std::string> lines;
  for (const auto& group : groups) {
    for (const auto& category : group.categories) {
      steelfolio::SizeTable table;
      if (!catalogue.Table(category, table)) continue;
      steelfolio::LookupPanel panel;
      panel.Build(table, category);
      // Categories whose panel has no result row are left out of both the sample and the CSV
      // export.
      if (panel.ResultRow() < 0) continue;
      categories.push_back(category);
      const std::vector<std::string> thicknesses =
          panel.IsMatrix() ? panel.HeadingOptions() : std::vector<std::string>{""};
      for (int r = 0; r < table.Rows(); ++r) {
        for (const auto& t : thicknesses) {
          const auto result = steelfolio::LookupSize(category, table, table.Cell(r, 0), t);
          // Only lookups that succeed and return the row's own key are kept, so an exact-key join
          // can answer them too.
          if (!result.found || result.key != table.Cell(r, 0)) continue;
          std::string line = category + " " + result.key + (t.empty() ? "" : " " + t);
          // Every third line collected, counted before it is added, of a kg/m result gets a length
          // of 6 and 2 pieces.
          if (result.unit == "kg/m" && lines.size() % 3 == 0) line += " 6 2";
          lines.push_back(line);
        }
      }
    }
  }
  return lines;
}

// BEGIN, prepended at run time, maps each CSV file to its category. Each CSV's first row gives the
// column headings and a default heading, the second column's. Other rows fill cell[category, key,
// heading]. Bill lines, the last argument, are split on spaces and answered from that map; a third
// field of 6 or none falls back to the default heading.
const char kAwkJoin[] = R"AWK(
BEGIN { FS = "," }
FILENAME != last { last = FILENAME; table = names[FILENAME]; }
FILENAME == ARGV[ARGC - 1] {
  split($0, f, " ")
  h = (f[3] == "" || f[3] == "6") ? first[f[1]] : f[3]
  v = cell[f[1], f[2], h]
  if (v == "") print "line " FNR ": error"; else print f[1] " " f[2] ": " v
  next
}
FNR == 1 { sub(/^\xEF\xBB\xBF/, ""); for (i = 1; i <= NF; i++) head[i] = $i; first[table] = head[2]; next }
{ sub(/\r$/, ""); for (i = 2; i <= NF; i++) cell[table, $1, head[i]] = $i }
)AWK";

}  // namespace

int main() {
  char folderTemplate[] = "/tmp/steelfolio-cli-bench.XXXXXX";
  // mkdtemp fills in the XXXXXX of the template, so each run works in a folder of its own.
  const std::string folder = mkdtemp(folderTemplate);
  std::vector<std::string> categories;
  const std::vector<std::string> sample = SampleLines(categories);
  const size_t kLines = 100000;
  const std::string bill = folder + "/bill.txt";
  {
    std::ofstream out(bill);
    for (size_t i = 0; i < kLines; ++i) out << sample[(i * 7919) % sample.size()] << '\n';
  }
  std::printf("%zu lines drawn from %zu lookups in %zu categories\n", kLines, sample.size(),
              categories.size());

  // Both batch timings include process start, reading the bill and writing the answers through the
  // shell.
  const double batchText = Seconds(kProgram + " lookup --batch " + bill + " > " + folder + "/out.txt");
  const double batchJson =
      Seconds(kProgram + " lookup --batch " + bill + " --format json > " + folder + "/out.json");

  const size_t kSingle = 300;
  std::string script = "set -e\n";
  for (size_t i = 0; i < kSingle; ++i)
    script += kProgram + " lookup " + sample[(i * 7919) % sample.size()] + " > /dev/null\n";
  // Lines with a length give it as an option here.
  std::string fixed;
  // Rewrites the positional length and pieces into options. The replaced span is the six
  // characters " 6 2 >".
  for (size_t at = 0, end; (end = script.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = script.substr(at, end - at);
    const size_t pos = line.find(" 6 2 >");
    if (pos != std::string::npos) line.replace(pos, 6, " --length 6 --pieces 2 >");
    fixed += line + "\n";
  }
  std::ofstream(folder + "/single.sh") << fixed;
  // Scaled to the bill's size: 3 s for 300 processes is 0.01 s each, reported as 1,000 s for
  // 100,000 lines.
  const double single = Seconds("bash " + folder + "/single.sh") / kSingle * kLines;

  std::string awkArgs, exportScript = "set -e\n";
  std::string names = "BEGIN {";
  for (size_t i = 0; i < categories.size(); ++i) {
    const std::string file = folder + "/t" + std::to_string(i) + ".csv";
    exportScript += kProgram + " show " + categories[i] + " --format csv > " + file + "\n";
    names += " names[\"" + file + "\"] = \"" + categories[i] + "\";";
    awkArgs += " " + file;
  }
  std::ofstream(folder + "/export.sh") << exportScript;
  std::ofstream(folder + "/join.awk") << names << " }\n" << kAwkJoin;
  Seconds("bash " + folder + "/export.sh");
  // LC_ALL=C makes awk match and split byte by byte, whatever the user's locale.
  const double awk =
      Seconds("LC_ALL=C awk -f " + folder + "/join.awk" + awkArgs + " " + bill + " > " + folder + "/awk.txt");

  // Both answer every line: the batch by the panel's rules, awk by exact keys.
  auto answered = [](const std::string& file) {
    std::ifstream in(file);
    size_t count = 0;
    // rfind at position 0 is a prefix test, so lines starting with "line " are error answers and
    // are not counted.
    for (std::string line; std::getline(in, line);) count += line.rfind("line ", 0) != 0;
    return count;
  };
  std::printf("answered: batch %zu, awk %zu of %zu\n", answered(folder + "/out.txt"),
              answered(folder + "/awk.txt"), kLines);
  auto row = [&](const char* name, double seconds) {
    // The last column is time against the text batch: 1 s against a 2 s batch prints 0.50x.
    std::printf("  %-44s %8.3f s  %12.0f lookups/s  %8.2fx\n", name, seconds, kLines / seconds,
                seconds / batchText);
  };
  std::printf("  %-44s %10s  %20s  %9s\n", "", "time", "", "vs batch");
  row("steelfolio lookup --batch (text)", batchText);
  row("steelfolio lookup --batch --format json", batchJson);
  row("one steelfolio process per lookup (300, scaled)", single);
  row("awk join over the exported CSV tables", awk);
  std::system(("rm -rf " + folder).c_str());
  return 0;
}
