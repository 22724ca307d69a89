# Splitting, code-page conversion, the character model and in-place buffer editing.
target_sources(KvLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/split.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert.cpp)
target_link_libraries(KvLib100 PRIVATE kvplat_core)
