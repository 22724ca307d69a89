// mdb_verify FILE EXPECTED JSDIR: reads FILE with mdbtools and with mdb-reader (node, JSDIR) and
// compares both with the description in EXPECTED. Prints the differences; exit status 1 if any.
// mdb_verify --dump FILE [JSDIR]: prints what each reader sees.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "mdb_check.h"

int main(int argc, char** argv) {
  std::string out;
  std::string error;
  if (argc >= 3 && std::string(argv[1]) == "--dump") {
    if (!mdbcheck::DumpWithLibmdb(argv[2], out, error)) {
      std::fprintf(stderr, "mdbtools: %s\n", error.c_str());
      return 1;
    }
    std::printf("# mdbtools\n%s", out.c_str());
    if (argc >= 4) {
      if (!mdbcheck::DumpWithMdbReader(argv[2], argv[3], out, error)) {
        std::fprintf(stderr, "mdb-reader: %s\n", error.c_str());
        return 1;
      }
      std::printf("# mdb-reader\n%s", out.c_str());
    }
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: mdb_verify FILE EXPECTED JSDIR | mdb_verify --dump FILE [JSDIR]\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  std::stringstream expected;
  expected << in.rdbuf();
  const std::string report = mdbcheck::Verify(argv[1], expected.str(), argv[3]);
  std::fputs(report.c_str(), stdout);
  return report.empty() ? 0 : 1;
}
