# Variant, time and byte-array conversions and the splitters.
target_sources(KvMfcLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/variant_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/split.cpp)
