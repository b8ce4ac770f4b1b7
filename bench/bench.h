// The benchmark groups; each registers its comparisons (comparison.h) when called from main.
#ifndef VANTREL_BENCH_BENCH_H
#define VANTREL_BENCH_BENCH_H

#include "comparison.h"

void registerRandomBenchmarks();
void registerVectorBenchmarks();

#endif  // VANTREL_BENCH_BENCH_H
