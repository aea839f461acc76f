#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a message when an invariant fails; libFuzzer keeps the input.
#define FUZZ_CHECK(condition, ...)                                      \
    do {                                                                \
        if (!(condition)) {                                             \
            std::fprintf(stderr, "invariant failed: %s: ", #condition); \
            std::fprintf(stderr, __VA_ARGS__);                          \
            std::fputc('\n', stderr);                                   \
            std::abort();                                               \
        }                                                               \
    } while (false)
