/*
 * Registers each operation's contenders with Google Benchmark and turns their measured times into
 * a table of ratios. compare() adds a record to a shared list as it registers; runComparisons()
 * then feeds the runs to a reporter that files times under "<operation>/<name>" and looks up the
 * same keys at the end to pair ours with each peer. Calls to compare() must therefore come before
 * runComparisons().
 */
#include "comparison.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

struct Comparison {
    std::string operation;
    double target;
    int64_t itemsPerIteration;
    double bytesPerIteration;
    std::string ours;
    std::vector<std::string> peers;
    // Parallel to peers: targets[p] is the highest ratio that counts as met against peers[p].
    std::vector<double> targets;
};

std::vector<Comparison>& comparisons() {
    static std::vector<Comparison> all;
    return all;
}

// Takes a copy, so sorting leaves the caller's order alone. values must not be empty; an even
// count averages the middle two, so 1, 2, 4, 10 gives 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The console output as usual, and then one line for each pair ours/peer. The time of a contender is the
// median over the repetitions of its processor time per iteration (processor time, not wall time, so that
// moments in which another process held the core do not count against either side).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A contender that skipped itself with an error has no usable time; leaving it out of
            // both maps drops its row from the table.
            if (run.error_occurred) continue;
            // The multiplier is units per second, so the division gives seconds: 2.5 in
            // microseconds is 2.5 / 1e6 * 1e9 = 2500 ns.
            const double ns = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                // Other aggregates, such as the mean, are dropped here so that they never enter
                // the median of the repetitions.
                if (run.aggregate_name == "median") medianNs[name] = ns;
            } else {
                repetitionNs[name].push_back(ns);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatio ours/peer: median processor time per operation (per element for the array operations)\n");
        std::printf("%-34s %-40s %10s %10s %7s %7s\n", "operation", "peer", "ours ns", "peer ns", "ratio", "target");
        int missed = 0;
        for (const Comparison& c : comparisons()) {
            double ours = 0;
            // Without a time for ours, as when a command-line filter left it out, no ratio of this
            // operation can be formed.
            if (!timeOf(c.operation + "/" + c.ours, ours)) continue;
            for (size_t p = 0; p < c.peers.size(); ++p) {
                const std::string& peer = c.peers[p];
                const double target = c.targets[p];
                double theirs = 0;
                if (!timeOf(c.operation + "/" + peer, theirs)) continue;
                // Both times are per whole iteration, so the item count cancels; only the printed
                // ns columns are divided by it.
                const double ratio = ours / theirs;
                const bool met = ratio <= target;
                missed += met ? 0 : 1;
                std::printf("%-34s %-40s %10.3f %10.3f %7.3f %7.2f%s", c.operation.c_str(), peer.c_str(),
                            ours / c.itemsPerIteration, theirs / c.itemsPerIteration, ratio, target,
                            met ? "" : "  MISSED");
                // Bytes per nanosecond are GB/s.
                if (c.bytesPerIteration > 0)
                    std::printf("  %.2f / %.2f GB/s", c.bytesPerIteration / ours, c.bytesPerIteration / theirs);
                std::printf("\n");
            }
        }
        std::printf("%d ratio(s) above target\n", missed);
    }

private:
    // The median aggregate when the run had repetitions, otherwise the median of the runs seen.
    bool timeOf(const std::string& name, double& ns) const {
        const auto m = medianNs.find(name);
        if (m != medianNs.end()) {
            ns = m->second;
            return true;
        }
        const auto r = repetitionNs.find(name);
        if (r == repetitionNs.end() || r->second.empty()) return false;
        ns = median(r->second);
        return true;
    }

    std::map<std::string, double> medianNs;
    std::map<std::string, std::vector<double>> repetitionNs;
};

}  // namespace

void compare(const std::string& operation, double target, int64_t itemsPerIteration, const Contender& ours,
             const std::vector<Contender>& peers, double bytesPerIteration) {
    Comparison c{operation, target, itemsPerIteration, bytesPerIteration, ours.name, {}, {}};
    benchmark::RegisterBenchmark((operation + "/" + ours.name).c_str(), ours.run);
    for (const Contender& peer : peers) {
        benchmark::RegisterBenchmark((operation + "/" + peer.name).c_str(), peer.run);
        c.peers.push_back(peer.name);
        // Pushed together with the name to keep both lists in step; a peer target of 0 falls back
        // to the operation's.
        c.targets.push_back(peer.target > 0 ? peer.target : target);
    }
    comparisons().push_back(c);
}

int runComparisons(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
