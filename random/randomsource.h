// cRandomSource: a small, fast, repeatable pseudo-random generator.
//
// A 32-bit linear congruential generator, state = state * 214013 + 2531011 (mod 2^32),
// with a family of draws built on it. It is meant for graphics and simulation, where the
// same seed must give the same sequence on every platform; it is not for anything that
// needs unpredictability.
//
// Every draw goes through randomWord(), which advances the state by exactly two steps.
// An operation that returns without drawing (a zero bound, equal bounds) leaves the state
// where it was. Seeding also seeds the C library's generator with srand(); rand() itself
// is never called.
//
// Reals in and out are floats; inside an operation the arithmetic is carried in double and
// rounded to float only where a value is stored (an output coordinate, a width or angle, the
// result). The unit real u = raw / 2^32 is exact in double, and the draws use u itself,
// never its float rounding (which is 1.0 for the 128 topmost raw values).
//
// mutateInt and mutate24Bit truncate a double toward zero and take it modulo 2^32 in floating
// point, so every input has a defined result: a NaN or infinite intermediate (from a NaN or
// infinite spread or weight) gives 0, as every double of magnitude 2^84 or more does.
//
// Only draws whose arithmetic is exact before the final rounding are inline here, so that a
// user's translation unit compiled with floating-point contraction (fused multiply-add)
// still gets the library's results; longer double chains live in randomsource.cpp.
//
// Two traps of the draws above, kept as they are because programs rely on their numbers:
// - Draws built on the raw value's low bits repeat far sooner than the 2^31 raw values of the
//   whole sequence: bits k and 16 + k of a raw value (k < 16) repeat after 2^(16+k) raw values,
//   so randomBool(0.5), randomSign, randomBelow(2), randomShortBelow(2) and the parity of
//   randomIntInRange(1, 6) repeat after 65,536 draws, randomBelow(8) after 2^18, randomByte
//   after 2^23 and randomBelow(1024) after 2^25 (the README has the whole table).
//   randomBelowUnbiased and randomIntInRangeUnbiased take the high bits instead.
// - Neighbouring seeds give related streams: the first raw value of cRandomSource(k) climbs
//   with k. fromKey and the seed-sequence constructor mix the key first, so that neighbouring
//   keys give unrelated streams.
//
// For the standard library the generator is a uniform random bit generator (result_type, min,
// max, operator()), and its state can be compared, written and read as the standard engines'
// can. The standard distributions driven by it give numbers that differ between standard
// libraries; the draws here give the same bits everywhere.
#ifndef VANTREL_RANDOM_RANDOMSOURCE_H
#define VANTREL_RANDOM_RANDOMSOURCE_H

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <type_traits>
#include <utility>

// Fast-math in the including code applies to the inline operations here. What it changes is stated in the README
// (Exactness) and in this compile-time message, which clang is kept from turning into an error under -Werror.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic warning "-W#pragma-messages"
#endif
#pragma message(                                                                                                   \
    "vantrel: with fast-math (-ffast-math, -Ofast or -ffinite-math-only) the inline draws of "                     \
    "random/randomsource.h may give other results than documented: a NaN probability in randomBool, the last bit " \
    "of a sphere point, and which disc, ball or sphere candidates are kept; the library's compiled draws are "     \
    "unaffected (README, Exactness)")
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#endif

// So does x87 arithmetic (32-bit x86 without SSE2 arithmetic), whose 80-bit intermediates are not rounded to double.
// The library's CMake targets and vantrel.pc give the code that uses it -msse2 -mfpmath=sse.
#if (defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0) || (defined(__i386__) && !defined(__SSE2_MATH__))
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic warning "-W#pragma-messages"
#endif
#pragma message(                                                                                               \
    "vantrel: with x87 arithmetic (32-bit x86 without -msse2 -mfpmath=sse) the inline draws of "               \
    "random/randomsource.h may give other results than documented: which disc, ball or sphere candidates are " \
    "kept, where a sum of squares lies within a rounding of 1; the library's compiled draws are unaffected "   \
    "(README, Exactness)")
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#endif

class cRandomSource;

namespace randomsource_detail {
// What the seed-sequence constructor accepts: a type with generate(uint32_t*, uint32_t*) that is neither a
// cRandomSource (so that a copy from a non-const generator stays a copy) nor convertible to the integer seed.
template <class T, class = void>
struct isSeedSequence : std::false_type {};
template <class T>
struct isSeedSequence<
    T, std::void_t<decltype(std::declval<T&>().generate(std::declval<uint32_t*>(), std::declval<uint32_t*>()))>>
    : std::bool_constant<!std::is_base_of<cRandomSource, std::remove_cv_t<T>>::value &&
                         !std::is_convertible<T&, uint32_t>::value> {};
}  // namespace randomsource_detail

/// A repeatable 32-bit linear congruential generator and its draws; a copy carries on the same sequence.
class cRandomSource {
public:
    // -- Seeding --

    /// Seeds from the calendar time, as randomize() does.
    cRandomSource();
    /// Seeds with setSeed(seed); neighbouring seeds give related streams, so for one stream a particle use fromKey.
    explicit cRandomSource(uint32_t seed);
    /// Seeds from time() in whole seconds (and srand() with it); returns the seed used.
    uint32_t randomize();
    /// Restarts the sequence from n (dropping a kept Gaussian value), and calls srand(n).
    void setSeed(uint32_t n);

    /// Seeds from a std::seed_seq-like sequence: its first two generated words w0, w1 give fromKey(w0 + 2^32 × w1).
    /// Never chosen for a cRandomSource or for what converts to an integer seed, which keep their constructors.
    template <class SeedSeq, class = std::enable_if_t<randomsource_detail::isSeedSequence<SeedSeq>::value>>
    explicit cRandomSource(SeedSeq& seq) : state(0) {
        uint32_t words[2] = {0, 0};
        seq.generate(words + 0, words + 2);
        seedFromKey(static_cast<uint64_t>(words[0]) | static_cast<uint64_t>(words[1]) << 32);
    }
    /// A generator seeded from a 64-bit key mixed by a bijective finaliser, so that neighbouring keys give unrelated
    /// streams; keys that differ only in their low 32 bits never share a starting state. Calls srand like setSeed.
    static cRandomSource fromKey(uint64_t key);

    /// Skips n raw values in O(log n): the generator that n calls of randomWord() leave (a kept Gaussian value stays).
    void discard(unsigned long long n);

    // -- The standard library's uniform random bit generator --

    /// The type of a raw value.
    using result_type = uint32_t;
    /// The least raw value, 0.
    static constexpr result_type min() { return 0; }
    /// The greatest raw value, 2^32 − 1.
    static constexpr result_type max() { return UINT32_MAX; }
    /// The next raw value, randomWord().
    result_type operator()() { return randomWord(); }

    // -- Integer draws --

    /// Raw 32-bit value: the high halves of the next two states, the first one on top.
    uint32_t randomWord() {
        // The low bits of a power-of-two LCG have short periods (bit k repeats after
        // 2^(k+1) steps), so only the high half of each state reaches the caller.
        // Both states come straight from the current one (the second through the squared
        // multiplier), so the two multiplications run side by side rather than one after the other.
        const uint32_t first = state * MULTIPLIER + INCREMENT;
        const uint32_t second = state * MULTIPLIER_TWICE + INCREMENT_TWICE;
        state = second;
        return (first & 0xFFFF0000u) | (second >> 16);
    }
    /// 0 … n−1 by plain modulo; 0, without drawing, when n is 0. From the low bits: randomBelow(2^k) repeats after
    /// 2^(15+k) draws (randomBelow(2) after 65,536); randomBelowUnbiased takes the high bits.
    uint32_t randomBelow(uint32_t n) { return n == 0 ? 0 : randomWord() % n; }
    /// Uniform in [min(lo, hi), max(lo, hi)] by plain modulo; lo, without drawing, when lo == hi. An even span's
    /// parity repeats after 65,536 draws; randomIntInRangeUnbiased takes the high bits.
    int32_t randomIntInRange(int32_t lo, int32_t hi);
    /// 0 … 255: the lowest 8 bits of a raw value, which repeat after 2^23 draws; randomBelowUnbiased(256) does not.
    uint8_t randomByte() { return static_cast<uint8_t>(randomWord() & 0xFFu); }
    /// 0 … n−1 from the low 16 bits of a raw value; 0, without drawing, when n is 0. randomShortBelow(2^k) repeats
    /// after 2^(15+k) draws; randomBelowUnbiased does not.
    uint16_t randomShortBelow(uint16_t n) { return n == 0 ? 0 : static_cast<uint16_t>((randomWord() & 0xFFFFu) % n); }
    /// 0 … 0xFFFFFF: the lowest 24 bits of a raw value.
    uint32_t random24Bit() { return randomWord() & 0xFFFFFFu; }
    /// 0 … n−1 uniformly, from the raw value's high bits (multiplication, rejecting the few biased products, each
    /// rejection one more raw value); 0, without drawing, when n is 0.
    uint32_t randomBelowUnbiased(uint32_t n);
    /// Uniform in [min(lo, hi), max(lo, hi)] as randomBelowUnbiased draws; lo, without drawing, when lo == hi.
    int32_t randomIntInRangeUnbiased(int32_t lo, int32_t hi);

    // -- Coins, signs and reals --

    /// True with probability p: u < p, so false for p <= 0 or NaN and true for p >= 1; p == 0.5 uses the lowest bit,
    /// which repeats after 65,536 draws (randomBelowUnbiased(2) == 1 is a fair coin from the top bit).
    bool randomBool(float p) {
        // The p == 0.5 case is a fair coin from the lowest bit, where the general case reads the highest ones.
        if (p == 0.5f) return (randomWord() & 1u) != 0;
        return unitReal() < p;
    }
    /// u rounded to float: in [0, 1], where 1.0 comes from the 128 topmost raw values.
    float randomUnitReal() {
        // Scaling by a power of two commutes with rounding, so rounding the raw value to float and then
        // scaling gives exactly u rounded to float, with one conversion fewer.
        return static_cast<float>(randomWord()) * 0x1p-32f;
    }
    /// +1 when the raw value is odd, −1 when it is even: the lowest bit, which repeats after 65,536 draws (a walk is
    /// back at 0 then); 2 × randomBelowUnbiased(2) − 1 takes the top bit.
    float randomSign() { return (randomWord() & 1u) != 0 ? 1.0f : -1.0f; }
    /// 2u − 1 rounded to float: in [−1, 1], where 1.0 comes from the 64 topmost raw values.
    float randomSignedUnitReal() { return static_cast<float>(signedUnitReal()); }
    /// lo + u × (hi − lo), the width rounded to float, held between the bounds with lo in and hi out (the float next to
    /// hi towards lo where rounding reaches a finite hi); lo, still drawing, if lo == hi.
    /// Infinite bounds give no number in range: NaN when lo is infinite (equal infinite bounds too), and for a finite
    /// lo and an infinite hi, hi itself, except NaN when the raw value is 0 (0 × ∞).
    float randomRealInRange(float lo, float hi);

    // -- Gaussian and exponential reals --

    /// mean + deviation × z in double, rounded to float, z a standard normal by the polar method (two raw values a
    /// pair of candidates, one of each accepted pair kept for the next call); deviation 0 gives mean, a negative one
    /// the same law mirrored, a NaN parameter NaN, an infinite deviation ±∞ by z's sign (NaN in the rare z = 0), an
    /// infinite mean itself for a finite deviation. Same bits everywhere.
    float randomGaussian(float mean, float deviation);
    /// −log(1 − u) / rate in double, rounded to float, from one raw value: mean 1 / rate; +∞ rate gives 0, rate 0
    /// gives +∞, a negative or NaN rate NaN, each still drawing one raw value. Same bits everywhere.
    float randomExponential(float rate);

    // -- Points --

    /// A point of the unit disc by rejection (x² + y² <= 1), each coordinate a randomSignedUnitReal.
    void randomUnitDiscPoint(float& x, float& y) {
        // The squares of floats are exact in double, so the sum is rounded once whatever the compiler fuses.
        do {
            x = randomSignedUnitReal();
            y = randomSignedUnitReal();
        } while (squared(x) + squared(y) > 1.0);
    }
    /// A point of the unit circle at an angle randomRealInRange(0, 2π as a float).
    void randomUnitCirclePoint(float& x, float& y);
    /// A point of the unit ball by rejection (x² + y² + z² <= 1), drawn x, y, z.
    void randomUnitBallPoint(float& x, float& y, float& z) {
        do {
            x = randomSignedUnitReal();
            y = randomSignedUnitReal();
            z = randomSignedUnitReal();
        } while (squared(x) + squared(y) + squared(z) > 1.0);
    }
    /// A unit ball point divided by its float length, drawn again while that length is 0.001 or less.
    void randomUnitSpherePoint(float& x, float& y, float& z) {
        float length = 0.0f;
        do {
            randomUnitBallPoint(x, y, z);
            length = static_cast<float>(std::sqrt(squared(x) + squared(y) + squared(z)));
        } while (!(length > 0.001));
        // A float quotient is the double quotient rounded to float (double carries more than twice
        // float's 24 bits, so rounding twice never differs), so the divisions are done in float.
        x /= length;
        y /= length;
        z /= length;
    }

    // -- Mutations --

    /// value + (2u − 1) × spread × (hi − lo), rounded, clamped to lo, then hi (NaN to lo); spread 1: randomRealInRange.
    float mutateReal(float value, float lo, float hi, float spread);
    /// float(value) + (2u − 1) × spread × (hi − lo), truncated mod 2^32, clamped to lo, then hi; spread 1: fresh draw.
    int32_t mutateInt(int32_t value, int32_t lo, int32_t hi, float spread);
    /// random24Bit() × weight + (1 − weight) × value, truncated modulo 2^32; weight 1: random24Bit() itself.
    uint32_t mutate24Bit(uint32_t value, float weight);

    // -- Shared instance --

    /// The geometry library's generator: created with seed 1 on first use, never destroyed. The first use may come
    /// from several threads at once; the generator itself is not for concurrent use: its draws change its state
    /// unlocked, so threads that draw from it must take turns (or use generators of their own).
    static cRandomSource& shared();

    /// Equal when every later draw is equal: the same state and the same kept Gaussian value, if any.
    friend bool operator==(const cRandomSource& a, const cRandomSource& b) {
        return a.state == b.state && a.hasSpareNormal == b.hasSpareNormal && a.spareNormalBits == b.spareNormalBits;
    }
    /// Not equal when some later draw differs.
    friend bool operator!=(const cRandomSource& a, const cRandomSource& b) { return !(a == b); }

private:
    // A generator whose seeding follows at once (fromKey's), so that srand is called once, by that seeding.
    struct Unseeded {};
    explicit cRandomSource(Unseeded) : state(0) {}
    void seedFromKey(uint64_t key);
    friend std::ostream& operator<<(std::ostream& out, const cRandomSource& g);
    friend std::istream& operator>>(std::istream& in, cRandomSource& g);

    // The recurrence state * MULTIPLIER + INCREMENT, and the same applied twice in one step.
    static constexpr uint32_t MULTIPLIER = 214013u;
    static constexpr uint32_t INCREMENT = 2531011u;
    static constexpr uint32_t MULTIPLIER_TWICE = MULTIPLIER * MULTIPLIER;
    static constexpr uint32_t INCREMENT_TWICE = MULTIPLIER * INCREMENT + INCREMENT;

    // u = raw / 2^32, exact in double.
    double unitReal() { return static_cast<double>(randomWord()) * 0x1p-32; }
    // 2u − 1 = (raw − 2^31) / 2^31, exact in double (so fusing cannot change it).
    double signedUnitReal() { return static_cast<double>(randomWord()) * 0x1p-31 - 1.0; }
    // The square of a float, exact in double.
    static double squared(float v) { return static_cast<double>(v) * v; }

    uint32_t state;  // running state of the recurrence; seeding sets it to the seed
    // The second standard normal of the last accepted polar pair, until randomGaussian uses it. Its bit pattern is
    // kept (0 when there is none), so that comparing and writing the state are exact.
    bool hasSpareNormal = false;
    uint64_t spareNormalBits = 0;
};

/// Writes the state as three decimal integers separated by a space (the recurrence's state, 1 or 0 for a kept Gaussian
/// value, its bit pattern or 0), whatever the stream's flags and locale.
std::ostream& operator<<(std::ostream& out, const cRandomSource& g);
/// Reads what << writes, whatever the stream's flags and locale; on malformed text sets failbit and leaves g as it was.
std::istream& operator>>(std::istream& in, cRandomSource& g);

#endif  // VANTREL_RANDOM_RANDOMSOURCE_H
