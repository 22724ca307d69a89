// Export marker of KvMfcLib100: everything else in the library stays hidden.
#pragma once

#define KVMFC_API __attribute__((visibility("default")))
