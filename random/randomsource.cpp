#include "random/randomsource.h"

#include <cstdlib>
#include <ctime>

cRandomSource::cRandomSource() { randomize(); }

cRandomSource::cRandomSource(uint32_t seed) { setSeed(seed); }

uint32_t cRandomSource::randomize() {
    const auto t = static_cast<uint32_t>(time(nullptr));
    setSeed(t);
    return t;
}

void cRandomSource::setSeed(uint32_t n) {
    seed = n;
    state = n;
    srand(n);
}

int32_t cRandomSource::randomIntInRange(int32_t lo, int32_t hi) {
    if (lo == hi) return lo;
    if (lo > hi) {
        const int32_t t = lo;
        lo = hi;
        hi = t;
    }
    // All arithmetic is unsigned, so no bounds can overflow. Over the whole int32 range the
    // span wraps to 0; there every raw value is a valid offset, so the raw value is used whole.
    const uint32_t base = static_cast<uint32_t>(lo);
    const uint32_t span = static_cast<uint32_t>(hi) - base + 1u;
    const uint32_t offset = span == 0 ? randomWord() : randomWord() % span;
    return static_cast<int32_t>(base + offset);
}

cRandomSource& cRandomSource::shared() {
    static cRandomSource* instance = nullptr;
    if (instance == nullptr) instance = new cRandomSource(1);
    return *instance;
}
