// Side-by-side benchmarks: each operation of ours runs beside one or more peers that do the same job,
// and the ratio table printed after the run says how our time compares with each peer's.
#ifndef VANTREL_BENCH_COMPARISON_H
#define VANTREL_BENCH_COMPARISON_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// One way to do an operation: ours or a peer's, under the name it is shown with.
struct Contender {
    std::string name;
    std::function<void(benchmark::State&)> run;
};

/// Registers ours and each peer as "<operation>/<name>" and sets them side by side in the ratio table.
/// target is the highest ratio ours/peer that counts as met; itemsPerIteration is how many operations (or
/// points) one iteration of the benchmark loop does, so that the table shows the time of one.
void compare(const std::string& operation, double target, int64_t itemsPerIteration, const Contender& ours,
             const std::vector<Contender>& peers);

/// Runs the benchmarks selected on the command line and prints the ratio table after them.
int runComparisons(int argc, char** argv);

#endif  // VANTREL_BENCH_COMPARISON_H
