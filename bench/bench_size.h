// The sizes a benchmark registers. A smoke run (TARNWICK_BENCH_SMOKE=1 in the environment)
// proves that every benchmark still runs: each registers one tiny size and runs it once, and
// its figures mean nothing. Any other run registers the sizes that are measured.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::bench {

inline bool SmokeRun() {
    const char* value = std::getenv("TARNWICK_BENCH_SMOKE");
    return value != nullptr && std::string_view(value) == "1";
}

// `normal` in a measured run, `tiny` in a smoke run.
inline std::int64_t SizeOr(std::int64_t normal, std::int64_t tiny) {
    return SmokeRun() ? tiny : normal;
}

// In a smoke run, one iteration. Apply it after Iterations().
inline void OnceInSmokeRun(benchmark::internal::Benchmark* b) {
    if (SmokeRun())
        b->Iterations(1);
}

// Registers each of `sizes` as the first argument, crossed with the values of each further
// argument in `others`; in a smoke run `tiny` alone, run once. Call it after Iterations().
inline benchmark::internal::Benchmark* Sized(benchmark::internal::Benchmark* b,
                                             std::vector<std::int64_t> sizes, std::int64_t tiny,
                                             std::vector<std::vector<std::int64_t>> others = {}) {
    std::vector<std::vector<std::int64_t>> product{SmokeRun() ? std::vector{tiny}
                                                              : std::move(sizes)};
    product.insert(product.end(), others.begin(), others.end());
    b->ArgsProduct(product);
    OnceInSmokeRun(b);
    return b;
}

}  // namespace tarnwick::bench
