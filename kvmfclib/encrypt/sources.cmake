# MD5 digests of memory blocks and files (libcrypto's MD5 behind one file, md5_checksum.cpp).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_sources(KvMfcLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/md5_checksum.cpp
  ${CMAKE_CURRENT_LIST_DIR}/md5_file_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/md5.cpp)
target_link_libraries(KvMfcLib100 PRIVATE OpenSSL::Crypto)
