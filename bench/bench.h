// The benchmark groups; each registers its comparisons (comparison.h) when called from main.
#ifndef VANTREL_BENCH_BENCH_H
#define VANTREL_BENCH_BENCH_H

#include <cstddef>
#include <vector>

#include "comparison.h"

/// The loop of the geometry benchmarks: each iteration stores op(i) for i = 0 … count−1, then tells the compiler
/// that the results are read, so that no work can be left out.
template <class Op>
void storeEach(benchmark::State& state, size_t count, Op op) {
    std::vector<decltype(op(size_t{0}))> out(count);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) out[i] = op(i);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void registerRandomBenchmarks();
void registerVectorBenchmarks();
void registerMatrixBenchmarks();
void registerArrayBenchmarks();
void registerLoopBenchmarks();
void registerQuaternionBenchmarks();
void registerCameraBenchmarks();

#endif  // VANTREL_BENCH_BENCH_H
