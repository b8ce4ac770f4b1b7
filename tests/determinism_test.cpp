// Determinism in the test suite: every section of the workload in tests/determinism/ gives its golden hash. The
// tests build this file twice, with the library sources compiled into each executable at -O0 and at -O2, so the
// optimiser can change no rounding; g++ builds it in the default build and clang++ in the sanitizer build, so
// neither can the compiler. The determinism matrix (make test-determinism) runs the same workload in other builds.
#include "determinism/workload.h"

#include <gtest/gtest.h>

#include <ios>
#include <ostream>

// The section's name in a case's description, not its bytes.
void PrintTo(const DeterminismSection& section, std::ostream* out) { *out << section.name; }

namespace {

class Determinism : public testing::TestWithParam<DeterminismSection> {};

TEST_P(Determinism, SectionGivesItsGoldenHash) {
    const DeterminismSection& section = GetParam();
    const uint64_t hash = section.run();
    EXPECT_EQ(hash, section.golden) << std::hex << std::showbase << section.name << " now hashes to " << hash;
    if (section.sameAs != nullptr) {
        EXPECT_EQ(section.sameAs(), hash) << section.name << " differs from the single operations' results";
    }
}

// The instantiation is named after the optimisation level, so that the two executables' cases differ.
INSTANTIATE_TEST_SUITE_P(VANTREL_DETERMINISM_SUITE, Determinism, testing::ValuesIn(determinismSections()),
                         [](const testing::TestParamInfo<DeterminismSection>& section) { return section.param.name; });

}  // namespace
