// cVector3 and cVector2 against GLM's vec3 and vec2. Each iteration applies the operation to the same 512 pairs of
// vectors on both sides, as a loop in a user's program would, and stores every result.
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/vector_angle.hpp>

#include <random>
#include <string>
#include <vector>

#include "bench.h"
#include "floors.h"
#include "geometry/vectortransformation.h"

namespace {

constexpr size_t kPairs = 512;  // three arrays of them stay in the first-level cache

// The same vectors for both sides: components uniform in [−10, 10]; the plane vectors are x and y of a.
struct VectorData {
    std::vector<cVector3> a, b;
    std::vector<glm::vec3> glmA, glmB;
    std::vector<cVector2> planeA;
    std::vector<glm::vec2> glmPlaneA;

    VectorData() {
        std::mt19937 engine(7);
        std::uniform_real_distribution<float> component(-10.0f, 10.0f);
        for (size_t i = 0; i < 2 * kPairs; ++i) {
            const float x = component(engine), y = component(engine), z = component(engine);
            (i < kPairs ? a : b).push_back(cVector3(x, y, z));
            (i < kPairs ? glmA : glmB).push_back(glm::vec3(x, y, z));
            if (i < kPairs) {
                planeA.push_back(cVector2(x, y));
                glmPlaneA.push_back(glm::vec2(x, y));
            }
        }
    }
};

const VectorData& data() {
    static const VectorData d;
    return d;
}

// storeEach over all the pairs.
template <class Op>
void overPairs(benchmark::State& state, Op op) {
    storeEach(state, kPairs, op);
}

// "<name> normalize" and "<name> setMagnitude(2.5)" of each vector in ours, beside glm::normalize (times 2.5) of the
// same vectors in theirs.
template <class Vector, class GlmVector>
void compareNormalizing(const std::string& name, const std::vector<Vector>& ours,
                        const std::vector<GlmVector>& theirs) {
    const Vector* vectors = ours.data();
    const GlmVector* glmVectors = theirs.data();
    std::vector<Contender> peers = {{"glm::normalize", [glmVectors](benchmark::State& s) {
                                         overPairs(s, [&](size_t i) { return glm::normalize(glmVectors[i]); });
                                     }}};
#if VANTREL_USE_SSE2
    peers.push_back(floor("sqrtsd, one test, divps", [vectors](benchmark::State& s) {
        overPairs(s, [&](size_t i) {
            Vector v = vectors[i];
            floors::normalize(v);
            return v;
        });
    }));
#endif
    compare(name + " normalize", 1.0, kPairs,
            {"vantrel",
             [vectors](benchmark::State& s) {
                 overPairs(s, [&](size_t i) {
                     Vector v = vectors[i];
                     return v.normalize();
                 });
             }},
            peers);
    compare(name + " setMagnitude(2.5)", 1.0, kPairs,
            {"vantrel",
             [vectors](benchmark::State& s) {
                 overPairs(s, [&](size_t i) {
                     Vector v = vectors[i];
                     v.setMagnitude(2.5f);
                     return v;
                 });
             }},
            {{"glm::normalize * 2.5", [glmVectors](benchmark::State& s) {
                  overPairs(s, [&](size_t i) { return glm::normalize(glmVectors[i]) * 2.5f; });
              }}});
}

}  // namespace

void registerVectorBenchmarks() {
    const auto& d = data();
    compare("cVector3 dot (%)", 1.0, kPairs,
            {"vantrel", [&](benchmark::State& s) { overPairs(s, [&](size_t i) { return d.a[i] % d.b[i]; }); }},
            {{"glm::dot",
              [&](benchmark::State& s) { overPairs(s, [&](size_t i) { return glm::dot(d.glmA[i], d.glmB[i]); }); }}});
    compare(
        "cVector3 cross (*)", 1.0, kPairs,
        {"vantrel", [&](benchmark::State& s) { overPairs(s, [&](size_t i) { return d.a[i] * d.b[i]; }); }}, {
            {"glm::cross",
             [&](benchmark::State& s) { overPairs(s, [&](size_t i) { return glm::cross(d.glmA[i], d.glmB[i]); }); }},
#if VANTREL_USE_SSE2
                floor("SSE2 pairs as they lie",
                      [&](benchmark::State& s) {
                          overPairs(s,
                                    [&](size_t i) { return vectortransformation_detail::crossSse2(d.a[i], d.b[i]); });
                      }),
#endif
                floor("plain arithmetic", [&](benchmark::State& s) {
                    overPairs(s, [&](size_t i) { return vectortransformation_detail::crossPortable(d.a[i], d.b[i]); });
                })
        });
    compare("cVector3 magnitude", 1.0, kPairs,
            {"vantrel", [&](benchmark::State& s) { overPairs(s, [&](size_t i) { return d.a[i].magnitude(); }); }},
            {{"glm::length",
              [&](benchmark::State& s) { overPairs(s, [&](size_t i) { return glm::length(d.glmA[i]); }); }}});
    compareNormalizing("cVector3", d.a, d.glmA);
    compareNormalizing("cVector2", d.planeA, d.glmPlaneA);
    // glm::angle takes unit vectors; for the vectors of any length that angleBetween takes, a GLM user
    // normalises both first. Both rows are shown.
    compare(
        "angleBetween", 1.0, kPairs,
        {"vantrel", [&](benchmark::State& s) { overPairs(s, [&](size_t i) { return angleBetween(d.a[i], d.b[i]); }); }},
        {{"glm::angle(normalize(a), normalize(b))", [&](benchmark::State& s) {
              overPairs(s, [&](size_t i) { return glm::angle(glm::normalize(d.glmA[i]), glm::normalize(d.glmB[i])); });
          }}});
}
