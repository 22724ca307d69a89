// A program for the process tests to start.
//   kvlib_process_child dump <file> <args...>  writes its folder, then each arg, one per line
//   kvlib_process_child sleep <ms>             sleeps, then exits
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "dump") == 0) {
    std::ofstream out(argv[2]);
    char cwd[4096];
    out << (getcwd(cwd, sizeof cwd) ? cwd : "?") << '\n';
    for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "sleep") == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  return 2;
}
