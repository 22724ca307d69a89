# INI parser, registry helpers and autorun entries.
kv_add_gtest(NAME files_ini_test
  SRCS ${CMAKE_CURRENT_LIST_DIR}/ini_parser_test.cpp
  DEPS KvLib100
  ENV LANG=C.UTF-8 LC_ALL=)
kv_add_gtest(NAME files_registry_test
  SRCS ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp
  DEPS KvLib100)
kv_add_fuzzer(NAME ini_roundtrip_fuzzer
  SRCS ${CMAKE_CURRENT_LIST_DIR}/ini_roundtrip_fuzzer.cpp
  DEPS KvLib100
  SECONDS 10
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/ini_seeds)
