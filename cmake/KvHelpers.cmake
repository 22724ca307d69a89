# Helpers shared by every folder's CMakeLists.txt.

# kv_add_gtest(NAME <name> SRCS <files...> [DEPS <targets...>] [GUI] [ENV <VAR=value...>])
# One GoogleTest executable; its cases are registered with CTest one by one. Every test links the
# shared test helpers (tests/support). GUI tests share the display, so they never run at the same time.
function(kv_add_gtest)
  cmake_parse_arguments(T "GUI" "NAME" "SRCS;DEPS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SRCS})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} kvtest_support GTest::gtest Threads::Threads)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} kvtest_support GTest::gtest_main Threads::Threads)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_PROGRAM_DIR="${KV_PROGRAM_DIR}"
    KV_FIXTURES_DIR="${KV_FIXTURES_DIR}")
  if(T_ENV)
    # Through env(1): a list in the ENVIRONMENT property would be split into separate properties.
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "env;${T_ENV}")
  endif()
  set(props TIMEOUT 600)
  if(T_GUI)
    list(APPEND props RESOURCE_LOCK display)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

# kv_add_fuzzer(NAME <name> SRCS <files...> [DEPS <targets...>] [SECONDS n] [SEEDS <dir>])
# A libFuzzer target, built only with KV_FUZZ; the test suite runs it for SECONDS (default 10).
# New inputs go to a folder in the build tree, never into the seed folder.
function(kv_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SECONDS;SEEDS" "SRCS;DEPS" ${ARGN})
  if(NOT KV_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 10)
  endif()
  add_executable(${F_NAME} ${F_SRCS})
  target_link_libraries(${F_NAME} PRIVATE ${F_DEPS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_definitions(${F_NAME} PRIVATE
    KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_FIXTURES_DIR="${KV_FIXTURES_DIR}")
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/${F_NAME}.corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(args -max_total_time=${F_SECONDS} -rss_limit_mb=4096 -timeout=10 ${corpus})
  if(F_SEEDS)
    list(APPEND args ${F_SEEDS})
  endif()
  add_test(NAME fuzz.${F_NAME} COMMAND ${F_NAME} ${args})
  set_tests_properties(fuzz.${F_NAME} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()
