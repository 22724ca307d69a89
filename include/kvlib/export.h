// Export markers of KvLib100: everything else in the library stays hidden.
#pragma once

#define KVLIB_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define KVLIB_EXTERN_C_BEGIN extern "C" {
#define KVLIB_EXTERN_C_END }
#else
#define KVLIB_EXTERN_C_BEGIN
#define KVLIB_EXTERN_C_END
#endif
