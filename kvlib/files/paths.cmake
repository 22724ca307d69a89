# Program folder, existence tests, path splitting and file operations, lifecycle and message pump.
target_sources(KvLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/appdir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pathsplit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wildcard.cpp)
# Narrow paths reach the file system through the code-page layer once it is there.
if(TARGET kvplat_core)
  target_link_libraries(KvLib100 PRIVATE kvplat_core)
  target_compile_definitions(KvLib100 PRIVATE KVLIB_FILES_HAVE_FSNAME=1)
endif()
