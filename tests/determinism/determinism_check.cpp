// Runs every section of the determinism workload and prints one line each: the name, the hash, and "ok" or the
// golden value it should have been; a section that promises the bits of other operations also runs the same work
// with those, whose hash must be its own. Exits with status 1 when any hash differs. It needs nothing but the
// libraries, so the determinism matrix can build it for any target, cross-compiled ones included.
#include "workload.h"

#include <cinttypes>
#include <cstdio>

int main() {
    int mismatches = 0;
    for (const DeterminismSection& section : determinismSections()) {
        const uint64_t hash = section.run();
        if (hash == section.golden) {
            std::printf("%-28s %016" PRIx64 " ok", section.name, hash);
        } else {
            std::printf("%-28s %016" PRIx64 " MISMATCH, golden %016" PRIx64, section.name, hash, section.golden);
            ++mismatches;
        }
        if (section.sameAs != nullptr) {
            const uint64_t same = section.sameAs();
            if (same == hash) {
                std::printf(", the same as the single operations");
            } else {
                std::printf(", but the single operations give %016" PRIx64, same);
                ++mismatches;
            }
        }
        std::printf("\n");
    }
    return mismatches == 0 ? 0 : 1;
}
