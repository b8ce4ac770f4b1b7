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
#ifndef VANTREL_RANDOM_RANDOMSOURCE_H
#define VANTREL_RANDOM_RANDOMSOURCE_H

#include <cstdint>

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
        const uint32_t first = step();
        const uint32_t second = step();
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

    // -- Shared instance --

    /// The geometry library's generator: created with seed 1 on first use, never destroyed.
    static cRandomSource& shared();

private:
    uint32_t step() {
        state = state * 214013u + 2531011u;
        return state;
    }

    uint32_t seed;   // the seed last given; kept for inspection in a debugger, never read back
    uint32_t state;  // running state of the recurrence
};

#endif  // VANTREL_RANDOM_RANDOMSOURCE_H
