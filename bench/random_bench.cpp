// The generator against the standard library's engines and distributions, one draw per iteration.
#include "random/randomsource.h"

#include <cmath>
#include <random>

#include "bench.h"

namespace {

// A bound unknown to the compiler, as when a program picks an index into a container.
uint32_t opaqueBound() {
    // DoNotOptimize on a variable makes the compiler assume its value may have changed, so it
    // can't build the constant 1000 into the range reduction.
    uint32_t n = 1000;
    benchmark::DoNotOptimize(n);
    return n;
}

template <class Engine>
Contender engineWord(const char* name) {
    // The engine is seeded before the timed loop, so filling its state isn't counted; for mt19937
    // that is 624 words.
    return {name, [](benchmark::State& state) {
                Engine engine(1);
                for (auto _ : state) benchmark::DoNotOptimize(engine());
            }};
}

template <class Engine>
Contender engineBelow(const char* name) {
    return {name, [](benchmark::State& state) {
                Engine engine(1);
                // This distribution includes both ends, hence the −1: a bound of 1000 gives 0 …
                // 999.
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
                // Kept outside the loop because a distribution may hold state between calls, such
                // as the spare deviate of a method that makes them in pairs.
                std::normal_distribution<float> normal(0.0f, 1.0f);
                for (auto _ : state) {
                    float x = normal(engine), y = normal(engine), z = normal(engine);
                    // Dividing by the length keeps only the direction, which is uniform because
                    // the joint density of three such deviates depends on length alone. For
                    // example, (1, 2, 2) has length 3 and becomes (1/3, 2/3, 2/3).
                    const float length = std::sqrt(x * x + y * y + z * z);
                    x /= length;
                    y /= length;
                    z /= length;
                    // Each coordinate is marked as used on its own; otherwise the compiler could
                    // drop the division for one that nothing reads.
                    benchmark::DoNotOptimize(x);
                    benchmark::DoNotOptimize(y);
                    benchmark::DoNotOptimize(z);
                }
            }};
}

}  // namespace

// Four comparisons with two peers each, so a full run yields eight ratio rows. One iteration is
// one draw, so the items count is 1 and the table's time per operation equals the time per
// iteration. The target of 1.0 asks that ours be no slower than either peer.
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
                 // Read once before the loop, as the peers do when they construct their
                 // distribution, so neither side times it.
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
                     source.randomUnitSpherePoint(x, y, z);
                     benchmark::DoNotOptimize(x);
                     benchmark::DoNotOptimize(y);
                     benchmark::DoNotOptimize(z);
                 }
             }},
            {engineSpherePoint<std::minstd_rand>("std::minstd_rand+normal_dist, normalised"),
             engineSpherePoint<std::mt19937>("std::mt19937+normal_dist, normalised")});
}
