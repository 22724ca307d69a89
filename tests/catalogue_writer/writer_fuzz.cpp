// Random tables for the writer (long integer, text and memo fields): it either refuses them with a
// message, or builds a database in which mdbtools reads back exactly the tables given.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "jet4_writer.h"
#include "mdb_check.h"

using catalogue::ColumnType;
using catalogue::Table;

namespace {

// Half the names come from a fixed list that includes the empty name and a dotted one. The rest
// are random bytes of up to 70, which need not be valid UTF-8.
std::string Name(FuzzedDataProvider& in) {
  static const char* const kNames[] = {"ID",     "1",    "2",        "10",  "name", "Name",
                                       "元信息", "角钢", "边宽(mm)", "a.b", ""};
  if (in.ConsumeBool()) return kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
  return in.ConsumeRandomLengthString(70);
}

// Chooses between null, a fixed value, a run of one printable character and random bytes of up to
// 40. Only case 1 gives a long integer column a number, a valid int32.
std::optional<std::string> Value(FuzzedDataProvider& in, ColumnType type) {
  static const char* const kTexts[] = {"3.5",        "50×5", "一开", "\uFEFFabc", "边宽(mm)\\厚度(mm)",
                                       "Āā mixed 钢"};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return std::nullopt;
    case 1:
      if (type == ColumnType::long_integer) return std::to_string(in.ConsumeIntegral<int32_t>());
      return kTexts[in.ConsumeIntegralInRange<size_t>(0, std::size(kTexts) - 1)];
    case 2: {
      // Memo values long enough for a long-value page or a chain of them.
      const int most = type == ColumnType::memo ? 20000 : 300;
      return std::string(in.ConsumeIntegralInRange(0, most),
                         static_cast<char>(in.ConsumeIntegralInRange(0x20, 0x7E)));
    }
    default: return in.ConsumeRandomLengthString(40);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string password = in.ConsumeRandomLengthString(24);
  // Between 0 and 4 tables, so an empty list is also tried.
  std::vector<Table> tables(in.ConsumeIntegralInRange(0, 4));
  for (Table& t : tables) {
    t.name = Name(in);
    const int cols = in.ConsumeIntegralInRange(0, 6);
    for (int c = 0; c < cols; ++c) {
      // Of eight kinds, one gives long integer, one memo and six text; the third member of the
      // column is a text size from 0 to 260.
      const int kind = in.ConsumeIntegralInRange(0, 7);
      const ColumnType type = kind == 0   ? ColumnType::long_integer
                              : kind == 1 ? ColumnType::memo
                                          : ColumnType::text;
      t.columns.push_back({Name(in), type, in.ConsumeIntegralInRange(0, 260)});
    }
    const int rows = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 5) : in.ConsumeIntegralInRange(0, 700);
    // Stops once input runs out, so later rows are not all defaults.
    for (int r = 0; r < rows && in.remaining_bytes() > 0; ++r) {
      std::vector<std::optional<std::string>> row;
      // About one row in 21 gets 0 to 7 values whatever the column count. Values past the columns
      // are drawn as text.
      const size_t n =
          in.ConsumeIntegralInRange(0, 20) == 0 ? in.ConsumeIntegralInRange(0, 7) : t.columns.size();
      for (size_t c = 0; c < n; ++c) {
        row.push_back(Value(in, c < t.columns.size() ? t.columns[c].type : ColumnType::text));
      }
      t.rows.push_back(std::move(row));
    }
  }
  std::vector<uint8_t> image;
  std::string error;
  if (!catalogue::BuildJet4Database(tables, password, image, error)) {
    // A refusal must carry a message and leave no image.
    if (error.empty() || !image.empty()) {
      std::fprintf(stderr, "refused without a message or with a partial image\n");
      std::abort();
    }
    return 0;
  }
  const std::string expected = mdbcheck::Describe(tables, password);
  std::string dump;
  // Once the writer accepts the tables, libmdb failing to read the image is a finding.
  if (!mdbcheck::DumpWithLibmdb(image, dump, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  // mdbtools shows characters outside the basic plane as "??": compare only without them.
  for (unsigned char c : expected) {
    if (c >= 0xF0) return 0;
  }
  // libmdb gives no password line, so the password is not compared here.
  const std::string diff = mdbcheck::Compare(expected, dump);
  if (!diff.empty()) {
    std::fprintf(stderr, "%s\n", diff.c_str());
    std::abort();
  }
  return 0;
}
