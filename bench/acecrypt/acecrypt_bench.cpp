// What a password costs when a ~15 MB catalogue is opened: the key derivation of each scheme, the
// decryption of every page, and the whole open through the data-access layer, against reading the
// file from disk and reading the clear database.
#include <kvplat/ace_decrypt.h>
#include <kvplat/ace_encrypt.h>
#include <kvplat/ado.h>

#include <jet4_writer.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kvplat::acecrypt;
using namespace kvplat::ado;
using Bytes = std::vector<uint8_t>;

namespace {

// Per-run scratch folder, set in main before any benchmark runs. The open and disk benchmarks read
// files from it by name.
std::filesystem::path g_dir;
// Images built once in main: the clear database, the whole of it encrypted with each scheme, and
// its first two pages encrypted with each scheme.
Bytes g_clear, g_agile, g_rc4, g_agileSmall, g_rc4Small;

std::string PathOf(const char* name) { return (g_dir / name).string(); }

void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Forty-five category-like tables of 1,000 rows each: about 15 MB of pages.
Bytes BuildClearAce() {
  // Forty-five tables, each with an id column and eight text columns of width 60, filled with
  // 1,000 rows whose text carries the table and row numbers.
  std::vector<catalogue::Table> tables;
  for (int t = 0; t < 45; ++t) {
    catalogue::Table table;
    table.name = "t" + std::to_string(t);
    table.columns.push_back({"id", catalogue::ColumnType::long_integer, 0});
    for (int c = 1; c <= 8; ++c)
      table.columns.push_back({std::to_string(c), catalogue::ColumnType::text, 60});
    for (int r = 0; r < 1000; ++r) {
      std::vector<std::optional<std::string>> row{std::to_string(r)};
      for (int c = 1; c <= 8; ++c)
        row.push_back("扁钢规格 " + std::to_string(t) + "-" + std::to_string(r * c * 0.125) + " 理论重量");
      table.rows.push_back(std::move(row));
    }
    tables.push_back(std::move(table));
  }
  Bytes image;
  std::string error;
  // An empty password builds an unprotected image. A failed build ends the whole program, because
  // every benchmark needs this sample.
  if (!catalogue::BuildJet4Database(tables, "", image, error)) {
    std::fprintf(stderr, "cannot build the sample: %s\n", error.c_str());
    std::exit(1);
  }
  // Sixteen bytes are copied: the fifteen characters of the name and its terminating zero.
  std::memcpy(image.data() + 4, "Standard ACE DB", 16);  // same page formats, ACE 12 header
  image[0x14] = 2;
  return image;
}

// Each iteration decrypts into a fresh vector, so the output's allocation is timed along with the
// decryption. A status other than ok marks the benchmark as failed.
void Decrypt(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    Bytes out;
    if (DecryptAce(file, std::string("password"), out) != DecryptStatus::ok) state.SkipWithError("decrypt");
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts encrypted input bytes: 20 iterations over a 15,000,000-byte file report
  // 300,000,000 bytes processed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

// A two-page file: the time is the key derivation and the password check.
void BM_KeyDerivationAgile(benchmark::State& state) { Decrypt(state, g_agileSmall); }
void BM_KeyDerivationRc4(benchmark::State& state) { Decrypt(state, g_rc4Small); }
void BM_DecryptAgile15MB(benchmark::State& state) { Decrypt(state, g_agile); }
void BM_DecryptRc415MB(benchmark::State& state) { Decrypt(state, g_rc4); }

// Baseline for the decrypt and open benchmarks. It reads the encrypted agile file, whose size is
// taken once before the timed loop.
void BM_ReadFileFromDisk(benchmark::State& state) {
  const std::string path = PathOf("agile.accdb");
  const size_t size = static_cast<size_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    // As the data-access layer reads a database: one buffer of the file's size, one fread.
    Bytes b(size);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(b.data(), 1, b.size(), f) != b.size()) state.SkipWithError("read");
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(b.data());
  }
}

// Opens the file through the data-access layer and reads every field of every table.
void OpenAndRead(benchmark::State& state, const char* file, const char* password) {
  // The clear file is given an empty password in the same connection string, so the three opens
  // differ only in the file they read.
  const std::string cs = "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + PathOf(file) +
                         ";User ID=Admin;Jet OLEDB:Database Password=" + password + ";";
  // A new connection is made per iteration, so every iteration pays for the open, including any
  // decryption, plus a read of every table.
  for (auto _ : state) {
    _ConnectionPtr c;
    c.CreateInstance();
    c->Open(cs, "", "", 0);
    long cells = 0;
    for (const auto& name : c->GetTableNames()) {
      _RecordsetPtr rs;
      rs.CreateInstance();
      const std::wstring sql = L"SELECT * FROM [" + name + L"]";
      rs->Open(_variant_t(sql.c_str()), c, adOpenStatic, adLockOptimistic, adCmdText);
      FieldsPtr fields = rs->GetFields();
      for (; !rs->GetadoEOF(); rs->MoveNext())
        for (long k = 0; k < fields->GetCount(); ++k) {
          benchmark::DoNotOptimize(fields->GetItem(k)->GetValue());
          ++cells;
        }
    }
    // Counting the cells and passing the count out keeps the reads from being optimised away.
    benchmark::DoNotOptimize(cells);
  }
}
void BM_OpenAndReadClear(benchmark::State& state) { OpenAndRead(state, "clear.accdb", ""); }
void BM_OpenAndReadAgile(benchmark::State& state) { OpenAndRead(state, "agile.accdb", "password"); }
void BM_OpenAndReadRc4(benchmark::State& state) { OpenAndRead(state, "rc4.accdb", "password"); }

}  // namespace

BENCHMARK(BM_ReadFileFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDerivationAgile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyDerivationRc4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptAgile15MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptRc415MB)->Unit(benchmark::kMillisecond);
// Whole-file opens are fixed at three iterations each instead of leaving the count to the library.
BENCHMARK(BM_OpenAndReadClear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenAndReadAgile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenAndReadRc4)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  g_dir = std::filesystem::temp_directory_path() / ("kv_acecrypt_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(g_dir);
  g_clear = BuildClearAce();
  // The small input is the first two 4096-byte pages of the clear image.
  const Bytes small(g_clear.begin(), g_clear.begin() + 2 * 4096);
  // All four encryptions run once before any timing. A failure in any of them stops the program
  // before a file is written.
  if (!EncryptAce(g_clear, u"password", {Scheme::agile, 100000, 128}, g_agile) ||
      !EncryptAce(g_clear, u"password", {Scheme::rc4_cryptoapi, 0, 128}, g_rc4) ||
      !EncryptAce(small, u"password", {Scheme::agile, 100000, 128}, g_agileSmall) ||
      !EncryptAce(small, u"password", {Scheme::rc4_cryptoapi, 0, 128}, g_rc4Small)) {
    std::fprintf(stderr, "cannot encrypt the sample\n");
    return 1;
  }
  // The page count assumes 4096-byte pages: an image of 15,728,640 bytes prints 3840 pages.
  std::printf("sample: %zu bytes, %zu pages\n", g_clear.size(), g_clear.size() / 4096);
  // Only the whole images go to disk, for the read and open benchmarks. The decrypt benchmarks use
  // the buffers in memory.
  WriteBytes(PathOf("clear.accdb"), g_clear);
  WriteBytes(PathOf("agile.accdb"), g_agile);
  WriteBytes(PathOf("rc4.accdb"), g_rc4);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removes the scratch folder and its three files once every benchmark has run.
  std::filesystem::remove_all(g_dir);
  return 0;
}
