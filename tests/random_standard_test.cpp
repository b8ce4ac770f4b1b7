// The generator in the standard library's hands: a uniform random bit generator for the algorithms and
// distributions, its state compared, written and read, discard, and the seeding from keys and seed sequences.
// Built as C++17 and as C++20 (where the standard's concept is checked too).
#include "random/randomsource.h"

#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iterator>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>
#if __cplusplus >= 202002L
#include <concepts>
#endif

// -- What the standard library asks of a generator --

static_assert(std::is_same<cRandomSource::result_type, uint32_t>::value, "result_type is uint32_t");
static_assert(cRandomSource::min() == 0 && cRandomSource::max() == 0xFFFFFFFFu, "min and max are constant expressions");
#if __cplusplus >= 202002L
static_assert(std::uniform_random_bit_generator<cRandomSource>, "the C++20 concept holds");
#endif

// A copy from a non-const generator is still the trivial copy, not the seed-sequence constructor.
static_assert(std::is_trivially_constructible<cRandomSource, cRandomSource&>::value, "copy from non-const");
static_assert(std::is_trivially_copyable<cRandomSource>::value, "copies are plain copies");
static_assert(std::is_constructible<cRandomSource, std::seed_seq&>::value, "seeded from a seed_seq");
static_assert(!std::is_convertible<std::seed_seq&, cRandomSource>::value, "the seed_seq constructor is explicit");
static_assert(!std::is_convertible<int, cRandomSource>::value, "the seed constructor stays explicit");

namespace {

// The state as << writes it.
std::string stateText(const cRandomSource& g) {
    std::ostringstream out;
    out << g;
    return out.str();
}

TEST(RandomStandard, OperatorCallGivesTheRawValues) {
    cRandomSource a(9), b(9);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a(), b.randomWord());
}

// Each standard algorithm and distribution accepts the generator; every result lies where its law puts it.
TEST(RandomStandard, AlgorithmsAndEveryDistributionAcceptIt) {
    cRandomSource g(2024);

    std::vector<int> ordered(52);
    std::iota(ordered.begin(), ordered.end(), 0);
    std::vector<int> deck = ordered;
    std::shuffle(deck.begin(), deck.end(), g);
    EXPECT_NE(deck, ordered);
    EXPECT_TRUE(std::is_permutation(deck.begin(), deck.end(), ordered.begin()));

    std::vector<int> hand;
    std::sample(ordered.begin(), ordered.end(), std::back_inserter(hand), 5, g);
    ASSERT_EQ(hand.size(), 5u);
    EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end()));  // sample keeps the order of a forward range
    EXPECT_EQ(std::adjacent_find(hand.begin(), hand.end()), hand.end());

    // Each distribution drawn 2000 times: the results stay in its support and their mean near the law's.
    const auto check = [&g](const char* what, auto distribution, double lo, double hi, double mean, double slack) {
        double sum = 0;
        for (int i = 0; i < 2000; ++i) {
            const double v = static_cast<double>(distribution(g));
            ASSERT_TRUE(v >= lo && v <= hi) << what << " gave " << v;
            sum += v;
        }
        EXPECT_NEAR(sum / 2000, mean, slack) << what;
    };
    const double inf = std::numeric_limits<double>::infinity();
    check("uniform_int", std::uniform_int_distribution<int>(1, 6), 1, 6, 3.5, 0.15);
    check("uniform_real", std::uniform_real_distribution<double>(-1, 3), -1, 3, 1, 0.1);
    check("bernoulli", std::bernoulli_distribution(0.25), 0, 1, 0.25, 0.04);
    check("binomial", std::binomial_distribution<int>(10, 0.3), 0, 10, 3, 0.15);
    check("geometric", std::geometric_distribution<int>(0.5), 0, inf, 1, 0.15);
    check("negative_binomial", std::negative_binomial_distribution<int>(3, 0.5), 0, inf, 3, 0.3);
    check("poisson", std::poisson_distribution<int>(4), 0, inf, 4, 0.2);
    check("exponential", std::exponential_distribution<double>(2), 0, inf, 0.5, 0.05);
    check("gamma", std::gamma_distribution<double>(2, 1.5), 0, inf, 3, 0.2);
    check("weibull", std::weibull_distribution<double>(1, 2), 0, inf, 2, 0.2);
    check("extreme_value", std::extreme_value_distribution<double>(0, 1), -inf, inf, 0.5772, 0.1);
    check("normal", std::normal_distribution<double>(5, 2), -inf, inf, 5, 0.2);
    check("lognormal", std::lognormal_distribution<double>(0, 0.5), 0, inf, 1.1331, 0.05);
    check("chi_squared", std::chi_squared_distribution<double>(3), 0, inf, 3, 0.25);
    check("fisher_f", std::fisher_f_distribution<double>(5, 10), 0, inf, 1.25, 0.2);
    check("student_t", std::student_t_distribution<double>(10), -inf, inf, 0, 0.1);
    check("discrete", std::discrete_distribution<int>({1, 2, 1}), 0, 2, 1, 0.05);
    const double edges[] = {0, 1, 3}, weights[] = {1, 1};
    check("piecewise_constant", std::piecewise_constant_distribution<double>(edges, edges + 3, weights), 0, 3, 1.25,
          0.1);
    const double heights[] = {0, 1, 0};
    check("piecewise_linear", std::piecewise_linear_distribution<double>(edges, edges + 3, heights), 0, 3, 4.0 / 3,
          0.1);
    // The Cauchy law has no mean: half of it lies in [-1, 1].
    std::cauchy_distribution<double> cauchy(0, 1);
    int inside = 0;
    for (int i = 0; i < 2000; ++i) inside += std::fabs(cauchy(g)) <= 1 ? 1 : 0;
    EXPECT_NEAR(inside, 1000, 100);
    const double canonical = std::generate_canonical<double, 53>(g);
    EXPECT_TRUE(canonical >= 0 && canonical < 1);
    std::independent_bits_engine<cRandomSource, 64, uint64_t> wide(g);
    const uint64_t w = wide();
    EXPECT_NE(w >> 32, 0u);
}

// -- State: ==, !=, << and >> --

TEST(RandomStandard, EqualWhenEveryLaterDrawIsEqual) {
    cRandomSource a(5), b(5), c(6);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != c);
    a.randomWord();
    EXPECT_NE(a, b);
    b.randomWord();
    EXPECT_EQ(a, b);
    // A kept Gaussian value is part of the state: the same recurrence state without it is another generator.
    a.randomGaussian(0, 1);
    std::string text = stateText(a);
    ASSERT_EQ(words(text).size(), 3u);
    EXPECT_EQ(words(text)[1], "1");
    std::istringstream withoutSpare(words(text)[0] + " 0 0");
    withoutSpare >> b;
    ASSERT_FALSE(withoutSpare.fail());
    EXPECT_NE(a, b);
    cRandomSource copy = a;
    EXPECT_EQ(copy.randomWord(), b.randomWord());  // the recurrence agrees ...
    cRandomSource d = a;
    EXPECT_NE(d.randomGaussian(0, 1), b.randomGaussian(0, 1));  // ... the next Gaussian does not
    // Reseeding drops the kept value.
    a.setSeed(5);
    EXPECT_EQ(a, cRandomSource(5));
}

TEST(RandomStandard, WrittenAndReadGoesOnBitForBit) {
    cRandomSource g(77);
    for (int i = 0; i < 1000; ++i) g.randomWord();
    g.randomGaussian(0, 1);  // keeps the pair's second value
    std::stringstream stream;
    stream << g;
    cRandomSource h(1);
    stream >> h;
    ASSERT_FALSE(stream.fail());
    EXPECT_TRUE(stream.eof());
    EXPECT_EQ(h, g);
    for (int i = 0; i < 1000000; ++i) {
        if (i % 4 == 0) {
            ASSERT_TRUE(sameBits(h.randomGaussian(1, 2), g.randomGaussian(1, 2))) << "draw " << i;
        } else {
            ASSERT_EQ(h.randomWord(), g.randomWord()) << "draw " << i;
        }
    }
    EXPECT_EQ(stateText(cRandomSource(7)), "7 0 0");
}

// The text is plain decimal whatever the stream's flags, fill and locale, and is read back under any of them.
TEST(RandomStandard, TextIgnoresTheStreamsFlagsAndLocale) {
    cRandomSource g(4000000000u);
    g.randomGaussian(0, 1);
    const std::string plain = stateText(g);

    std::ostringstream styled;
    styled.imbue(commaLocale(true));
    styled << std::hex << std::showbase << std::showpos << std::uppercase << std::setfill('*') << std::setw(80) << g;
    EXPECT_EQ(styled.str(), plain);
    EXPECT_EQ(styled.flags() & std::ios_base::basefield, std::ios_base::hex);  // the caller's flags stay

    for (const bool grouped : {true, false}) {
        std::istringstream in(" \n\t" + plain + " rest");
        in.imbue(commaLocale(grouped));
        in >> std::hex >> std::noskipws;
        cRandomSource h(1);
        in >> h;
        ASSERT_FALSE(in.fail()) << plain;
        EXPECT_EQ(h, g);
        std::string rest;
        in >> std::skipws >> rest;
        EXPECT_EQ(rest, "rest");  // reading stops right after the last digit
    }
}

TEST(RandomStandard, FailedReadLeavesTheGeneratorAsItWas) {
    uint64_t infinityBits = 0, nanBits = 0;
    const double infinity = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(&infinityBits, &infinity, sizeof infinity);
    std::memcpy(&nanBits, &nan, sizeof nan);
    const std::string bad[] = {
        "",                                     // nothing
        "abc",                                  // no number
        "12 0",                                 // a word missing
        "-1 0 0",                               // a sign
        "+1 0 0",                               //
        "4294967296 0 0",                       // the state beyond 32 bits
        "5 2 0",                                // the flag neither 0 nor 1
        "5 0 7",                                // bits without a kept value
        "5 1 18446744073709551616",             // bits beyond 64
        "5 1 " + std::to_string(infinityBits),  // a kept value that is not finite
        "5 1 " + std::to_string(nanBits),
        "0x5 0 0",  // only decimal
    };
    for (const std::string& text : bad) {
        cRandomSource g(31337);
        g.randomGaussian(0, 1);
        const cRandomSource before = g;
        std::istringstream in(text);
        in >> g;
        EXPECT_TRUE(in.fail()) << '"' << text << '"';
        EXPECT_EQ(g, before) << '"' << text << '"';
    }
    // A stream already failed reads nothing.
    std::istringstream failed("5 0 0");
    failed.setstate(std::ios_base::failbit);
    cRandomSource g(1);
    failed >> g;
    EXPECT_EQ(g, cRandomSource(1));
}

// -- discard --

// The state after k steps of s -> a s + c modulo 2^32 in closed form, a^k s + c (a^k − 1) / (a − 1), with a^k taken
// modulo 2^32 (a − 1) so that the division is exact; k = 2n, as (a^n)².
uint32_t stateAfterRawValues(uint32_t s, uint64_t n) {
    constexpr uint64_t a = 214013, c = 2531011, modulus = (a - 1) << 32;  // below 2^50: sums of two stay in 64 bits
    const auto multiply = [](uint64_t x, uint64_t y) {
        uint64_t product = 0;
        for (x %= modulus; y != 0; y >>= 1, x = (x << 1) % modulus)
            if ((y & 1u) != 0) product = (product + x) % modulus;
        return product;
    };
    uint64_t power = 1, base = a;
    for (uint64_t e = n; e != 0; e >>= 1, base = multiply(base, base))
        if ((e & 1u) != 0) power = multiply(power, base);
    power = multiply(power, power);                                                     // a^(2n) modulo 2^32 (a − 1)
    const auto sum = static_cast<uint32_t>((power + modulus - 1) % modulus / (a - 1));  // (a^k − 1) / (a − 1)
    return static_cast<uint32_t>(power) * s + static_cast<uint32_t>(c) * sum;
}

TEST(RandomStandard, DiscardIsThatManyRawValues) {
    const uint64_t checkpoints[] = {0, 1, 2, 3, 7, 100, 4095, 65535, 65536, 65537, 999999, 1000000};
    cRandomSource stepped(2718281828u);
    uint64_t done = 0;
    for (uint64_t n : checkpoints) {
        for (; done < n; ++done) stepped.randomWord();
        cRandomSource skipped(2718281828u);
        skipped.discard(n);
        EXPECT_EQ(skipped, stepped) << "discard(" << n << ")";
    }
}

TEST(RandomStandard, DiscardMatchesTheClosedFormForLargeCounts) {
    const uint64_t counts[] = {1000000,       1000000000000ull, 0x7FFFFFFFull,
                               0x80000000ull, 0x80000001ull,    (1ull << 40) + 12345,
                               0xFFFFFFFFull, 1ull << 63,       ~0ull};
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu})
        for (uint64_t n : counts) {
            cRandomSource g(seed);
            g.discard(n);
            EXPECT_EQ(g, cRandomSource(stateAfterRawValues(seed, n))) << "seed " << seed << ", discard(" << n << ")";
        }
    // The raw values repeat after 2^31: discard(2^31) changes nothing, and 2^64 − 1 is one raw value short of 2^64.
    cRandomSource whole(42);
    whole.discard(0x80000000ull);
    EXPECT_EQ(whole, cRandomSource(42));
    cRandomSource almost(42);
    almost.discard(~0ull);
    almost.randomWord();
    EXPECT_EQ(almost, cRandomSource(42));
    // A kept Gaussian value stays, as it does through randomWord().
    cRandomSource kept(3), stepped(3);
    kept.randomGaussian(0, 1);
    stepped.randomGaussian(0, 1);
    kept.discard(10);
    for (int i = 0; i < 10; ++i) stepped.randomWord();
    EXPECT_EQ(kept, stepped);
}

// -- Seeding from keys and seed sequences --

// A sequence with generate() that records how often it was asked.
struct CountingSequence {
    uint32_t first, second;
    int calls = 0;
    template <class It>
    void generate(It begin, It end) {
        ++calls;
        for (uint32_t v = first; begin != end; ++begin, v = second) *begin = v;
    }
};

// A sequence that also converts to an integer: as for the standard engines, the integer seed is chosen.
struct ConvertibleSequence {
    template <class It>
    void generate(It, It) {
        ADD_FAILURE() << "generate() called";
    }
    operator uint32_t() const { return 99; }
};

enum PlainSeed : int { plainSeed = 1234 };

TEST(RandomStandard, SeedSequenceGivesTheKeyOfItsFirstTwoWords) {
    CountingSequence sequence{0x89ABCDEFu, 0x01234567u};
    const cRandomSource g(sequence);
    EXPECT_EQ(sequence.calls, 1);
    EXPECT_EQ(g, cRandomSource::fromKey(0x0123456789ABCDEFull));

    std::seed_seq seeds{1, 2, 3};
    uint32_t words[2];
    seeds.generate(words, words + 2);
    EXPECT_EQ(cRandomSource(seeds), cRandomSource::fromKey(uint64_t{words[1]} << 32 | words[0]));
}

// Integers of every kind, lvalues and const ones, and a copy of a non-const generator keep today's constructors.
TEST(RandomStandard, IntegersAndCopiesKeepTheirConstructors) {
    int i = 5;
    const int ci = 6;
    long long ll = -1;
    unsigned long long ull = 0x100000007ull;
    short s = 8;
    char c = 9;
    bool b = true;
    PlainSeed e = plainSeed;
    ConvertibleSequence convertible;
    EXPECT_EQ(cRandomSource(i), cRandomSource(5u));
    EXPECT_EQ(cRandomSource(ci), cRandomSource(6u));
    EXPECT_EQ(cRandomSource(ll), cRandomSource(0xFFFFFFFFu));
    EXPECT_EQ(cRandomSource(ull), cRandomSource(7u));
    EXPECT_EQ(cRandomSource(s), cRandomSource(8u));
    EXPECT_EQ(cRandomSource(c), cRandomSource(9u));
    EXPECT_EQ(cRandomSource(b), cRandomSource(1u));
    EXPECT_EQ(cRandomSource(e), cRandomSource(1234u));
    EXPECT_EQ(cRandomSource(convertible), cRandomSource(99u));

    cRandomSource original(10);
    original.randomGaussian(0, 1);
    cRandomSource copy(original);  // from a non-const generator
    EXPECT_EQ(copy, original);
}

}  // namespace
