// Runs every section of the determinism workload and prints one line each: the name, the hash, and "ok" or the
// golden value it should have been. Exits with status 1 when any hash differs. It needs nothing but the
// libraries, so the determinism matrix can build it for any target, cross-compiled ones included.
#include "workload.h"

#include <cinttypes>
#include <cstdio>

int main() {
    int mismatches = 0;
    for (const DeterminismSection& section : determinismSections()) {
        const uint64_t hash = section.run();
        if (hash == section.golden) {
            std::printf("%-28s %016" PRIx64 " ok\n", section.name, hash);
        } else {
            std::printf("%-28s %016" PRIx64 " MISMATCH, golden %016" PRIx64 "\n", section.name, hash, section.golden);
            ++mismatches;
        }
    }
    return mismatches == 0 ? 0 : 1;
}
