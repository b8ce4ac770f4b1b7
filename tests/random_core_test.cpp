// Generator core: golden sequences, seeding, draws that must not move the state, range operations.
#include "random/randomsource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>
#include <vector>

namespace {

// The recurrence written out independently, to predict raw values in the tests.
uint32_t referenceWord(uint32_t& state) {
    state = state * 214013u + 2531011u;
    const uint32_t first = state;
    state = state * 214013u + 2531011u;
    return (first & 0xFFFF0000u) | (state >> 16);
}

}  // namespace

TEST(RandomCore, GoldenWordsForSeedsOneAndZero) {
    cRandomSource one(1);
    EXPECT_EQ(one.randomWord(), 2738211u);
    EXPECT_EQ(one.randomWord(), 415164292u);
    cRandomSource zero(0);
    EXPECT_EQ(zero.randomWord(), 2498087u);
}

TEST(RandomCore, MatchesTheRecurrenceOverALongRun) {
    cRandomSource source(123456789u);
    uint32_t state = 123456789u;
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(source.randomWord(), referenceWord(state)) << "draw " << i;
}

TEST(RandomCore, SameSeedAndCopiesGiveTheSameSequence) {
    cRandomSource a(42), b(42);
    for (int i = 0; i < 10; ++i) a.randomWord(), b.randomWord();
    cRandomSource copy = a;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t w = a.randomWord();
        ASSERT_EQ(b.randomWord(), w);
        ASSERT_EQ(copy.randomWord(), w);
    }
}

TEST(RandomCore, SetSeedRestartsAndSeedsTheCLibrary) {
    cRandomSource source(7);
    const uint32_t first = source.randomWord();
    source.randomWord();
    source.setSeed(7);
    EXPECT_EQ(source.randomWord(), first);

    // setSeed calls srand with the same value: rand() continues as after srand(n).
    srand(99);
    const int expected = rand();
    source.setSeed(99);
    EXPECT_EQ(rand(), expected);
}

TEST(RandomCore, RandomizeSeedsFromTheCalendarTime) {
    cRandomSource source(5);
    const auto before = static_cast<uint32_t>(time(nullptr));
    const uint32_t used = source.randomize();
    const auto after = static_cast<uint32_t>(time(nullptr));
    EXPECT_GE(used, before);
    EXPECT_LE(used, after);
    cRandomSource same(used);
    EXPECT_EQ(source.randomWord(), same.randomWord());
}

// The default constructor seeds from the calendar time, the C library's generator included.
TEST(RandomCore, DefaultConstructorSeedsFromTheCalendarTime) {
    const auto before = static_cast<uint32_t>(time(nullptr));
    cRandomSource source;
    const auto after = static_cast<uint32_t>(time(nullptr));
    const uint32_t first = source.randomWord();
    const int libraryFirst = rand();
    bool seeded = false;
    for (uint32_t t = before; t <= after && !seeded; t++) {
        const bool sameWord = cRandomSource(t).randomWord() == first;
        srand(t);
        seeded = sameWord && rand() == libraryFirst;
    }
    EXPECT_TRUE(seeded) << "the first raw value " << first << " follows from no seed from " << before << " to "
                        << after;
}

// Draws that return without drawing must leave the state where it was.
TEST(RandomCore, ZeroBoundsAndEqualBoundsDoNotDraw) {
    cRandomSource source(1);
    EXPECT_EQ(source.randomBelow(0), 0u);
    EXPECT_EQ(source.randomShortBelow(0), 0u);
    EXPECT_EQ(source.randomIntInRange(7, 7), 7);
    EXPECT_EQ(source.randomIntInRange(INT32_MIN, INT32_MIN), INT32_MIN);
    EXPECT_EQ(source.randomWord(), 2738211u);
}

// Each derived integer draw is a fixed function of one raw value.
TEST(RandomCore, IntegerDrawsAreTheStatedFunctionsOfOneRawValue) {
    for (uint32_t seed : {1u, 2u, 0xDEADBEEFu}) {
        cRandomSource raw(seed);
        std::vector<uint32_t> words(6);
        for (uint32_t& w : words) w = raw.randomWord();
        cRandomSource s(seed);
        EXPECT_EQ(s.randomBelow(1000), words[0] % 1000);
        EXPECT_EQ(s.randomByte(), words[1] & 0xFF);
        EXPECT_EQ(s.randomShortBelow(1000), (words[2] & 0xFFFF) % 1000);
        EXPECT_EQ(s.random24Bit(), words[3] & 0xFFFFFF);
        EXPECT_EQ(s.randomIntInRange(-5, 5), -5 + static_cast<int32_t>(words[4] % 11));
        EXPECT_EQ(s.randomWord(), words[5]);
    }
}

TEST(RandomCore, ReversedBoundsBehaveLikeOrderedOnes) {
    cRandomSource a(3), b(3);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.randomIntInRange(15, 2), b.randomIntInRange(2, 15));
}

TEST(RandomCore, RangesCoverEveryValueAndNoOther) {
    struct Case {
        int32_t lo, hi;
    };
    for (const Case c : {Case{-5, 5}, Case{2, 15}, Case{INT32_MAX - 3, INT32_MAX}, Case{INT32_MIN, INT32_MIN + 2}}) {
        cRandomSource source(11);
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int32_t v = source.randomIntInRange(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(static_cast<int64_t>(c.hi) - c.lo + 1)) << c.lo << ".." << c.hi;
    }
}

// Ranges wider than 2^31 wrap correctly, and the whole int32 range uses the raw value whole.
TEST(RandomCore, WideRangesWrapAroundCorrectly) {
    cRandomSource wide(9), raw(9);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t w = raw.randomWord();
        const auto expected = static_cast<int32_t>(static_cast<uint32_t>(-2000000000) + w % 4000000001u);
        ASSERT_EQ(wide.randomIntInRange(-2000000000, 2000000000), expected);
    }
    cRandomSource whole(9), raw2(9);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t w = raw2.randomWord();
        ASSERT_EQ(whole.randomIntInRange(INT32_MIN, INT32_MAX), static_cast<int32_t>(0x80000000u + w));
        ASSERT_EQ(whole.randomIntInRange(INT32_MAX, INT32_MIN), static_cast<int32_t>(0x80000000u + raw2.randomWord()));
    }
}

TEST(RandomCore, SharedInstanceIsOneGeneratorSeededWithOne) {
    srand(1);
    const int firstAfterSrandOne = rand();
    srand(12345);
    // CTest runs each case in a process of its own, and in this one nothing touched the shared
    // instance before, so this call creates it, which seeds with 1 and so calls srand(1).
    cRandomSource& shared = cRandomSource::shared();
    EXPECT_EQ(rand(), firstAfterSrandOne);
    EXPECT_EQ(&shared, &cRandomSource::shared());
    EXPECT_EQ(shared.randomWord(), 2738211u);
}

TEST(RandomCore, SharedInstanceIsCreatedOnceWhenTwoThreadsAskFirst) {
    // Both threads make the first call at the same time; the ThreadSanitizer build (make test-tsan) fails this case
    // if that first call is not synchronised.
    cRandomSource* seen[2] = {nullptr, nullptr};
    std::thread other([&seen] { seen[1] = &cRandomSource::shared(); });
    seen[0] = &cRandomSource::shared();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->randomWord(), 2738211u);  // one generator, seeded once with 1
}
