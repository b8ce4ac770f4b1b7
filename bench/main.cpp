// vantrel_bench: our libraries beside their peers in one run, followed by the table of ratios ours/peer.
// VANTREL_ARRAY_FORM=portable, sse2 or avx2 in the environment makes the array operations take that form.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench.h"
#include "geometry/vectortransformation.h"

int main(int argc, char** argv) {
    using vectortransformation_detail::ArrayForm;
    if (const char* form = std::getenv("VANTREL_ARRAY_FORM")) {
        const ArrayForm chosen = std::strcmp(form, "portable") == 0 ? ArrayForm::portable
                                 : std::strcmp(form, "sse2") == 0   ? ArrayForm::sse2
                                 : std::strcmp(form, "avx2") == 0   ? ArrayForm::avx2
                                                                    : ArrayForm::automatic;
        if (chosen == ArrayForm::automatic || !vectortransformation_detail::useArrayForm(chosen)) {
            std::fprintf(stderr, "VANTREL_ARRAY_FORM=%s: no such form in this build or processor\n", form);
            return 1;
        }
    }
    registerRandomBenchmarks();
    registerVectorBenchmarks();
    registerMatrixBenchmarks();
    registerArrayBenchmarks();
    registerLoopBenchmarks();
    registerQuaternionBenchmarks();
    registerCameraBenchmarks();
    return runComparisons(argc, argv);
}
