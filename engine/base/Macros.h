#pragma once
// Programmer-error checks: assert in debug builds, and a safe return in release builds.

#include <cassert>

#define HT_ASSERT(cond, msg) assert((cond) && (msg))
#define HT_CHECK_RETURN(cond, msg, ...) \
    do {                                \
        if (!(cond)) {                  \
            assert(false && (msg));     \
            return __VA_ARGS__;         \
        }                               \
    } while (0)
