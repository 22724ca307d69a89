# Program folder, existence tests, paths and file operations, lifecycle and message pump.
kv_add_gtest(NAME files_paths_test
  SRCS ${CMAKE_CURRENT_LIST_DIR}/appdir_test.cpp
       ${CMAKE_CURRENT_LIST_DIR}/exist_test.cpp
       ${CMAKE_CURRENT_LIST_DIR}/fileops_test.cpp
       ${CMAKE_CURRENT_LIST_DIR}/pathsplit_test.cpp
  DEPS KvLib100)
