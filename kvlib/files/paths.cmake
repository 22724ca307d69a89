# Program folder, existence tests, path splitting and file operations, lifecycle and message pump.
target_sources(KvLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/appdir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pathsplit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wildcard.cpp)
# Narrow paths reach the file system through the code-page layer; the message pump runs the thread's
# GLib main context and waits on the platform layer's handles.
pkg_check_modules(KVPUMP_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
target_link_libraries(KvLib100 PRIVATE kvplat_core kvplat_events PkgConfig::KVPUMP_GLIB)
