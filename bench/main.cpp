// vantrel_bench: our libraries beside their peers in one run, followed by the table of ratios ours/peer.
#include "bench.h"

int main(int argc, char** argv) {
    registerRandomBenchmarks();
    registerVectorBenchmarks();
    registerMatrixBenchmarks();
    return runComparisons(argc, argv);
}
