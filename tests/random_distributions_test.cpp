// Distributions: golden values, raw values drawn, the exact arithmetic at the edges of the unit
// interval, the clamping of the mutations, bad input, and statistical checks with fixed seeds.
//
// The golden values were worked out apart from this code, with the stated arithmetic in double
// precision and rounding to float where a value is stored.
#include "random/randomsource.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

// Seeds whose first raw value is known; RandomDistributions.SeedsGiveTheirFirstRawValue checks them.
constexpr uint32_t SEED_WORD_ZERO = 3385131726u;  // first raw value 0
constexpr uint32_t SEED_WORD_HALF = 3087201521u;  // 2^31: the signed unit real is 0
constexpr uint32_t SEED_WORD_TOP97 = 117682971u;  // 2^32 − 97: u rounds to 1.0f, 2u − 1 does not
constexpr uint32_t SEED_WORD_MAX_1 = 273697212u;  // 2^32 − 2
constexpr uint32_t SEED_WORD_MAX = 277791231u;    // 2^32 − 1
constexpr uint32_t SEED_FULL_WORD = 123456789u;   // 0xB3CB695E: u has 31 significant bits
// Seeds whose first ball point is shorter than 0.001 (0.000862) and just longer (0.00115).
constexpr uint32_t SEED_BALL_TOO_SHORT = 550434852u;
constexpr uint32_t SEED_BALL_SHORT_KEPT = 2399827745u;

// The two raw values that follow, as one number, to tell where a generator stands.
uint64_t nextTwoWords(cRandomSource source) {
    const uint64_t high = source.randomWord();
    return high << 32 | source.randomWord();
}

// How many raw values `op` drew from a generator seeded with `seed`: the k for which a fresh
// generator that drew k raw values goes on with the same words; −1 when none up to 64 does.
int rawValuesDrawn(uint32_t seed, const std::function<void(cRandomSource&)>& op) {
    cRandomSource used(seed);
    op(used);
    const uint64_t next = nextTwoWords(used);
    cRandomSource fresh(seed);
    for (int k = 0; k <= 64; ++k, fresh.randomWord())
        if (nextTwoWords(fresh) == next) return k;
    return -1;
}

// Whether `after` is `before` advanced by exactly one raw value.
bool drewOneRawValue(cRandomSource before, const cRandomSource& after) {
    before.randomWord();
    return nextTwoWords(before) == nextTwoWords(after);
}

// Pearson's statistic of observed counts against expected shares proportional to `weights`
// (equal shares when there are none).
double chiSquare(const std::vector<int>& counts, std::vector<double> weights = {}) {
    if (weights.empty()) weights.assign(counts.size(), 1.0);
    double total = 0, weightTotal = 0;
    for (size_t i = 0; i < counts.size(); ++i) total += counts[i], weightTotal += weights[i];
    double sum = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const double expected = total * weights[i] / weightTotal;
        sum += (counts[i] - expected) * (counts[i] - expected) / expected;
    }
    return sum;
}

// The chi-square value that a sound generator exceeds with a chance of about 3e-7 (five
// standard deviations, by the Wilson–Hilferty approximation). The seeds are fixed, so a sound
// build passes every time; a biased draw exceeds it by far at the sample sizes used here.
double chiSquareBound(size_t bins) {
    const double k = static_cast<double>(bins - 1);
    const double c = 1 - 2 / (9 * k) + 5 * std::sqrt(2 / (9 * k));
    return k * c * c * c;
}

// Counts of `samples` draws of a bin index in [0, bins).
std::vector<int> histogram(size_t bins, int samples, const std::function<size_t()>& bin) {
    std::vector<int> counts(bins, 0);
    for (int i = 0; i < samples; ++i) {
        const size_t b = bin();
        if (b < bins) ++counts[b];
    }
    return counts;
}

// The bin of v in [lo, hi) cut into `bins` equal parts; v == hi falls in the last one.
size_t binOf(double v, double lo, double hi, size_t bins) {
    const auto b = static_cast<size_t>((v - lo) / (hi - lo) * bins);
    return b < bins ? b : bins - 1;
}

double lengthOf(float x, float y, float z = 0) {
    return std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z);
}

// Exact comparison of reals that shows both sides in full (gtest streams doubles with 17 digits).
testing::AssertionResult isExactly(const char* gotText, const char* expectedText, double got, double expected) {
    if (got == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << gotText << " is " << got << ", not " << expected << " (" << expectedText
                                       << ")";
}
#define EXPECT_EXACT(got, expected) EXPECT_PRED_FORMAT2(isExactly, got, expected)
#define ASSERT_EXACT(got, expected) ASSERT_PRED_FORMAT2(isExactly, got, expected)

// A unit vector from float coordinates is off by a few float roundings at most.
constexpr double UNIT_LENGTH_TOLERANCE = 4 * FLT_EPSILON;

}  // namespace

TEST(RandomDistributions, SeedsGiveTheirFirstRawValue) {
    const struct {
        uint32_t seed, word;
    } cases[] = {{SEED_WORD_ZERO, 0u},           {SEED_WORD_HALF, 0x80000000u}, {SEED_WORD_TOP97, 0xFFFFFF9Fu},
                 {SEED_WORD_MAX_1, 0xFFFFFFFEu}, {SEED_WORD_MAX, 0xFFFFFFFFu},  {SEED_FULL_WORD, 0xB3CB695Eu}};
    for (const auto& c : cases) EXPECT_EQ(cRandomSource(c.seed).randomWord(), c.word) << "seed " << c.seed;
}

// Each operation's first result for seed 1, and how many raw values it drew.
TEST(RandomDistributions, GoldenValuesAndRawValuesDrawnForSeedOne) {
    struct Case {
        const char* what;
        int rawValues;
        std::function<void(cRandomSource&)> check;
    };
    const Case cases[] = {
        {"randomBool(0.5) is the lowest bit of 2738211", 1, [](cRandomSource& s) { EXPECT_TRUE(s.randomBool(0.5f)); }},
        {"randomBool(0.25)", 1, [](cRandomSource& s) { EXPECT_TRUE(s.randomBool(0.25f)); }},
        {"randomUnitReal", 1, [](cRandomSource& s) { EXPECT_EXACT(s.randomUnitReal(), 0.000637539429590106f); }},
        {"randomSign", 1, [](cRandomSource& s) { EXPECT_EXACT(s.randomSign(), 1.0f); }},
        {"randomSignedUnitReal", 1,
         [](cRandomSource& s) { EXPECT_EXACT(s.randomSignedUnitReal(), -0.9987249374389648f); }},
        {"randomRealInRange(-2, 5)", 1,
         [](cRandomSource& s) { EXPECT_EXACT(s.randomRealInRange(-2, 5), -1.995537281036377f); }},
        {"randomRealInRange(3, 3) still draws", 1,
         [](cRandomSource& s) { EXPECT_EXACT(s.randomRealInRange(3, 3), 3.0f); }},
        {"randomUnitDiscPoint (second try)", 4,
         [](cRandomSource& s) {
             float x, y;
             s.randomUnitDiscPoint(x, y);
             EXPECT_EXACT(x, 0.5849987864494324f);
             EXPECT_EXACT(y, -0.6497055888175964f);
         }},
        {"randomUnitCirclePoint", 1,
         [](cRandomSource& s) {
             float x, y;
             s.randomUnitCirclePoint(x, y);
             const double angle = 0.004005778580904007f;  // randomRealInRange(0, 6.2831855) for seed 1
             EXPECT_EXACT(x, static_cast<float>(std::cos(angle)));
             EXPECT_EXACT(y, static_cast<float>(std::sin(angle)));
         }},
        {"randomUnitBallPoint (fifth try)", 15,
         [](cRandomSource& s) {
             float x, y, z;
             s.randomUnitBallPoint(x, y, z);
             EXPECT_EXACT(x, 0.008916898630559444f);
             EXPECT_EXACT(y, 0.5316554307937622f);
             EXPECT_EXACT(z, -0.3982451260089874f);
         }},
        {"randomUnitSpherePoint", 15,
         [](cRandomSource& s) {
             float x, y, z;
             s.randomUnitSpherePoint(x, y, z);
             EXPECT_EXACT(x, 0.013422365300357342f);
             EXPECT_EXACT(y, 0.8002864718437195f);
             EXPECT_EXACT(z, -0.5994675755500793f);
         }},
        {"mutateReal(5, 0, 10, 0.3)", 1,
         [](cRandomSource& s) { EXPECT_EXACT(s.mutateReal(5, 0, 10, 0.3f), 2.0038251876831055f); }},
        {"mutateReal(5, 0, 10, 0) keeps value", 1,
         [](cRandomSource& s) { EXPECT_EXACT(s.mutateReal(5, 0, 10, 0), 5.0f); }},
        {"mutateReal(20, 0, 10, 0.1) cannot reach the range", 1,
         [](cRandomSource& s) { EXPECT_EXACT(s.mutateReal(20, 0, 10, 0.1f), 10.0f); }},
        {"mutateReal(7, -2, 5, 1) is randomRealInRange(-2, 5)", 1,
         [](cRandomSource& s) { EXPECT_EXACT(s.mutateReal(7, -2, 5, 1), -1.995537281036377f); }},
        {"mutateInt(100, -1000, 1000, 0.3)", 1,
         [](cRandomSource& s) { EXPECT_EQ(s.mutateInt(100, -1000, 1000, 0.3f), -499); }},
        {"mutateInt(123, 0, 1000, 0) keeps value", 1,
         [](cRandomSource& s) { EXPECT_EQ(s.mutateInt(123, 0, 1000, 0), 123); }},
        {"mutateInt(7, 3, 3, 1) is randomIntInRange(3, 3), no draw", 0,
         [](cRandomSource& s) { EXPECT_EQ(s.mutateInt(7, 3, 3, 1), 3); }},
        {"mutate24Bit(1000, 0.25)", 1, [](cRandomSource& s) { EXPECT_EQ(s.mutate24Bit(1000, 0.25f), 685302u); }},
        {"mutate24Bit(1000, 0) keeps value and still draws", 1,
         [](cRandomSource& s) { EXPECT_EQ(s.mutate24Bit(1000, 0), 1000u); }},
        {"mutate24Bit(1000, 1) is random24Bit", 1,
         [](cRandomSource& s) { EXPECT_EQ(s.mutate24Bit(1000, 1), 2738211u & 0xFFFFFFu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rawValuesDrawn(1, c.check), c.rawValues);
    }
}

// Runs of results from one generator. The range cases tell a rounded u (one of them differs
// for seed 1 and three for the topmost raw value) and an unrounded width apart; the topmost raw value's sum
// rounds to hi, so its result is the float next to hi.
TEST(RandomDistributions, GoldenSequences) {
    struct Case {
        const char* what;
        uint32_t seed;
        std::function<double(cRandomSource&)> draw;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"randomRealInRange(-2, 5)",
         1,
         [](cRandomSource& s) { return s.randomRealInRange(-2, 5); },
         {-1.995537281036377, -1.3233592510223389, 3.5474956035614014, -0.7739694714546204, 0.8799455761909485,
          -1.3905943632125854}},
        {"randomRealInRange(-2, 5), topmost raw value first",
         SEED_WORD_MAX,
         [](cRandomSource& s) { return s.randomRealInRange(-2, 5); },
         {4.999999523162842, 4.3291449546813965, 0.59616619348526, -1.373524785041809, -0.3887564241886139,
          2.495856523513794}},
        {"randomRealInRange(1.5, -7.25), reversed",
         SEED_WORD_MAX,
         [](cRandomSource& s) { return s.randomRealInRange(1.5f, -7.25f); },
         {-7.249999523162842, -6.411431312561035, -1.7452077865600586, 0.716905951499939, -0.5140544772148132,
          -4.119820594787598}},
        {"randomRealInRange(0.1, 16777217), width rounds to 2^24",
         1,
         [](cRandomSource& s) { return s.randomRealInRange(0.1f, 16777217.0f); },
         {10696.236328125, 1621735.625, 13295934.0, 2938482.75, 6902495.5, 1460590.0}},
        // Sums that nearly cancel, where a fused multiply-add (one rounding where there are two)
        // changes the float result.
        {"randomRealInRange(-554.08661, 234.84802), product and sum rounded apart",
         SEED_FULL_WORD,
         [](cRandomSource& s) { return s.randomRealInRange(-554.0866088867188f, 234.8480224609375f); },
         {-1.5333585906773806e-05}},
        {"randomRealInRange(-633.16205, 268.36395), product and sum rounded apart",
         SEED_FULL_WORD,
         [](cRandomSource& s) { return s.randomRealInRange(-633.1620483398438f, 268.36395263671875f); },
         {4.6776494855294e-06}},
        {"mutateReal(-9.8931170, -783.87158, 783.87158, 0.015594947), products and sum rounded apart",
         SEED_FULL_WORD,
         [](cRandomSource& s) {
             return s.mutateReal(-9.89311695098877f, -783.87158203125f, 783.87158203125f, 0.015594947151839733f);
         },
         {-6.851450962130912e-08}},
        {"mutateReal(-455.03323, -673.44043, 673.44043, 0.83490992), products and sum rounded apart",
         SEED_FULL_WORD,
         [](cRandomSource& s) {
             return s.mutateReal(-455.0332336425781f, -673.4404296875f, 673.4404296875f, 0.8349099159240723f);
         },
         {4.0511258703190833e-07}},
        {"mutateReal(5, 0, 10, 0.3)",
         1,
         [](cRandomSource& s) { return s.mutateReal(5, 0, 10, 0.3f); },
         {2.0038251876831055, 2.5799777507781982, 6.754996299743652, 3.0508832931518555}},
        {"mutateInt(100, -1000, 1000, 0.3): truncation toward zero",
         1,
         [](cRandomSource& s) { return s.mutateInt(100, -1000, 1000, 0.3f); },
         {-499, -384, 450, -289, -6, -395}},
        {"mutateInt(100, 0, 1000, 0.3): raised to lo",
         1,
         [](cRandomSource& s) { return s.mutateInt(100, 0, 1000, 0.3f); },
         {0, 0, 275, 0, 46, 0}},
        // Sums past 2^31 wrap to negative values, which are then raised to lo.
        {"mutateInt(2e9, 0, INT32_MAX, 0.9): modulo 2^32",
         1,
         [](cRandomSource& s) { return s.mutateInt(2000000000, 0, INT32_MAX, 0.9f); },
         {69729158, 440912621, 0, 744291160, 1657599703, 403784682, 0, 0}},
        {"mutate24Bit(1000, 0.25)",
         1,
         [](cRandomSource& s) { return s.mutate24Bit(1000, 0.25f); },
         {685302, 3128527, 3691081, 3514265}},
        {"mutate24Bit(4e9, 0.25)",
         1,
         [](cRandomSource& s) { return s.mutate24Bit(4000000000u, 0.25f); },
         {3000684552, 3003127777, 3003690331, 3003513515}},
        {"mutate24Bit(4e9, 2): negative sums wrap",
         1,
         [](cRandomSource& s) { return s.mutate24Bit(4000000000u, 2); },
         {300443718, 319989512, 324489944, 323075420}},
        {"mutate24Bit(7, -0.5): negative sums wrap",
         1,
         [](cRandomSource& s) { return s.mutate24Bit(7, -0.5f); },
         {4293598201, 4288711753, 4287586645, 4287940276}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRandomSource source(c.seed);
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EXACT(c.draw(source), c.expected[i]) << "draw " << i;
    }
}

// u is the exact quotient raw / 2^32: below 1 even where its float rounding is 1.0.
TEST(RandomDistributions, RandomBoolComparesTheUnroundedUnitReal) {
    const float belowOne = std::nextafter(1.0f, 0.0f);  // 1 − 2^−24
    const float tiniest = std::numeric_limits<float>::denorm_min();
    const struct {
        float p;
        bool zero, half, top97, max1, max;  // expected result for each seed's first raw value
    } cases[] = {
        {0.0f, false, false, false, false, false},   {-0.0f, false, false, false, false, false},
        {-1.0f, false, false, false, false, false},  {-INF, false, false, false, false, false},
        {NaN, false, false, false, false, false},    {tiniest, true, false, false, false, false},
        {0.5f, false, false, true, false, true},  // the lowest bit, not u < 0.5
        {belowOne, true, true, false, false, false}, {1.0f, true, true, true, true, true},
        {2.0f, true, true, true, true, true},        {INF, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "p = " << c.p);
        EXPECT_EQ(cRandomSource(SEED_WORD_ZERO).randomBool(c.p), c.zero);
        EXPECT_EQ(cRandomSource(SEED_WORD_HALF).randomBool(c.p), c.half);
        EXPECT_EQ(cRandomSource(SEED_WORD_TOP97).randomBool(c.p), c.top97);
        EXPECT_EQ(cRandomSource(SEED_WORD_MAX_1).randomBool(c.p), c.max1);
        EXPECT_EQ(cRandomSource(SEED_WORD_MAX).randomBool(c.p), c.max);
    }
}

TEST(RandomDistributions, UnitRealsAtTheEdgesOfTheInterval) {
    const struct {
        uint32_t seed;
        float unit, signedUnit;
        float sign;
    } cases[] = {
        {SEED_WORD_ZERO, 0.0f, -1.0f, -1.0f},
        {SEED_WORD_HALF, 0.5f, 0.0f, -1.0f},
        {SEED_WORD_TOP97, 1.0f, std::nextafter(1.0f, 0.0f), 1.0f},  // 1 − 2^−24 is the nearest float to 1 − 97/2^31
        {SEED_WORD_MAX_1, 1.0f, 1.0f, -1.0f},
        {SEED_WORD_MAX, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        EXPECT_EXACT(cRandomSource(c.seed).randomUnitReal(), c.unit);
        EXPECT_EXACT(cRandomSource(c.seed).randomSignedUnitReal(), c.signedUnit);
        EXPECT_EXACT(cRandomSource(c.seed).randomSign(), c.sign);
    }
    // Over a long run the unit reals are the quotients rounded to float, and the signed ones lie in [−1, 1].
    cRandomSource source(2024), raw(2024);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t w = raw.randomWord();
        ASSERT_EXACT(source.randomUnitReal(), static_cast<float>(w / 4294967296.0)) << "raw value " << w;
        const float s = source.randomSignedUnitReal();
        ASSERT_EXACT(s, static_cast<float>(raw.randomWord() / 2147483648.0 - 1.0));
        ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
    }
}

TEST(RandomDistributions, DiscAndBallPointsStayInsideTheUnitCircleAndBall) {
    cRandomSource source(77);
    for (int i = 0; i < 100000; ++i) {
        float x, y, z;
        source.randomUnitDiscPoint(x, y);
        ASSERT_LE(static_cast<double>(x) * x + static_cast<double>(y) * y, 1.0) << x << ", " << y;
        source.randomUnitBallPoint(x, y, z);
        ASSERT_LE(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z, 1.0)
            << x << ", " << y << ", " << z;
    }
}

TEST(RandomDistributions, CircleAndSpherePointsHaveUnitLength) {
    cRandomSource source(78);
    for (int i = 0; i < 100000; ++i) {
        float x, y, z;
        source.randomUnitCirclePoint(x, y);
        ASSERT_NEAR(lengthOf(x, y), 1.0, UNIT_LENGTH_TOLERANCE) << x << ", " << y;
        source.randomUnitSpherePoint(x, y, z);
        ASSERT_NEAR(lengthOf(x, y, z), 1.0, UNIT_LENGTH_TOLERANCE) << x << ", " << y << ", " << z;
    }
}

// The sphere divides a ball point by its length rounded to float; each quotient is rounded to float.
TEST(RandomDistributions, SpherePointIsTheBallPointOverItsFloatLength) {
    cRandomSource sphere(79), ball(79);
    for (int i = 0; i < 100000; ++i) {
        float x, y, z, bx, by, bz;
        sphere.randomUnitSpherePoint(x, y, z);
        ball.randomUnitBallPoint(bx, by, bz);
        const auto length = static_cast<double>(static_cast<float>(lengthOf(bx, by, bz)));
        ASSERT_GT(length, 0.001);  // no point this short comes up with this seed
        ASSERT_EXACT(x, static_cast<float>(bx / length));
        ASSERT_EXACT(y, static_cast<float>(by / length));
        ASSERT_EXACT(z, static_cast<float>(bz / length));
    }
}

// A ball point of length 0.001 or less is thrown away and the next one used; a longer one is kept.
TEST(RandomDistributions, SphereRedrawsBallPointsUpToOneThousandthLong) {
    float x, y, z, bx, by, bz;
    cRandomSource tooShort(SEED_BALL_TOO_SHORT);
    tooShort.randomUnitBallPoint(bx, by, bz);
    ASSERT_LE(static_cast<float>(lengthOf(bx, by, bz)), 0.001);
    cRandomSource sphere(SEED_BALL_TOO_SHORT);
    sphere.randomUnitSpherePoint(x, y, z);
    tooShort.randomUnitSpherePoint(bx, by, bz);  // the sphere point from the next ball point on
    EXPECT_EXACT(x, bx);
    EXPECT_EXACT(y, by);
    EXPECT_EXACT(z, bz);
    EXPECT_EQ(nextTwoWords(sphere), nextTwoWords(tooShort));

    cRandomSource kept(SEED_BALL_SHORT_KEPT);
    kept.randomUnitBallPoint(bx, by, bz);
    const float length = static_cast<float>(lengthOf(bx, by, bz));
    ASSERT_GT(length, 0.001);
    cRandomSource sphere2(SEED_BALL_SHORT_KEPT);
    sphere2.randomUnitSpherePoint(x, y, z);
    EXPECT_EXACT(x, 0.38408857583999634f);
    EXPECT_EXACT(y, 0.7898894548416138f);
    EXPECT_EXACT(z, 0.47806960344314575f);
    EXPECT_NEAR(lengthOf(x, y, z), 1.0, UNIT_LENGTH_TOLERANCE);
}

// spread 1 and weight 1 ignore value and are the plain draws, raw value for raw value.
TEST(RandomDistributions, FullSpreadAndWeightAreFreshDraws) {
    for (uint32_t seed : {1u, 5u, SEED_WORD_MAX}) {
        cRandomSource a(seed), b(seed);
        for (int i = 0; i < 200; ++i) {
            ASSERT_EXACT(a.mutateReal(1e9f, -3, 8, 1), b.randomRealInRange(-3, 8));
            ASSERT_EQ(a.mutateInt(-77, 15, 2, 1), b.randomIntInRange(15, 2));
            ASSERT_EQ(a.mutateInt(0, INT32_MIN, INT32_MAX, 1), b.randomIntInRange(INT32_MIN, INT32_MAX));
            ASSERT_EQ(a.mutate24Bit(0xFFFFFFFFu, 1), b.random24Bit());
        }
    }
}

// Without a move (spread 0) the mutations show their conversion and clamping: value is
// raised to lo first and then lowered to hi, so with reversed bounds the result is hi.
TEST(RandomDistributions, MutationsClampToLoThenHi) {
    const struct {
        float value, lo, hi, expected;
    } reals[] = {
        {5, 0, 10, 5}, {-3, 0, 10, 0}, {12, 0, 10, 10}, {5, 10, 0, 0}, {-INF, -1, 1, -1}, {INF, -1, 1, 1},
    };
    for (const auto& c : reals) {
        cRandomSource source(1);
        EXPECT_EXACT(source.mutateReal(c.value, c.lo, c.hi, 0), c.expected)
            << c.value << " in " << c.lo << ".." << c.hi;
    }
    const struct {
        int32_t value, lo, hi, expected;
    } ints[] = {
        {123, 0, 1000, 123},
        {-5, 0, 10, 0},
        {50, 0, 10, 10},
        {5, 10, 0, 0},
        {16777216, 0, INT32_MAX, 16777216},
        {-16777216, INT32_MIN, 0, -16777216},
        {16777217, 0, INT32_MAX, 16777216},  // value is rounded to float first
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN},
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},  // float(INT32_MAX) is 2^31, which wraps to −2^31
        {INT32_MAX, 0, INT32_MAX, 0},                  // ... and is then raised to lo
    };
    for (const auto& c : ints) {
        cRandomSource source(1);
        EXPECT_EQ(source.mutateInt(c.value, c.lo, c.hi, 0), c.expected) << c.value << " in " << c.lo << ".." << c.hi;
    }
    for (uint32_t value : {0u, 1u, 16777216u, 0x80000000u, 0xFFFFFFFFu}) {
        cRandomSource source(1);
        EXPECT_EQ(source.mutate24Bit(value, 0), value);
    }
}

// A NaN or infinite spread or weight makes the sum NaN or infinite, which converts to 0 (as
// every sum of magnitude 2^84 or more does) before the clamping.
TEST(RandomDistributions, NonFiniteAndHugeMovesConvertToZero) {
    const struct {
        int32_t value, lo, hi;
        float spread;
        int32_t expected;
    } ints[] = {
        {100, -1000, 1000, NaN, 0},   {100, 5, 1000, NaN, 5},      {100, -1000, -5, NaN, -5},
        {100, -1000, 1000, INF, 0},   {100, -1000, 1000, -INF, 0}, {100, 7, 7, INF, 7},  // span 0: 0 × ∞ is NaN
        {100, -1000, 1000, 1e30f, 0}, {100, 20, 1000, -1e30f, 20},
    };
    for (const auto& c : ints)
        for (uint32_t seed : {1u, 2u, SEED_WORD_MAX}) {
            cRandomSource source(seed);
            EXPECT_EQ(source.mutateInt(c.value, c.lo, c.hi, c.spread), c.expected)
                << "spread " << c.spread << ", seed " << seed;
        }
    // Where s is 0, an infinite spread gives 0 × ∞ = NaN, and so 0; a huge finite one does not move value.
    EXPECT_EQ(cRandomSource(SEED_WORD_HALF).mutateInt(100, -1000, 1000, INF), 0);
    EXPECT_EQ(cRandomSource(SEED_WORD_HALF).mutateInt(100, -1000, 1000, 1e30f), 100);
    for (float weight : {NaN, INF, -INF})
        for (uint32_t value : {0u, 1000u, 0xFFFFFFFFu}) {
            cRandomSource source(3);
            EXPECT_EQ(source.mutate24Bit(value, weight), 0u) << "weight " << weight << ", value " << value;
        }
    // An infinite spread takes a real mutation to a bound.
    cRandomSource source(4);
    for (int i = 0; i < 20; ++i) {
        const float v = source.mutateReal(5, 0, 10, INF);
        EXPECT_TRUE(v == 0 || v == 10) << v;
    }
}

// A real mutation whose sum is NaN is clamped as a number below lo would be: to lo, then to hi.
TEST(RandomDistributions, NaNRealMutationsAreClampedToLo) {
    const struct {
        float value, lo, hi, spread;
        uint32_t seed;
        float expected;
    } cases[] = {
        {NaN, 0, 10, 0.3f, 1, 0},
        {5, 0, 10, NaN, 1, 0},
        {NaN, -4, 6, NaN, SEED_WORD_MAX, -4},
        {NaN, -4, 6, 0, 1, -4},
        {5, 10, 0, NaN, 1, 0},               // reversed bounds: lo, then lowered to hi
        {5, 0, 10, INF, SEED_WORD_HALF, 0},  // the draw 0 times an infinite spread
        {5, -FLT_MAX, FLT_MAX, NaN, SEED_WORD_ZERO, -FLT_MAX},
    };
    for (const auto& c : cases) {
        cRandomSource source(c.seed);
        EXPECT_EXACT(source.mutateReal(c.value, c.lo, c.hi, c.spread), c.expected)
            << c.value << " in " << c.lo << ".." << c.hi << ", spread " << c.spread;
    }
}

// Infinite bounds: NaN wherever lo is infinite; an infinite hi above a finite lo is the result, except for the
// raw value 0, where 0 × ∞ is NaN.
TEST(RandomDistributions, InfiniteBoundsGiveNaNOrTheInfiniteHi) {
    const struct {
        float lo, hi;
        bool hiUnlessRawZero;
    } cases[] = {{-INF, INF, false}, {INF, -INF, false}, {INF, INF, false}, {-INF, -INF, false},  {-INF, 5, false},
                 {INF, 0, false},    {0, INF, true},     {-5, -INF, true},  {-FLT_MAX, INF, true}};
    for (const auto& c : cases)
        for (uint32_t seed : {SEED_WORD_ZERO, SEED_WORD_HALF, SEED_WORD_MAX, 1u}) {
            const float r = cRandomSource(seed).randomRealInRange(c.lo, c.hi);
            if (c.hiUnlessRawZero && seed != SEED_WORD_ZERO) {
                EXPECT_EXACT(r, c.hi) << c.lo << ".." << c.hi << ", seed " << seed;
            } else {
                EXPECT_TRUE(std::isnan(r)) << c.lo << ".." << c.hi << ", seed " << seed << ": " << r;
            }
        }
}

// A float width that rounded away from zero can carry the stated sum past hi for the topmost raw value; the
// result is held inside the range, at the float next to hi, on either side. (The width of −3.1 … 1 is exact, so
// those bounds never reach the hold.)
TEST(RandomDistributions, RealInRangeIsHeldToTheBoundItPassedByRounding) {
    const struct {
        float lo, hi, expected;
    } cases[] = {
        {16777216.0f, -3.0f, -2.99999976f},  // width −16777219 rounds to −16777220; the sum is −3.99609375
        {1.0f, -7e-8f, -6.99999925e-8f},    // width −1.00000007 rounds to −1.00000012; the sum is −1.18976459e-07
        {-16777216.0f, 3.0f, 2.99999976f},  // width 16777219 rounds to 16777220; the sum is 3.99609375
    };
    for (const auto& c : cases) {
        EXPECT_EXACT(cRandomSource(SEED_WORD_MAX).randomRealInRange(c.lo, c.hi), c.expected) << c.lo << ".." << c.hi;
        EXPECT_EXACT(cRandomSource(SEED_WORD_MAX).mutateReal(0.0f, c.lo, c.hi, 1.0f), c.expected)
            << c.lo << ".." << c.hi;
    }
    // Results inside the bounds are the stated sum, unchanged.
    const float width = static_cast<float>(1.0 - static_cast<double>(-3.1f));
    EXPECT_EXACT(cRandomSource(SEED_WORD_HALF).randomRealInRange(-3.1f, 1.0f), static_cast<float>(-3.1f + 0.5 * width));
}

namespace {

// The seed whose first state (seed × 214013 + 2531011) is `state`, through the multiplier's inverse modulo 2^32.
uint32_t seedWithFirstState(uint32_t state) {
    uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;  // Newton's step doubles the correct low bits
    return (state - 2531011u) * inverse;
}

}  // namespace

// The range is half-open: hi is never returned, though rounding lo + u × width to float reaches it for the topmost
// raw values (about 2 to 6 in 10^8). There the result is the float next to hi towards lo, from the same one raw value.
TEST(RandomDistributions, RealInRangeLeavesHiOut) {
    const struct {
        uint32_t seed;  // its first raw value
        float lo, hi, expected;
    } cases[] = {
        {388550505u, 0, 10, 9.99999905f},             // 0xFFFFFF35, the lowest raw value whose sum rounds to 10
        {976222877u, 0, 10, 9.99999905f},             // 0xFFFFFF33, below it: the sum itself
        {3326230028u, 0, 1, 0.99999994f},             // 0xFFFFFF80, the lowest of the 128 whose u rounds to 1
        {1212291248u, -1, 1, 0.99999994f},            // 0xFFFFFFC1, the lowest of the 63 whose sum rounds to 1
        {1212291248u, 5, -3, -2.99999976f},           // reversed bounds, (−3, 5]
        {SEED_WORD_MAX, 0, 6.2831855f, 6.28318501f},  // the angle of randomUnitCirclePoint
        {SEED_WORD_MAX, -1e-45f, 0, -1e-45f},         // the sum rounds to −0, which is hi; lo is next to it
        {SEED_WORD_MAX, 1, 1.00000012f, 1},           // adjacent bounds: always lo
        {SEED_WORD_MAX, 0, INF, INF},                 // an infinite hi is no number in range, and stays the result
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.lo << ".." << c.hi);
        EXPECT_EXACT(cRandomSource(c.seed).randomRealInRange(c.lo, c.hi), c.expected);
        EXPECT_EXACT(cRandomSource(c.seed).mutateReal(5, c.lo, c.hi, 1), c.expected);
        EXPECT_EQ(rawValuesDrawn(c.seed, [&](cRandomSource& s) { s.randomRealInRange(c.lo, c.hi); }), 1);
    }
    // Every seed whose first state is 0xFFFF…, so whose first raw value is among the 2^16 topmost (each reached by
    // about one seed): the stated sum wherever it is below hi, and the float next to hi wherever it reaches hi.
    const struct {
        float lo, hi;
    } bounds[] = {{0, 10}, {0, 1}, {-1, 1}, {5, -3}, {1.5f, -7.25f}, {-2, 5}, {0, 6.2831855f}, {-16777216, 3}};
    int held = 0;
    for (uint32_t low = 0; low < 0x10000u; ++low) {
        const uint32_t seed = seedWithFirstState(0xFFFF0000u | low);
        const double u = cRandomSource(seed).randomWord() * 0x1p-32;
        for (const auto& b : bounds) {
            const float width = static_cast<float>(static_cast<double>(b.hi) - b.lo);
            // The product is rounded apart from the sum, as the library does, even where this file is compiled
            // with contraction.
            const volatile double product = u * width;
            const float sum = static_cast<float>(b.lo + product);
            const bool reached = b.lo < b.hi ? sum >= b.hi : sum <= b.hi;
            held += reached;
            ASSERT_EXACT(cRandomSource(seed).randomRealInRange(b.lo, b.hi), reached ? std::nextafter(b.hi, b.lo) : sum)
                << "seed " << seed << ", " << b.lo << ".." << b.hi;
        }
    }
    EXPECT_GT(held, 0);  // the sweep reaches hi at all
}

// Signed zeros as bounds: the results are the stated sums and clamps, with their signs. lo == hi gives lo + u × 0,
// so +0 for bounds 0 and −0 whatever the draw; a result equal to a bound in value is only replaced by that bound
// where it lies beyond it, so +0 stays +0 against a bound of −0 and −0 against +0.
TEST(RandomDistributions, SignedZeroBoundsKeepTheSignOfTheSumOrTheBoundPassed) {
    const struct {
        uint32_t seed;
        float value, lo, hi, spread, expected;
    } cases[] = {
        // randomRealInRange, through spread 1.
        {SEED_WORD_ZERO, 7, 0.0f, -0.0f, 1, 0.0f},
        {SEED_WORD_MAX, 7, 0.0f, -0.0f, 1, 0.0f},
        {1, 7, 0.0f, -0.0f, 1, 0.0f},
        {SEED_WORD_ZERO, 7, -0.0f, 0.0f, 1, 0.0f},    // the sum −0 + 0 is +0
        {SEED_WORD_ZERO, 7, -0.0f, 1.0f, 1, 0.0f},    // raw value 0: −0 + 0 × 1
        {SEED_WORD_ZERO, 7, -0.0f, -1.0f, 1, -0.0f},  // −0 + 0 × −1 is −0, lo itself
        // The clamps, spread 0 and 0.5: raised to lo, then lowered to hi, only from beyond.
        {1, 0.0f, -0.0f, 1, 0, 0.0f},
        {SEED_WORD_ZERO, -0.0f, -1, 0.0f, 0, -0.0f},  // s = −1: −1 × 0 × 1 + −0 is −0
        {1, 0.0f, 0.0f, -0.0f, 0, 0.0f},
        {1, 5, 0.0f, -0.0f, 0.5f, -0.0f},  // above hi: hi
        {1, -5, 0.0f, -0.0f, 0.5f, 0.0f},  // below lo: lo, not above hi
        {1, -5, -0.0f, 1, 0.5f, -0.0f},
        {1, 5, -1, 0.0f, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        cRandomSource source(c.seed);
        const float got =
            c.spread == 1 ? source.randomRealInRange(c.lo, c.hi) : source.mutateReal(c.value, c.lo, c.hi, c.spread);
        EXPECT_TRUE(sameBits(got, c.expected))
            << (c.spread == 1 ? "randomRealInRange" : "mutateReal") << ", seed " << c.seed << ", " << c.value << " in "
            << c.lo << ".." << c.hi << ", spread " << c.spread << ": " << got;
        EXPECT_TRUE(sameBits(cRandomSource(c.seed).mutateReal(c.value, c.lo, c.hi, 1),
                             cRandomSource(c.seed).randomRealInRange(c.lo, c.hi)));
    }
    for (int i = 0; i < 1000; ++i) {
        cRandomSource source(static_cast<uint32_t>(i));
        ASSERT_TRUE(sameBits(source.randomRealInRange(0.0f, -0.0f), 0.0f)) << "seed " << i;
        ASSERT_TRUE(sameBits(source.mutateReal(0.0f, 0.0f, -0.0f, 0.5f), 0.0f)) << "seed " << i;
    }
}

// Bounds near ±FLT_MAX overflow the float width; the exact width stands in, so the draws stay finite.
TEST(RandomDistributions, OverflowingWidthKeepsRealDrawsFinite) {
    EXPECT_EXACT(cRandomSource(SEED_WORD_ZERO).randomRealInRange(-FLT_MAX, FLT_MAX), -FLT_MAX);
    EXPECT_EXACT(cRandomSource(SEED_WORD_HALF).randomRealInRange(-FLT_MAX, FLT_MAX), 0.0f);
    EXPECT_EXACT(cRandomSource(SEED_WORD_MAX).randomRealInRange(-FLT_MAX, FLT_MAX), std::nextafter(FLT_MAX, 0.0f));
    EXPECT_EXACT(cRandomSource(SEED_WORD_ZERO).mutateReal(5.0f, -FLT_MAX, FLT_MAX, 0.0f), 5.0f);
    cRandomSource source(77);
    for (int i = 0; i < 10000; ++i) {
        const float r = source.randomRealInRange(-FLT_MAX, FLT_MAX);
        ASSERT_TRUE(std::isfinite(r)) << r;
        ASSERT_TRUE(std::isfinite(source.mutateReal(r, -FLT_MAX, FLT_MAX, 0.5f)));
    }
}

// For every spread and every value, a mutation of ordered bounds stays inside them, and no
// draw of bad input fails (the sanitizer builds run this too).
TEST(RandomDistributions, BadInputGivesDefinedResults) {
    const float reals[] = {0.0f,
                           -0.0f,
                           0.5f,
                           1.0f,
                           -1.0f,
                           3.5f,
                           1e30f,
                           -1e30f,
                           FLT_MAX,
                           -FLT_MAX,
                           std::numeric_limits<float>::denorm_min(),
                           INF,
                           -INF,
                           NaN};
    const int32_t ints[] = {0, 1, -1, 7, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1, 16777217};
    const uint32_t words[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    cRandomSource source(5);
    for (float a : reals) {
        const cRandomSource beforeCoin = source;
        const bool coin = source.randomBool(a);
        if (a >= 1 || !(a > 0)) {
            EXPECT_EQ(coin, a >= 1) << a;  // true for p >= 1, false for p <= 0 and NaN
        }
        EXPECT_TRUE(drewOneRawValue(beforeCoin, source)) << "randomBool " << a;
        for (float b : reals) {
            const float r = source.randomRealInRange(a, b);
            if (std::isfinite(a) && std::isfinite(b)) {
                EXPECT_TRUE(r >= std::fmin(a, b) && r <= std::fmax(a, b)) << r << " in " << a << ".." << b;
            }
            // Bounds whose width is finite as a float, and any value, NaN included.
            const bool inRange = a <= b && std::fabs(a) <= 1e30f && std::fabs(b) <= 1e30f;
            for (float value : reals) {
                const float v = source.mutateReal(value, a, b, 0.25f);
                if (inRange) {
                    EXPECT_TRUE(v >= a && v <= b) << value << " in " << a << ".." << b;
                }
                // The same bad values as the spread: NaN and infinite ones keep the result in range too.
                const cRandomSource beforeMutation = source;
                const float w = source.mutateReal(0.5f, a, b, value);
                if (value == 1) {
                    cRandomSource fresh = beforeMutation;
                    EXPECT_TRUE(sameFloat(w, fresh.randomRealInRange(a, b))) << "spread 1 in " << a << ".." << b;
                } else if (std::isfinite(a) && std::isfinite(b)) {
                    if (a <= b) {
                        EXPECT_TRUE(w >= a && w <= b) << w << " in " << a << ".." << b << ", spread " << value;
                    } else {
                        EXPECT_TRUE(sameBits(w, b)) << w << " for reversed bounds " << a << ".." << b;
                    }
                }
                EXPECT_TRUE(drewOneRawValue(beforeMutation, source)) << "mutateReal, spread " << value;
            }
        }
        for (int32_t lo : ints)
            for (int32_t hi : ints)
                for (int32_t value : ints) {
                    const int32_t v = source.mutateInt(value, lo, hi, a);
                    if (lo <= hi) {
                        EXPECT_TRUE(v >= lo && v <= hi) << value << " in " << lo << ".." << hi << ", " << a;
                    }
                }
        for (uint32_t value : words) {
            const cRandomSource beforeBlend = source;
            const uint32_t blend = source.mutate24Bit(value, a);
            cRandomSource fresh = beforeBlend;
            const uint32_t r = fresh.random24Bit();
            SCOPED_TRACE(testing::Message() << "mutate24Bit(" << value << ", " << a << "), fresh " << r);
            if (a == 1) {
                EXPECT_EQ(blend, r);
            } else if (a == 0) {
                EXPECT_EQ(blend, value);  // −0 too
            } else if (!std::isfinite(a)) {
                EXPECT_EQ(blend, 0u);  // a NaN or infinite blend
            } else if (a == -1) {
                EXPECT_EQ(blend, 2u * value - r);  // 2·value − fresh, modulo 2^32
            } else if (0 < a && a < 1) {
                // Between the two; rounding the double sum can put it just below the lower one.
                EXPECT_TRUE(blend <= std::max(value, r) && uint64_t{blend} + 1 >= std::min(value, r)) << blend;
            } else if (std::fabs(a) >= 1e30f && value != r) {
                // Moved by at least 1e30, far past 2^84: every such double is a multiple of 2^32.
                EXPECT_EQ(blend, 0u);
            }
            EXPECT_TRUE(drewOneRawValue(beforeBlend, source));
        }
    }
}

// -- Statistics, each with a fixed seed --

TEST(RandomDistributionsStatistics, IntegerDrawsAreUniform) {
    cRandomSource source(101);
    const int n = 200000;
    const struct {
        const char* what;
        size_t bins;
        std::function<size_t()> bin;
    } cases[] = {
        {"randomBelow(10)", 10, [&] { return size_t{source.randomBelow(10)}; }},
        {"randomShortBelow(7)", 7, [&] { return size_t{source.randomShortBelow(7)}; }},
        {"randomIntInRange(-5, 5)", 11,
         [&] {
             const int shifted = source.randomIntInRange(-5, 5) + 5;
             return static_cast<size_t>(shifted);
         }},
        {"randomByte", 256, [&] { return size_t{source.randomByte()}; }},
        {"random24Bit, top bits", 64, [&] { return size_t{source.random24Bit() >> 18}; }},
        {"randomWord, top bits", 64, [&] { return size_t{source.randomWord() >> 26}; }},
    };
    for (const auto& c : cases) EXPECT_LT(chiSquare(histogram(c.bins, n, c.bin)), chiSquareBound(c.bins)) << c.what;
}

// The remainders are plain modulo: for the bound 3e9 the 2^32 − 3e9 smallest results come from
// two raw values each, so they are twice as likely as the others.
TEST(RandomDistributionsStatistics, PlainModuloFavoursTheLowResultsOfLargeBounds) {
    cRandomSource source(105);
    const uint32_t bound = 3000000000u, twice = static_cast<uint32_t>(4294967296u - bound);
    const auto counts = histogram(2, 200000, [&] { return size_t{source.randomBelow(bound) >= twice}; });
    EXPECT_LT(chiSquare(counts, {2.0 * twice, 1.0 * (bound - twice)}), chiSquareBound(2))
        << counts[0] << " low, " << counts[1] << " high";
}

// Truncation toward zero gathers the moves from (−1, 1) into 0: with value 0 and moves in
// [−10, 10), 0 is twice as likely as each of −9 … −1 and 1 … 9.
TEST(RandomDistributionsStatistics, MutateIntTruncatesTowardZero) {
    cRandomSource source(106);
    const auto counts = histogram(19, 200000, [&] {
        const int shifted = source.mutateInt(0, -500, 500, 0.01f) + 9;
        return static_cast<size_t>(shifted);
    });
    std::vector<double> weights(19, 1.0);
    weights[9] = 2.0;
    EXPECT_LT(chiSquare(counts, weights), chiSquareBound(19));
}

TEST(RandomDistributionsStatistics, RandomBoolHitsItsProbability) {
    cRandomSource source(102);
    const int n = 200000;
    for (float p : {0.5f, 0.01f, 0.3f, 0.75f, 0.99f}) {
        int hits = 0;
        for (int i = 0; i < n; ++i) hits += source.randomBool(p);
        const double sd = std::sqrt(n * p * (1.0 - p));
        EXPECT_LT(std::fabs(hits - n * p), 5 * sd) << "p = " << p << ": " << hits << " of " << n;
    }
}

TEST(RandomDistributionsStatistics, RealsAreUniform) {
    cRandomSource source(103);
    const int n = 200000;
    const struct {
        const char* what;
        size_t bins;
        std::function<size_t()> bin;
    } cases[] = {
        {"randomUnitReal", 50, [&] { return binOf(source.randomUnitReal(), 0, 1, 50); }},
        {"randomSignedUnitReal", 50, [&] { return binOf(source.randomSignedUnitReal(), -1, 1, 50); }},
        {"randomRealInRange(7, -3)", 50, [&] { return binOf(source.randomRealInRange(7, -3), -3, 7, 50); }},
        {"randomSign", 2, [&] { return size_t{source.randomSign() > 0}; }},
        // The moves of value 50 within spread 0.2 of [0, 100] are even over (−20, 20).
        {"mutateReal(50, 0, 100, 0.2)", 40, [&] { return binOf(source.mutateReal(50, 0, 100, 0.2f), 30, 70, 40); }},
    };
    for (const auto& c : cases) EXPECT_LT(chiSquare(histogram(c.bins, n, c.bin)), chiSquareBound(c.bins)) << c.what;
}

// Points fall evenly into cells of equal area or volume: the angle on the circle; the angle and
// squared radius in the disc; height and azimuth on the sphere (equal-height bands have equal
// area); cubed radius, height and azimuth in the ball.
TEST(RandomDistributionsStatistics, PointsAreSpreadEvenly) {
    const double pi = 3.14159265358979323846;
    cRandomSource source(104);
    const int n = 200000;
    const auto azimuth = [&](float x, float y, size_t bins) { return binOf(std::atan2(y, x), -pi, pi, bins); };
    const struct {
        const char* what;
        size_t bins;
        std::function<size_t()> bin;
    } cases[] = {
        {"circle", 64,
         [&] {
             float x, y;
             source.randomUnitCirclePoint(x, y);
             return azimuth(x, y, 64);
         }},
        {"disc", 64,
         [&] {
             float x, y;
             source.randomUnitDiscPoint(x, y);
             return binOf(static_cast<double>(x) * x + static_cast<double>(y) * y, 0, 1, 8) * 8 + azimuth(x, y, 8);
         }},
        {"sphere", 64,
         [&] {
             float x, y, z;
             source.randomUnitSpherePoint(x, y, z);
             return binOf(z, -1, 1, 8) * 8 + azimuth(x, y, 8);
         }},
        {"ball", 64,
         [&] {
             float x, y, z;
             source.randomUnitBallPoint(x, y, z);
             const double r = lengthOf(x, y, z);
             return (binOf(r * r * r, 0, 1, 4) * 4 + binOf(z / r, -1, 1, 4)) * 4 + azimuth(x, y, 4);
         }},
    };
    for (const auto& c : cases) EXPECT_LT(chiSquare(histogram(c.bins, n, c.bin)), chiSquareBound(c.bins)) << c.what;
}
