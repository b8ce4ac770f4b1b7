// The generator against the standard library's engines and distributions, one draw per iteration.
#include "random/randomsource.h"

#include <cmath>
#include <random>

#include "bench.h"

namespace {

// A bound unknown to the compiler, as when a program picks an index into a container.
uint32_t opaqueBound() {
    // DoNotOptimize makes the compiler assume that n may have changed. Were 1000 visible as a
    // constant, a division or remainder by it could be turned into cheaper multiplications, and
    // the loop would no longer show the cost of a bound known only at run time.
    uint32_t n = 1000;
    benchmark::DoNotOptimize(n);
    return n;
}

// The engine is built inside the lambda but before the loop: seeding, which for std::mt19937 fills
// 624 words, stays out of the timing, and every run starts from the same state.
template <class Engine>
Contender engineWord(const char* name) {
    return {name, [](benchmark::State& state) {
                Engine engine(1);
                // The words are not equally wide: std::minstd_rand yields 1 to 2147483646, just
                // under 31 bits, while std::mt19937 yields all 32 bits.
                for (auto _ : state) benchmark::DoNotOptimize(engine());
            }};
}

template <class Engine>
Contender engineBelow(const char* name) {
    return {name, [](benchmark::State& state) {
                Engine engine(1);
                // uniform_int_distribution includes both of its ends, hence the − 1: the bound
                // 1000 gives 0 to 999. A bound of 0 would wrap round to the full 32-bit range.
                std::uniform_int_distribution<uint32_t> below(0, opaqueBound() - 1);
                for (auto _ : state) benchmark::DoNotOptimize(below(engine));
            }};
}

template <class Engine>
Contender engineUnitReal(const char* name) {
    return {name, [](benchmark::State& state) {
                Engine engine(1);
                std::uniform_real_distribution<float> unit(0.0f, 1.0f);
                for (auto _ : state) benchmark::DoNotOptimize(unit(engine));
            }};
}

// The usual way to a uniform point on the sphere: three standard normal deviates, divided by their length.
template <class Engine>
Contender engineSpherePoint(const char* name) {
    return {name, [](benchmark::State& state) {
                Engine engine(1);
                // Declared outside the loop because a normal distribution may keep state between
                // calls: implementations using the polar method make deviates in pairs and save
                // the second. Building it anew for each point would throw the saved one away.
                std::normal_distribution<float> normal(0.0f, 1.0f);
                for (auto _ : state) {
                    float x = normal(engine), y = normal(engine), z = normal(engine);
                    const float length = std::sqrt(x * x + y * y + z * z);
                    x /= length;
                    y /= length;
                    z /= length;
                    // Each coordinate is marked as used; otherwise the compiler could drop the
                    // divisions whose results nobody reads.
                    benchmark::DoNotOptimize(x);
                    benchmark::DoNotOptimize(y);
                    benchmark::DoNotOptimize(z);
                }
            }};
}

// The standard library's normal and exponential distributions driven by an engine (std::mt19937, or cRandomSource
// itself as the uniform random bit generator).
template <class Engine, class Distribution>
Contender engineDistribution(const char* name, Distribution distribution) {
    // The distribution is captured by value, since the contender is run after this function has
    // returned.
    return {name, [distribution](benchmark::State& state) {
                Engine engine(1);
                // Drawing changes a distribution, and the captured one is const in this lambda.
                // The copy can be changed, and it lets every run begin with the distribution as it
                // was passed in.
                Distribution d = distribution;
                for (auto _ : state) benchmark::DoNotOptimize(d(engine));
            }};
}

}  // namespace

void registerRandomBenchmarks() {
    compare("randomWord", 1.0, 1,
            {"vantrel",
             [](benchmark::State& state) {
                 cRandomSource source(1);
                 for (auto _ : state) benchmark::DoNotOptimize(source.randomWord());
             }},
            {engineWord<std::minstd_rand>("std::minstd_rand"), engineWord<std::mt19937>("std::mt19937")});

    compare("randomBelow(1000)", 1.0, 1,
            {"vantrel",
             [](benchmark::State& state) {
                 cRandomSource source(1);
                 // Fetched once before the loop, as in engineBelow, so that neither side pays for
                 // it in the timed part.
                 const uint32_t n = opaqueBound();
                 for (auto _ : state) benchmark::DoNotOptimize(source.randomBelow(n));
             }},
            {engineBelow<std::minstd_rand>("std::minstd_rand+uniform_int_dist"),
             engineBelow<std::mt19937>("std::mt19937+uniform_int_dist")});

    compare("randomUnitReal", 1.0, 1,
            {"vantrel",
             [](benchmark::State& state) {
                 cRandomSource source(1);
                 for (auto _ : state) benchmark::DoNotOptimize(source.randomUnitReal());
             }},
            {engineUnitReal<std::minstd_rand>("std::minstd_rand+uniform_real_dist"),
             engineUnitReal<std::mt19937>("std::mt19937+uniform_real_dist")});

    compare("randomUnitSpherePoint", 1.0, 1,
            {"vantrel",
             [](benchmark::State& state) {
                 cRandomSource source(1);
                 float x, y, z;
                 for (auto _ : state) {
                     // The three results come back through the reference arguments, and each is
                     // then marked as used, just as in engineSpherePoint.
                     source.randomUnitSpherePoint(x, y, z);
                     benchmark::DoNotOptimize(x);
                     benchmark::DoNotOptimize(y);
                     benchmark::DoNotOptimize(z);
                 }
             }},
            {engineSpherePoint<std::minstd_rand>("std::minstd_rand+normal_dist, normalised"),
             engineSpherePoint<std::mt19937>("std::mt19937+normal_dist, normalised")});

    // The two peers separate two effects. The std::mt19937 row differs from ours in both generator
    // and distribution; the cRandomSource row keeps our generator and changes only the
    // distribution, so its ratio shows the method of randomGaussian alone.
    compare("randomGaussian(0, 1)", 1.0, 1,
            {"vantrel",
             [](benchmark::State& state) {
                 cRandomSource source(1);
                 for (auto _ : state) benchmark::DoNotOptimize(source.randomGaussian(0.0f, 1.0f));
             }},
            {engineDistribution<std::mt19937>("std::mt19937+normal_dist", std::normal_distribution<float>(0, 1)),
             engineDistribution<cRandomSource>("cRandomSource+normal_dist", std::normal_distribution<float>(0, 1))});

    // Paired as for the Gaussian. The 2 given to std::exponential_distribution is a rate, so its
    // mean is 1/2.
    compare(
        "randomExponential(2)", 1.0, 1,
        {"vantrel",
         [](benchmark::State& state) {
             cRandomSource source(1);
             for (auto _ : state) benchmark::DoNotOptimize(source.randomExponential(2.0f));
         }},
        {engineDistribution<std::mt19937>("std::mt19937+exponential_dist", std::exponential_distribution<float>(2)),
         engineDistribution<cRandomSource>("cRandomSource+exponential_dist", std::exponential_distribution<float>(2))});

    // Skipping ahead has no peer here: the standard engines' discard calls the engine n times, which for 10^12 takes
    // tens of minutes. Shown in microseconds. Google Benchmark keeps what it registers until the program ends.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    benchmark::RegisterBenchmark("discard(10^12)/vantrel", [](benchmark::State& state) {
        // The source is not reset between iterations: after k of them it has skipped k * 10^12
        // draws, so each jump starts from a different state.
        cRandomSource source(1);
        for (auto _ : state) {
            // The count needs a 64-bit type, as 10^12 is far above the 32-bit limit of about 4.29
            // * 10^9. No number is drawn afterwards, so the whole source is marked as used to keep
            // the jump from being optimised away.
            source.discard(1000000000000ull);
            benchmark::DoNotOptimize(source);
        }
    })->Unit(benchmark::kMicrosecond);
}
