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
#ifndef VANTREL_RANDOM_RANDOMSOURCE_H
#define VANTREL_RANDOM_RANDOMSOURCE_H

#include <cfloat>
#include <cmath>
#include <cstdint>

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

/// A repeatable 32-bit linear congruential generator and its draws; a copy carries on the same sequence.
class cRandomSource {
public:
    // -- Seeding --

    /// Seeds from the calendar time, as randomize() does.
    cRandomSource();
    /// Seeds with setSeed(seed).
    explicit cRandomSource(uint32_t seed);
    /// Seeds from time() in whole seconds (and srand() with it); returns the seed used.
    uint32_t randomize();
    /// Restarts the sequence from n, and calls srand(n).
    void setSeed(uint32_t n);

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
    /// 0 … n−1 by plain modulo; 0, without drawing, when n is 0.
    uint32_t randomBelow(uint32_t n) { return n == 0 ? 0 : randomWord() % n; }
    /// Uniform in [min(lo, hi), max(lo, hi)] by plain modulo; lo, without drawing, when lo == hi.
    int32_t randomIntInRange(int32_t lo, int32_t hi);
    /// 0 … 255: the lowest 8 bits of a raw value.
    uint8_t randomByte() { return static_cast<uint8_t>(randomWord() & 0xFFu); }
    /// 0 … n−1 from the low 16 bits of a raw value; 0, without drawing, when n is 0.
    uint16_t randomShortBelow(uint16_t n) { return n == 0 ? 0 : static_cast<uint16_t>((randomWord() & 0xFFFFu) % n); }
    /// 0 … 0xFFFFFF: the lowest 24 bits of a raw value.
    uint32_t random24Bit() { return randomWord() & 0xFFFFFFu; }

    // -- Coins, signs and reals --

    /// True with probability p: u < p, so false for p <= 0 or NaN and true for p >= 1; p == 0.5 uses the lowest bit.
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
    /// +1 when the raw value is odd, −1 when it is even.
    float randomSign() { return (randomWord() & 1u) != 0 ? 1.0f : -1.0f; }
    /// 2u − 1 rounded to float: in [−1, 1], where 1.0 comes from the 64 topmost raw values.
    float randomSignedUnitReal() { return static_cast<float>(signedUnitReal()); }
    /// lo + u × (hi − lo), the width rounded to float, held between the bounds with lo in and hi out (the float next to
    /// hi towards lo where rounding reaches a finite hi); lo, still drawing, if lo == hi.
    /// Infinite bounds give no number in range: NaN when lo is infinite (equal infinite bounds too), and for a finite
    /// lo and an infinite hi, hi itself, except NaN when the raw value is 0 (0 × ∞).
    float randomRealInRange(float lo, float hi);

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

private:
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
};

#endif  // VANTREL_RANDOM_RANDOMSOURCE_H
