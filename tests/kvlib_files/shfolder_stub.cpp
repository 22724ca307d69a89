// A stand-in shell-folder library for the loader test: two exported functions under the looked-up names.
#include <cstring>
#include <cwchar>

extern "C" __attribute__((visibility("default"))) long SHGetFolderPathA(void*, int, void*, unsigned long,
                                                                        char* path) {
  std::strcpy(path, "/stub/A");
  return 0;
}

extern "C" __attribute__((visibility("default"))) long SHGetFolderPathW(void*, int, void*, unsigned long,
                                                                        wchar_t* path) {
  std::wcscpy(path, L"/stub/W");
  return 0;
}
