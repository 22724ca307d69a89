# Splitting, code-page conversion, the character model and in-place buffer editing.
target_sources(KvLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/split.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/charmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buffer_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format.cpp)
target_link_libraries(KvLib100 PRIVATE kvplat_core)
