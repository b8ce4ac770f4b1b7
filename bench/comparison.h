// Side-by-side benchmarks: each operation of ours runs beside one or more peers that do the same job,
// and the ratio table printed after the run says how our time compares with each peer's.
#ifndef VANTREL_BENCH_COMPARISON_H
#define VANTREL_BENCH_COMPARISON_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/// One way to do an operation: ours or a peer's, under the name it is shown with. A peer's target, when not 0,
/// replaces the operation's for the ratio to it; the floor contenders (floors.h) take 1.05.
struct Contender {
    std::string name;
    std::function<void(benchmark::State&)> run;
    double target = 0;
};

/// The highest ratio to a floor form that counts as met.
constexpr double kFloorTarget = 1.05;

/// A floor contender: "floor: <form>", with the floor's target.
inline Contender floor(const std::string& form, std::function<void(benchmark::State&)> run) {
    return {"floor: " + form, std::move(run), kFloorTarget};
}

/// Registers ours and each peer as "<operation>/<name>" and sets them side by side in the ratio table.
/// target is the highest ratio ours/peer that counts as met; itemsPerIteration is how many operations (or
/// points) one iteration of the benchmark loop does, so that the table shows the time of one; bytesPerIteration,
/// when not 0, the bytes one iteration reads, so that the table shows each side's GB/s too.
void compare(const std::string& operation, double target, int64_t itemsPerIteration, const Contender& ours,
             const std::vector<Contender>& peers, double bytesPerIteration = 0);

/// Runs the benchmarks selected on the command line and prints the ratio table after them.
int runComparisons(int argc, char** argv);

#endif  // VANTREL_BENCH_COMPARISON_H
