# INI parser, registry helpers and autorun entries.
target_sources(KvLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ini_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autorun.cpp)
target_link_libraries(KvLib100 PRIVATE kvplat_core kvplat_registry)
