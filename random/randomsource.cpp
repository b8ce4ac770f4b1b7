#include "random/randomsource.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <istream>
#include <ostream>
#include <string>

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

// An integer of [min(lo, hi), max(lo, hi)]: lo, without drawing, when lo == hi; otherwise the lower bound plus
// offset(span), span being the range's size. All arithmetic is unsigned, so no bounds can overflow. Over the whole
// int32 range the span wraps to 0; there every raw value is a valid offset, so the raw value is used whole.
template <class Offset>
int32_t inRange(int32_t lo, int32_t hi, cRandomSource& g, Offset offset) {
    if (lo == hi) return lo;
    if (lo > hi) {
        const int32_t t = lo;
        lo = hi;
        hi = t;
    }
    const uint32_t base = static_cast<uint32_t>(lo);
    const uint32_t span = static_cast<uint32_t>(hi) - base + 1u;
    return asSigned(base + (span == 0 ? g.randomWord() : offset(span)));
}

// hi − lo rounded to float, the width the real draws scale by. Where the float difference
// overflows (bounds near ±FLT_MAX) the exact double difference stands in, so that a draw stays
// finite instead of becoming an infinity, or NaN when it is multiplied by zero.
double rangeWidth(float lo, float hi) {
    const double exact = static_cast<double>(hi) - lo;
    const float rounded = static_cast<float>(exact);
    return std::isinf(rounded) && !std::isinf(exact) ? exact : rounded;
}

// A 32-bit bijective finaliser (xor-shifts and odd multipliers, each invertible modulo 2^32), whose every output bit
// depends on every input bit: neighbouring inputs give unrelated outputs.
uint32_t mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// The natural logarithm of a positive, normal, finite double from the basic operations alone, which IEEE arithmetic
// rounds the same everywhere, so that the Gaussian and exponential draws do not depend on the C library's log.
// x = m × 2^e with m in [√½, √2) (taken from the bits, exactly); log m = 2 atanh(t), t = (m − 1) / (m + 1), |t| <
// 0.1716, by its series to t^23 (the next term is below 2^-60 of the sum), its even and odd halves in two independent
// chains. Accurate to a few units in the last place.
double portableLog(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    int e = static_cast<int>(bits >> 52) - 1022;
    bits = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FE0000000000000ull;  // m in [0.5, 1)
    double m = 0.0;
    std::memcpy(&m, &bits, sizeof m);
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        e -= 1;
    }
    const double t = (m - 1.0) / (m + 1.0);
    const double t2 = t * t;
    const double t4 = t2 * t2;
    // Σ t^(2k) / (2k + 1) for k = 0 ... 11: the even k in t4 and the odd k in t4, then joined by t2.
    const double even = ((((1.0 / 21 * t4 + 1.0 / 17) * t4 + 1.0 / 13) * t4 + 1.0 / 9) * t4 + 1.0 / 5) * t4 + 1.0;
    const double odd = ((((1.0 / 23 * t4 + 1.0 / 19) * t4 + 1.0 / 15) * t4 + 1.0 / 11) * t4 + 1.0 / 7) * t4 + 1.0 / 3;
    const double series = even + t2 * odd;
    // ln 2 split in two, the high part with 33 significant bits, so that e times it is exact.
    constexpr double ln2High = 0x1.62e42feep-1;
    constexpr double ln2Low = 0x1.a39ef35793c76p-33;
    const double de = e;
    return de * ln2High + (2.0 * t * series + de * ln2Low);
}

// The affine map s -> a × s + c of the recurrence taken `steps` times, by squaring: (a, c) applied twice is
// (a², a × c + c). Arithmetic modulo 2^32.
uint32_t advanceState(uint32_t state, uint32_t multiplier, uint32_t increment, uint64_t steps) {
    uint32_t a = 1, c = 0;  // the map so far
    while (steps != 0) {
        if ((steps & 1u) != 0) {
            a *= multiplier;
            c = c * multiplier + increment;
        }
        increment = increment * multiplier + increment;
        multiplier *= multiplier;
        steps >>= 1;
    }
    return a * state + c;
}

// Writes a decimal integer with no sign, grouping or padding.
void appendDecimal(std::string& text, uint64_t v) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) text += digits[--n];
}

bool isSpaceCharacter(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads white space and then a decimal integer of at most `limit` from the stream's buffer, characters one by one, so
// that neither the stream's flags nor its locale change what is read. Sets eofbit where the text ends.
bool readDecimal(std::streambuf& buffer, uint64_t limit, uint64_t& value, std::ios_base::iostate& status) {
    using traits = std::char_traits<char>;
    int c = buffer.sgetc();
    while (c != traits::eof() && isSpaceCharacter(c)) c = buffer.snextc();
    value = 0;
    bool any = false;
    while (c >= '0' && c <= '9') {  // not the end: traits::eof() is negative
        const auto digit = static_cast<uint64_t>(c - '0');
        if (digit > limit || value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
        any = true;
        c = buffer.snextc();
    }
    if (c == traits::eof()) status |= std::ios_base::eofbit;
    return any;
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
    hasSpareNormal = false;
    spareNormalBits = 0;
    srand(n);
}

void cRandomSource::seedFromKey(uint64_t key) {
    // For a fixed high half the low half goes through a bijection, so keys that differ only there never share a
    // starting state; the high half moves the whole bijection.
    const auto low = static_cast<uint32_t>(key);
    const auto high = static_cast<uint32_t>(key >> 32);
    setSeed(mix32(low ^ mix32(high ^ 0x9E3779B9u)));
}

cRandomSource cRandomSource::fromKey(uint64_t key) {
    cRandomSource g{Unseeded{}};
    g.seedFromKey(key);
    return g;
}

void cRandomSource::discard(unsigned long long n) {
    // The state runs through all 2^32 values, so two steps a raw value count modulo 2^32.
    const uint64_t steps = (static_cast<uint64_t>(n) % 0x80000000u) * 2u;
    state = advanceState(state, MULTIPLIER, INCREMENT, steps);
}

uint32_t cRandomSource::randomBelowUnbiased(uint32_t n) {
    if (n == 0) return 0;
    // The high half of raw × n is uniform in 0 ... n − 1 once the products whose low half is below 2^32 mod n are
    // rejected (each result then has exactly floor(2^32 / n) raw values).
    uint64_t product = static_cast<uint64_t>(randomWord()) * n;
    if (static_cast<uint32_t>(product) < n) {
        const uint32_t threshold = (0u - n) % n;  // 2^32 mod n
        while (static_cast<uint32_t>(product) < threshold) product = static_cast<uint64_t>(randomWord()) * n;
    }
    return static_cast<uint32_t>(product >> 32);
}

int32_t cRandomSource::randomIntInRangeUnbiased(int32_t lo, int32_t hi) {
    return inRange(lo, hi, *this, [this](uint32_t span) { return randomBelowUnbiased(span); });
}

float cRandomSource::randomGaussian(float mean, float deviation) {
    double z = 0.0;
    if (hasSpareNormal) {
        std::memcpy(&z, &spareNormalBits, sizeof z);
        hasSpareNormal = false;
        spareNormalBits = 0;
    } else {
        // The polar method: a point of the unit disc (not its centre) by rejection, then both of its coordinates
        // scaled by √(−2 log s / s) are independent standard normals. Each candidate coordinate is 2u − 1, exact.
        double x = 0.0, y = 0.0, s = 0.0;
        do {
            x = signedUnitReal();
            y = signedUnitReal();
            s = x * x + y * y;
        } while (s >= 1.0 || s == 0.0);
        const double scale = std::sqrt(-2.0 * portableLog(s) / s);
        z = x * scale;
        const double spare = y * scale;
        std::memcpy(&spareNormalBits, &spare, sizeof spare);
        hasSpareNormal = true;
    }
    return static_cast<float>(static_cast<double>(mean) + static_cast<double>(deviation) * z);
}

float cRandomSource::randomExponential(float rate) {
    // 1 − u lies in [2^-32, 1] and is exact, so the logarithm is finite: the largest draw is 32 log 2 / rate.
    const double e = 0.0 - portableLog(1.0 - unitReal());
    if (std::isnan(rate) || rate < 0.0f) return NAN;
    if (rate == 0.0f) return INFINITY;
    return static_cast<float>(e / static_cast<double>(rate));
}

std::ostream& operator<<(std::ostream& out, const cRandomSource& g) {
    std::string text;
    appendDecimal(text, g.state);
    text += ' ';
    appendDecimal(text, g.hasSpareNormal ? 1 : 0);
    text += ' ';
    appendDecimal(text, g.spareNormalBits);
    // Written unformatted, so that no width, fill or locale applies.
    const std::ostream::sentry ready(out);
    if (ready && out.rdbuf()->sputn(text.data(), static_cast<std::streamsize>(text.size())) !=
                     static_cast<std::streamsize>(text.size())) {
        out.setstate(std::ios_base::badbit);
    }
    return out;
}

std::istream& operator>>(std::istream& in, cRandomSource& g) {
    // The sentry skips no white space (readDecimal does, whatever skipws says); nothing of g changes until all three
    // words have been read and checked.
    const std::istream::sentry ready(in, true);
    if (!ready) return in;
    std::ios_base::iostate status = std::ios_base::goodbit;
    uint64_t state = 0, hasSpare = 0, spareBits = 0;
    std::streambuf& buffer = *in.rdbuf();
    bool ok = readDecimal(buffer, UINT32_MAX, state, status) && readDecimal(buffer, 1, hasSpare, status) &&
              readDecimal(buffer, UINT64_MAX, spareBits, status);
    if (ok) {
        // A kept value is a finite double (the polar method gives no other); without one the pattern is 0.
        double spare = 0.0;
        std::memcpy(&spare, &spareBits, sizeof spare);
        ok = hasSpare == 1 ? std::isfinite(spare) : spareBits == 0;
    }
    if (ok) {
        g.state = static_cast<uint32_t>(state);
        g.hasSpareNormal = hasSpare == 1;
        g.spareNormalBits = spareBits;
    } else {
        status |= std::ios_base::failbit;
    }
    in.setstate(status);
    return in;
}

int32_t cRandomSource::randomIntInRange(int32_t lo, int32_t hi) {
    return inRange(lo, hi, *this, [this](uint32_t span) { return randomWord() % span; });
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
