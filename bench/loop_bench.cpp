// Loops as a user writes them over the data of their program, beside the floor forms (floors.h) and GLM, and the
// array operations on 2·10^7 elements, beyond any last-level cache, beside memcpy of the same bytes.
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench.h"
#include "floors.h"
#include "geometry/vectortransformation.h"
#include "same_points.h"

// The data of a user's program, as globals: a loop over them reads the vector's pointer and size, and the matrix,
// through memory that the loop's stores or calls might change, as far as the compiler knows.
std::vector<cVector3> userVectors, userIn, userOut;
std::vector<glm::vec3> userGlmVectors, userGlmIn, userGlmOut;
cMatrix3 userMatrix;
glm::mat4 userGlmMatrix;
std::vector<cVector2> userIn2, userOut2;
std::vector<glm::vec2> userGlmIn2, userGlmOut2;
cMatrix2 userMatrix2;
glm::mat3 userGlmMatrix2;

// The loops themselves, out of line and not inlined into the benchmark, so that each is compiled as a user's
// function is, seeing only the globals.
__attribute__((noinline)) void userNormalizeLoop() {
    for (size_t i = 0; i < userVectors.size(); ++i) userVectors[i].normalize();
}

__attribute__((noinline)) void userGlmNormalizeLoop() {
    for (size_t i = 0; i < userGlmVectors.size(); ++i) userGlmVectors[i] = glm::normalize(userGlmVectors[i]);
}

__attribute__((noinline)) void userTransformLoop() {
    for (size_t i = 0; i < userIn.size(); ++i) userOut[i] = userMatrix * userIn[i];
}

__attribute__((noinline)) void userTransformLoopLocalMatrix() {
    const cMatrix3 m = userMatrix;
    for (size_t i = 0; i < userIn.size(); ++i) userOut[i] = m * userIn[i];
}

__attribute__((noinline)) void userGlmTransformLoop() {
    for (size_t i = 0; i < userGlmIn.size(); ++i) userGlmOut[i] = glm::vec3(userGlmMatrix * glm::vec4(userGlmIn[i], 1));
}

__attribute__((noinline)) void userTransformLoop2() {
    for (size_t i = 0; i < userIn2.size(); ++i) userOut2[i] = userMatrix2 * userIn2[i];
}

__attribute__((noinline)) void userTransformLoop2LocalMatrix() {
    const cMatrix2 m = userMatrix2;
    for (size_t i = 0; i < userIn2.size(); ++i) userOut2[i] = m * userIn2[i];
}

__attribute__((noinline)) void userGlmTransformLoop2() {
    for (size_t i = 0; i < userGlmIn2.size(); ++i)
        userGlmOut2[i] = glm::vec2(userGlmMatrix2 * glm::vec3(userGlmIn2[i], 1));
}

namespace {

constexpr size_t kLoopCount = 1000;
constexpr size_t kLarge = 20000000;  // 240 MB of cVector3, seven times a 32 MB last-level cache

void setUpUserData() {
    static bool done = false;
    if (done) return;
    done = true;
    SamePoints points;
    std::mt19937 engine(23);
    points.append(kLoopCount, engine);
    userVectors = userIn = points.p3;
    userGlmVectors = userGlmIn = points.glmP3;
    userIn2 = points.p2;
    userGlmIn2 = points.glmP2;
    userOut.resize(kLoopCount);
    userGlmOut.resize(kLoopCount);
    userOut2.resize(kLoopCount);
    userGlmOut2.resize(kLoopCount);
    userMatrix = cMatrix3::rotation(cAxisAngle(0.6f, cVector3(1, 2, 3))) * cMatrix3::scaling(1.5f) *
                 cMatrix3::translation(cVector3(4, -5, 6));
    userGlmMatrix = glm::transpose(glm::make_mat4(&userMatrix.m[0][0]));
    userMatrix2 = cMatrix2::rotation(0.6f) * cMatrix2::scaling(1.5f) * cMatrix2::translation(cVector2(4, -5));
    userGlmMatrix2 = glm::transpose(glm::make_mat3(&userMatrix2.m[0][0]));
}

template <class Body>
std::function<void(benchmark::State&)> loop(Body body) {
    return [body](benchmark::State& s) {
        setUpUserData();
        for (auto _ : s) {
            body();
            benchmark::ClobberMemory();
        }
    };
}

// The large arrays, made on first use and kept: 2·10^7 points in and out.
struct Large {
    std::vector<cVector3> in, out;
    Large() : in(kLarge) {
        std::mt19937 engine(31);
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        for (cVector3& p : in) {
            const float x = coordinate(engine), y = coordinate(engine), z = coordinate(engine);
            p = cVector3(x, y, z);
        }
        out = in;
    }
};

Large& large() {
    static Large l;
    return l;
}

constexpr double kLargeBytes = double(kLarge) * sizeof(cVector3);

// memcpy of the arrays' bytes, as a program copies a block of floats.
void copyBytes(void* to, const void* from, size_t bytes) { std::memcpy(to, from, bytes); }

template <class Body>
Contender overLarge(const char* name, Body body) {
    return {name, [body](benchmark::State& s) {
                setUpUserData();
                Large& l = large();
                for (auto _ : s) {
                    body(l);
                    benchmark::ClobberMemory();
                }
                s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kLargeBytes));
            }};
}

}  // namespace

void registerLoopBenchmarks() {
    std::vector<Contender> normalizePeers = {{"glm loop normalize", loop(userGlmNormalizeLoop)}};
    std::vector<Contender> transformPeers = {
        {"vantrel, m copied to a local", loop(userTransformLoopLocalMatrix), kFloorTarget},
        {"glm loop mat4 * vec4(p, 1)", loop(userGlmTransformLoop)}};
#if VANTREL_USE_SSE2
    normalizePeers.insert(normalizePeers.begin(), floor("sqrtsd, one test, divps", loop([] {
                                                            float* v = reinterpret_cast<float*>(userVectors.data());
                                                            const size_t n = userVectors.size();
                                                            for (size_t i = 0; i < n; ++i)
                                                                floors::normalize3(v + 3 * i);
                                                        })));
    transformPeers.insert(transformPeers.begin(), floor("matrix widened once", loop([] {
                                                            const floors::WideMatrix3 w(userMatrix);
                                                            const cVector3* in = userIn.data();
                                                            cVector3* out = userOut.data();
                                                            const size_t n = userIn.size();
                                                            for (size_t i = 0; i < n; ++i)
                                                                out[i] = floors::transform(w, in[i]);
                                                        })));
#endif
    compare("user loop normalize cVector3 1000", 1.0, kLoopCount, {"vantrel", loop(userNormalizeLoop)}, normalizePeers);
    compare("user loop out[i] = m * in[i] 1000", 1.0, kLoopCount, {"vantrel", loop(userTransformLoop)}, transformPeers);
    compare("user loop cMatrix2 * in[i] 1000", 1.0, kLoopCount, {"vantrel", loop(userTransformLoop2)},
            {{"vantrel, m copied to a local", loop(userTransformLoop2LocalMatrix), kFloorTarget},
             {"glm loop mat3 * vec3(p, 1)", loop(userGlmTransformLoop2)}});

    compare("transformPoints cMatrix3 20000000", 1.4, kLarge,
            overLarge("vantrel", [](Large& l) { transformPoints(userMatrix, l.in.data(), l.out.data(), l.in.size()); }),
            {overLarge("memcpy of the same bytes",
                       [](Large& l) { copyBytes(l.out.data(), l.in.data(), size_t(kLargeBytes)); })},
            kLargeBytes);
    // In place, on the output array (unit vectors after the first iteration, on both sides alike).
    compare("normalizeEach cVector3 20000000", 1.5, kLarge,
            overLarge("vantrel", [](Large& l) { normalizeEach(l.out.data(), l.out.size()); }),
            {overLarge("memcpy of the same bytes",
                       [](Large& l) { copyBytes(l.out.data(), l.in.data(), size_t(kLargeBytes)); })},
            kLargeBytes);
}
