# Regular expressions, formula text, number text and string objects.
kv_add_gtest(NAME text_toolkit_tests
  SRCS regex_test.cpp formula_test.cpp number_text_test.cpp string_object_test.cpp
  DEPS KvLib100 kvplat_core
  ENV KVLIB_ACP=936)
target_include_directories(text_toolkit_tests PRIVATE ${CMAKE_SOURCE_DIR}/kvlib/text)

kv_add_fuzzer(NAME text_toolkit_fuzzer
  SRCS toolkit_fuzzer.cpp
  DEPS KvLib100
  SECONDS 10
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/toolkit_seeds)
