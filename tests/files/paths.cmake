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
