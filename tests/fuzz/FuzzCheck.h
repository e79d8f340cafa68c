#pragma once
// A property a fuzz target asserts: when it does not hold, the sanitizer's report channel gets a
// one-line summary and the process aborts, so libFuzzer keeps the input as a crash.
#include <sanitizer/common_interface_defs.h>

#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            __sanitizer_report_error_summary("fuzz property failed: " #condition " at " __FILE__);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
