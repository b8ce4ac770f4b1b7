// Fuzz target for cRandomSource: the input is a seed and then a script of operations with
// arbitrary arguments (every float bit pattern, NaN, infinities and denormals included).
// Each call is checked against the operation's promises: its result lies in the stated range,
// and it draws the stated number of raw values (none for the draws that return early).
#include "random/randomsource.h"
#include "tests/support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Hands out fixed-size values from the fuzzer's bytes; past the end every value is zero.
class cByteReader {
public:
    cByteReader(const uint8_t* data, size_t size) : next(data), left(size) {}
    bool empty() const { return left == 0; }
    // Only for types of which every bit pattern is a value (integers, float).
    template <typename T>
    T take() {
        T value{};
        const size_t n = left < sizeof(T) ? left : sizeof(T);
        std::memcpy(&value, next, n);
        next += n;
        left -= n;
        return value;
    }

private:
    const uint8_t* next;
    size_t left;
};

void require(bool kept, const char* operation, const char* promise) {
    if (kept) return;
    std::fprintf(stderr, "%s broke its promise: %s\n", operation, promise);
    std::abort();
}

// Two generators are in the same state when they go on with the same raw values. Two words
// compare the high halves of four consecutive states, so distinct states practically never pass.
bool sameState(cRandomSource a, cRandomSource b) {
    return a.randomWord() == b.randomWord() && a.randomWord() == b.randomWord();
}

// How many raw values took `before` to `after`; -1 when it is more than `limit`.
int wordsDrawn(cRandomSource before, const cRandomSource& after, int limit) {
    for (int n = 0; n <= limit; ++n) {
        if (sameState(before, after)) return n;
        before.randomWord();
    }
    return -1;
}

// The rejection loops draw until they accept; a run longer than this is practically impossible.
constexpr int kRejectionWordLimit = 3000;

bool finite(float v) { return std::isfinite(v); }

void runOne(cRandomSource& gen, cByteReader& in) {
    const cRandomSource before = gen;
    cRandomSource copy = gen;  // replays the same draws for the operations defined by another one
    switch (in.take<uint8_t>() % 17) {
        case 0: {
            const uint32_t n = in.take<uint32_t>();
            const uint32_t r = gen.randomBelow(n);
            require(n == 0 ? r == 0 : r < n, "randomBelow", "result below n, 0 for n = 0");
            require(wordsDrawn(before, gen, 1) == (n == 0 ? 0 : 1), "randomBelow", "one raw value, none for n = 0");
            break;
        }
        case 1: {
            const int32_t lo = in.take<int32_t>(), hi = in.take<int32_t>();
            const int32_t r = gen.randomIntInRange(lo, hi);
            require((lo <= hi ? lo : hi) <= r && r <= (lo <= hi ? hi : lo), "randomIntInRange", "result in range");
            require(copy.randomIntInRange(hi, lo) == r, "randomIntInRange", "reversed bounds give the same result");
            require(wordsDrawn(before, gen, 1) == (lo == hi ? 0 : 1), "randomIntInRange",
                    "one raw value, none for equal bounds");
            break;
        }
        case 2: {
            const unsigned r = gen.randomByte();
            require(r <= 255u, "randomByte", "result 0 ... 255");
            require(wordsDrawn(before, gen, 1) == 1, "randomByte", "one raw value");
            break;
        }
        case 3: {
            const uint16_t n = in.take<uint16_t>();
            const uint16_t r = gen.randomShortBelow(n);
            require(n == 0 ? r == 0 : r < n, "randomShortBelow", "result below n, 0 for n = 0");
            require(wordsDrawn(before, gen, 1) == (n == 0 ? 0 : 1), "randomShortBelow",
                    "one raw value, none for n = 0");
            break;
        }
        case 4: {
            require(gen.random24Bit() <= 0xFFFFFFu, "random24Bit", "result 0 ... 0xFFFFFF");
            require(wordsDrawn(before, gen, 1) == 1, "random24Bit", "one raw value");
            break;
        }
        case 5: {
            const float p = in.take<float>();
            const bool r = gen.randomBool(p);
            if (p >= 1) require(r, "randomBool", "true for p >= 1");
            if (p <= 0 || std::isnan(p)) require(!r, "randomBool", "false for p <= 0 and for NaN");
            require(wordsDrawn(before, gen, 1) == 1, "randomBool", "one raw value");
            break;
        }
        case 6: {
            const float r = gen.randomUnitReal();
            require(0 <= r && r <= 1, "randomUnitReal", "result in [0, 1]");
            require(wordsDrawn(before, gen, 1) == 1, "randomUnitReal", "one raw value");
            break;
        }
        case 7: {
            const float r = gen.randomSign();
            require(r == 1 || r == -1, "randomSign", "result +1 or -1");
            require(wordsDrawn(before, gen, 1) == 1, "randomSign", "one raw value");
            break;
        }
        case 8: {
            const float r = gen.randomSignedUnitReal();
            require(-1 <= r && r <= 1, "randomSignedUnitReal", "result in [-1, 1]");
            require(wordsDrawn(before, gen, 1) == 1, "randomSignedUnitReal", "one raw value");
            break;
        }
        case 9: {
            const float lo = in.take<float>(), hi = in.take<float>();
            const float r = gen.randomRealInRange(lo, hi);
            if (finite(lo) && finite(hi)) {
                require(std::fmin(lo, hi) <= r && r <= std::fmax(lo, hi), "randomRealInRange",
                        "result between the bounds");
                if (lo == hi) require(r == lo, "randomRealInRange", "lo for equal bounds");
                if (lo != hi) require(r != hi, "randomRealInRange", "hi left out");
            }
            require(wordsDrawn(before, gen, 1) == 1, "randomRealInRange", "one raw value");
            break;
        }
        case 10: {
            float x = 0, y = 0;
            gen.randomUnitDiscPoint(x, y);
            require(double(x) * x + double(y) * y <= 1, "randomUnitDiscPoint", "x^2 + y^2 <= 1");
            const int words = wordsDrawn(before, gen, kRejectionWordLimit);
            require(words >= 2 && words % 2 == 0, "randomUnitDiscPoint", "two raw values per try");
            break;
        }
        case 11: {
            float x = 0, y = 0;
            gen.randomUnitCirclePoint(x, y);
            require(std::fabs(double(x) * x + double(y) * y - 1) <= 1e-6, "randomUnitCirclePoint", "unit length");
            require(wordsDrawn(before, gen, 1) == 1, "randomUnitCirclePoint", "one raw value");
            break;
        }
        case 12: {
            float x = 0, y = 0, z = 0;
            gen.randomUnitBallPoint(x, y, z);
            require(double(x) * x + double(y) * y + double(z) * z <= 1, "randomUnitBallPoint", "x^2 + y^2 + z^2 <= 1");
            const int words = wordsDrawn(before, gen, kRejectionWordLimit);
            require(words >= 3 && words % 3 == 0, "randomUnitBallPoint", "three raw values per try");
            break;
        }
        case 13: {
            float x = 0, y = 0, z = 0;
            gen.randomUnitSpherePoint(x, y, z);
            const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
            require(std::fabs(length - 1) <= 1e-6, "randomUnitSpherePoint", "unit length");
            const int words = wordsDrawn(before, gen, kRejectionWordLimit);
            require(words >= 3 && words % 3 == 0, "randomUnitSpherePoint", "three raw values per try");
            break;
        }
        case 14: {
            const float value = in.take<float>(), lo = in.take<float>(), hi = in.take<float>();
            const float spread = in.take<float>();
            const float r = gen.mutateReal(value, lo, hi, spread);
            if (spread == 1) {
                require(sameBits(r, copy.randomRealInRange(lo, hi)), "mutateReal", "spread 1 is randomRealInRange");
            } else if (finite(value) && finite(lo) && finite(hi) && finite(spread)) {
                if (lo <= hi)
                    require(lo <= r && r <= hi, "mutateReal", "result in [lo, hi]");
                else
                    require(sameBits(r, hi), "mutateReal", "hi when lo > hi");
            }
            require(wordsDrawn(before, gen, 1) == 1, "mutateReal", "one raw value");
            break;
        }
        case 15: {
            const int32_t value = in.take<int32_t>(), lo = in.take<int32_t>(), hi = in.take<int32_t>();
            const float spread = in.take<float>();
            const int32_t r = gen.mutateInt(value, lo, hi, spread);
            if (spread == 1) {
                require(r == copy.randomIntInRange(lo, hi), "mutateInt", "spread 1 is randomIntInRange");
                require(wordsDrawn(before, gen, 1) == (lo == hi ? 0 : 1), "mutateInt",
                        "spread 1 draws as randomIntInRange");
            } else {
                // The clamps are made on integers, so this holds for every spread, NaN included.
                if (lo <= hi)
                    require(lo <= r && r <= hi, "mutateInt", "result in [lo, hi]");
                else
                    require(r == hi, "mutateInt", "hi when lo > hi");
                require(wordsDrawn(before, gen, 1) == 1, "mutateInt", "one raw value");
            }
            break;
        }
        case 16: {
            const uint32_t value = in.take<uint32_t>();
            const float weight = in.take<float>();
            const uint32_t r = gen.mutate24Bit(value, weight);
            const uint32_t fresh = copy.random24Bit();
            if (weight == 1) require(r == fresh, "mutate24Bit", "weight 1 is random24Bit");
            if (weight == 0) require(r == value, "mutate24Bit", "weight 0 keeps the value");
            if (0 < weight && weight < 1) {
                // A blend of two whole numbers, truncated toward zero: the rounding of the double
                // sum may put it just below the lower of the two, which truncates one lower.
                const uint32_t low = value < fresh ? value : fresh, high = value < fresh ? fresh : value;
                require(r <= high && uint64_t{r} + 1 >= low, "mutate24Bit",
                        "result between the value and the fresh number");
            }
            require(wordsDrawn(before, gen, 1) == 1, "mutate24Bit", "one raw value");
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cByteReader in(data, size);
    cRandomSource gen(in.take<uint32_t>());
    while (!in.empty()) runOne(gen, in);
    return 0;
}
