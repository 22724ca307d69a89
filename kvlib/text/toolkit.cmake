# Regular expressions (the one file that uses Boost.Regex), formula text, number text and
# string-object functions.
find_package(Boost REQUIRED COMPONENTS regex)
target_sources(KvLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/regex_boost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/formula.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_object.cpp)
target_link_libraries(KvLib100 PRIVATE Boost::regex kvplat_core)
