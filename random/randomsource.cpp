#include "random/randomsource.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// A double truncated toward zero and taken modulo 2^32, done in floating point so that no
// value is out of range of a conversion. Every double of magnitude 2^84 or more is a multiple
// of 2^32 and so gives 0; NaN and the infinities give 0 as well, continuing that.
uint32_t truncateModulo32(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::fmod(std::trunc(v), 4294967296.0);  // exact, in (−2^32, 2^32), sign of v
    if (r < 0) r += 4294967296.0;                       // exact: a whole number below 2^33
    return static_cast<uint32_t>(r);
}

// The two's complement reading of a 32-bit pattern, without an out-of-range conversion.
int32_t asSigned(uint32_t bits) {
    return bits < 0x80000000u ? static_cast<int32_t>(bits) : static_cast<int32_t>(bits - 0x80000000u) + INT32_MIN;
}

// hi − lo rounded to float, the width the real draws scale by. Where the float difference
// overflows (bounds near ±FLT_MAX) the exact double difference stands in, so that a draw stays
// finite instead of becoming an infinity, or NaN when it is multiplied by zero.
double rangeWidth(float lo, float hi) {
    const double exact = static_cast<double>(hi) - lo;
    const float rounded = static_cast<float>(exact);
    return std::isinf(rounded) && !std::isinf(exact) ? exact : rounded;
}

}  // namespace

cRandomSource::cRandomSource() { randomize(); }

cRandomSource::cRandomSource(uint32_t seed) { setSeed(seed); }

uint32_t cRandomSource::randomize() {
    const auto t = static_cast<uint32_t>(time(nullptr));
    setSeed(t);
    return t;
}

void cRandomSource::setSeed(uint32_t n) {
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
    return asSigned(base + offset);
}

float cRandomSource::randomRealInRange(float lo, float hi) {
    const float r = static_cast<float>(lo + unitReal() * rangeWidth(lo, hi));
    // The range is half-open, lo in and hi out, but rounding to float carries the sums of the topmost raw values
    // onto hi (0 … 10 gives 10 for the 203 topmost), and a width that rounded away from zero past it (2^24 … −3
    // has the width −16777220 and gives −3.99609375 for the topmost). Exactly there the result is held at the
    // float next to hi on the side of lo; lo itself is never crossed, since the sum moves away from it.
    const bool reachedHi = lo < hi ? r >= hi : hi < lo && r <= hi;
    return reachedHi && std::isfinite(hi) ? std::nextafter(hi, lo) : r;
}

void cRandomSource::randomUnitCirclePoint(float& x, float& y) {
    const float angle = randomRealInRange(0.0f, 6.2831855f);  // 2π rounded to float
    x = static_cast<float>(std::cos(static_cast<double>(angle)));
    y = static_cast<float>(std::sin(static_cast<double>(angle)));
}

float cRandomSource::mutateReal(float value, float lo, float hi, float spread) {
    if (spread == 1.0f) return randomRealInRange(lo, hi);
    float v = static_cast<float>(signedUnitReal() * spread * rangeWidth(lo, hi) + value);
    // Raise to lo first, then lower to hi: with reversed bounds the result is hi. A NaN (from a NaN value or
    // spread, or an infinite spread times a zero draw) counts as below lo.
    if (std::isnan(v) || v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

int32_t cRandomSource::mutateInt(int32_t value, int32_t lo, int32_t hi, float spread) {
    if (spread == 1.0f) return randomIntInRange(lo, hi);
    // hi − lo with 32-bit wrap-around (a range wider than 2^31 gives a negative span).
    const int32_t span = asSigned(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo));
    const double moved = signedUnitReal() * spread * span + static_cast<float>(value);
    int32_t v = asSigned(truncateModulo32(moved));
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

uint32_t cRandomSource::mutate24Bit(uint32_t value, float weight) {
    if (weight == 1.0f) return random24Bit();
    const double keep = (1.0 - weight) * value;
    // The fresh value times the weight is exact in double; the sum is rounded once.
    return truncateModulo32(static_cast<double>(random24Bit()) * weight + keep);
}

cRandomSource& cRandomSource::shared() {
    // A function-local static is initialised exactly once, even when threads make the first call at the same time.
    // It is never deleted, so that it outlives every static object that draws from it at exit.
    static cRandomSource* const instance = new cRandomSource(1);
    return *instance;
}
