# Program folder, existence tests, paths and file operations, lifecycle and message pump.
kv_add_gtest(NAME files_paths_test
  SRCS ${CMAKE_CURRENT_LIST_DIR}/appdir_test.cpp
       ${CMAKE_CURRENT_LIST_DIR}/exist_test.cpp
       ${CMAKE_CURRENT_LIST_DIR}/fileops_test.cpp
       ${CMAKE_CURRENT_LIST_DIR}/pathsplit_test.cpp
  DEPS KvLib100)
kv_add_gtest(NAME files_lifecycle_test SRCS ${CMAKE_CURRENT_LIST_DIR}/lifecycle_test.cpp DEPS KvLib100)
pkg_check_modules(KVPUMP_TEST_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
kv_add_gtest(NAME files_pump_test SRCS ${CMAKE_CURRENT_LIST_DIR}/pump_test.cpp
  DEPS KvLib100 PkgConfig::KVPUMP_TEST_GLIB)
# The events come from KvLib100's copy of the layer (its handle table), so only the header is used here.
target_include_directories(files_pump_test PRIVATE ${CMAKE_SOURCE_DIR}/platform/events)
kv_add_fuzzer(NAME files_pathtext_fuzz SRCS ${CMAKE_CURRENT_LIST_DIR}/pathtext_fuzz.cpp DEPS KvLib100 SECONDS 10)
# A stand-in shell-folder library in a folder of its own, found through LD_LIBRARY_PATH.
add_library(SHFolder SHARED ${CMAKE_CURRENT_LIST_DIR}/shfolder_stub.cpp)
set_target_properties(SHFolder PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/shfolder)
kv_add_gtest(NAME files_shfolder_test SRCS ${CMAKE_CURRENT_LIST_DIR}/shfolder_test.cpp DEPS KvLib100
  ENV LD_LIBRARY_PATH=${CMAKE_BINARY_DIR}/tests/shfolder)
add_dependencies(files_shfolder_test SHFolder)
