# Splitting, code-page conversion, the character model and in-place buffer editing.
kv_add_gtest(NAME text_core_tests
  SRCS split_test.cpp convert_test.cpp charmodel_test.cpp search_test.cpp buffer_edit_test.cpp
       replace_test.cpp format_test.cpp
  DEPS KvLib100 kvplat_core
  ENV KVLIB_ACP=936)

# The OEM code page is what WCharToMByte writes; here it differs from the ANSI one.
kv_add_gtest(NAME text_core_oem_tests
  SRCS convert_oem_test.cpp
  DEPS KvLib100 kvplat_core
  ENV KVLIB_OEMCP=65001)

kv_add_fuzzer(NAME text_edit_fuzzer
  SRCS text_edit_fuzzer.cpp
  DEPS KvLib100
  SECONDS 10)
