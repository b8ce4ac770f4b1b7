// The determinism workload: fixed sequences of calls into the generator and the geometry library, in named
// sections, each hashed bit for bit and compared with its own golden value. The check program
// (determinism_check.cpp) runs it in every build of the determinism matrix, and the GoogleTest cases in
// tests/determinism_test.cpp run it in the test suite.
#ifndef VANTREL_TESTS_DETERMINISM_WORKLOAD_H
#define VANTREL_TESTS_DETERMINISM_WORKLOAD_H

#include <cstdint>
#include <vector>

struct DeterminismSection {
    const char* name;
    uint64_t golden;
    /// Runs the section from a fixed start (the shared generator reseeded) and returns its hash.
    uint64_t (*run)();
    /// For a section of operations that promise the bits of other operations: the same work done with those,
    /// whose hash must equal run's (compared as computed, not only through the golden value); or none.
    uint64_t (*sameAs)() = nullptr;
};

/// Every section, in a fixed order; each one's hash is independent of which others ran before it.
const std::vector<DeterminismSection>& determinismSections();

#endif  // VANTREL_TESTS_DETERMINISM_WORKLOAD_H
