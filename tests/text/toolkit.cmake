# Regular expressions, formula text, number text and string objects.
kv_add_gtest(NAME text_toolkit_tests
  SRCS regex_test.cpp
  DEPS KvLib100 kvplat_core
  ENV KVLIB_ACP=936)
