// cMatrix3 against glm::mat4 and cMatrix2 against glm::mat3: products, point transforms and the transform of a
// batch of points by one matrix. Both sides get the same cells and the same points; GLM's points are vec3,
// extended to (x, y, z, 1) for the product and cut back to vec3, as a GLM user transforms points.
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <memory>
#include <random>
#include <vector>

#include "bench.h"
#include "geometry/vectortransformation.h"

namespace {

constexpr size_t kProducts = 128;    // pairs of matrices: three arrays of them stay in the first-level cache
constexpr size_t kTransforms = 256;  // pairs of a matrix and a point

// Column-major cells of affine transforms, the bottom row (0, …, 0, 1), the rest uniform in [−2, 2].
template <int N>
std::vector<float> affineCells(size_t count, std::mt19937& engine) {
    std::uniform_real_distribution<float> cell(-2.0f, 2.0f);
    std::vector<float> cells;
    for (size_t i = 0; i < count; ++i) {
        for (int column = 0; column < N; ++column) {
            for (int row = 0; row < N; ++row) {
                cells.push_back(row < N - 1 ? cell(engine) : (column == N - 1 ? 1.0f : 0.0f));
            }
        }
    }
    return cells;
}

// The same matrices and points on both sides.
struct MatrixData {
    std::vector<cMatrix3> a3, b3;
    std::vector<glm::mat4> glmA3, glmB3;
    std::vector<cMatrix2> a2, b2;
    std::vector<glm::mat3> glmA2, glmB2;
    std::vector<cVector3> p3;
    std::vector<glm::vec3> glmP3;
    std::vector<cVector2> p2;
    std::vector<glm::vec2> glmP2;

    MatrixData() {
        std::mt19937 engine(11);
        const std::vector<float> cells4 = affineCells<4>(2 * kTransforms, engine);
        const std::vector<float> cells3 = affineCells<3>(2 * kTransforms, engine);
        for (size_t i = 0; i < 2 * kTransforms; ++i) {
            (i % 2 == 0 ? a3 : b3).push_back(cMatrix3(&cells4[16 * i]));
            (i % 2 == 0 ? glmA3 : glmB3).push_back(glm::make_mat4(&cells4[16 * i]));
            const float* c = &cells3[9 * i];
            (i % 2 == 0 ? a2 : b2).push_back(cMatrix2(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]));
            (i % 2 == 0 ? glmA2 : glmB2).push_back(glm::make_mat3(c));
        }
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        for (size_t i = 0; i < kTransforms; ++i) {
            const float x = coordinate(engine), y = coordinate(engine), z = coordinate(engine);
            p3.push_back(cVector3(x, y, z));
            glmP3.push_back(glm::vec3(x, y, z));
            p2.push_back(cVector2(x, y));
            glmP2.push_back(glm::vec2(x, y));
        }
    }
};

const MatrixData& data() {
    static const MatrixData d;
    return d;
}

// n points, the same on both sides, built when a batch benchmark first runs and freed after it.
struct Batch {
    std::vector<cVector3> points, out;
    std::vector<glm::vec3> glmPoints, glmOut;

    explicit Batch(size_t n) {
        std::mt19937 engine(13);
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        points.reserve(n);
        glmPoints.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const float x = coordinate(engine), y = coordinate(engine), z = coordinate(engine);
            points.push_back(cVector3(x, y, z));
            glmPoints.push_back(glm::vec3(x, y, z));
        }
    }
};

void registerBatch(size_t n) {
    // One batch shared by both sides; made on first use, so that only the sizes that run take memory.
    auto batch = std::make_shared<std::unique_ptr<Batch>>();
    auto get = [batch, n]() -> Batch& {
        if (!*batch) *batch = std::make_unique<Batch>(n);
        return **batch;
    };
    compare("batch transform " + std::to_string(n) + " points", 1.25, static_cast<int64_t>(n),
            {"vantrel",
             [get](benchmark::State& s) {
                 Batch& b = get();
                 const cMatrix3 m = data().a3[0];
                 b.out.resize(b.points.size());
                 for (auto _ : s) {
                     for (size_t i = 0; i < b.points.size(); ++i) b.out[i] = m * b.points[i];
                     benchmark::DoNotOptimize(b.out.data());
                     benchmark::ClobberMemory();
                 }
             }},
            {{"glm::mat4 * vec4(p, 1)", [get](benchmark::State& s) {
                  Batch& b = get();
                  const glm::mat4 m = data().glmA3[0];
                  b.glmOut.resize(b.glmPoints.size());
                  for (auto _ : s) {
                      for (size_t i = 0; i < b.glmPoints.size(); ++i)
                          b.glmOut[i] = glm::vec3(m * glm::vec4(b.glmPoints[i], 1.0f));
                      benchmark::DoNotOptimize(b.glmOut.data());
                      benchmark::ClobberMemory();
                  }
              }}});
}

}  // namespace

void registerMatrixBenchmarks() {
    const auto& d = data();
    compare(
        "cMatrix3 product", 1.25, kProducts,
        {"vantrel", [&](benchmark::State& s) { storeEach(s, kProducts, [&](size_t i) { return d.a3[i] * d.b3[i]; }); }},
        {{"glm::mat4 product",
          [&](benchmark::State& s) { storeEach(s, kProducts, [&](size_t i) { return d.glmA3[i] * d.glmB3[i]; }); }}});
    compare("cMatrix3 * point", 1.25, kTransforms,
            {"vantrel",
             [&](benchmark::State& s) { storeEach(s, kTransforms, [&](size_t i) { return d.a3[i] * d.p3[i]; }); }},
            {{"glm::mat4 * vec4(p, 1)", [&](benchmark::State& s) {
                  storeEach(s, kTransforms,
                            [&](size_t i) { return glm::vec3(d.glmA3[i] * glm::vec4(d.glmP3[i], 1.0f)); });
              }}});
    compare(
        "cMatrix2 product", 1.25, kProducts,
        {"vantrel", [&](benchmark::State& s) { storeEach(s, kProducts, [&](size_t i) { return d.a2[i] * d.b2[i]; }); }},
        {{"glm::mat3 product",
          [&](benchmark::State& s) { storeEach(s, kProducts, [&](size_t i) { return d.glmA2[i] * d.glmB2[i]; }); }}});
    compare("cMatrix2 * point", 1.25, kTransforms,
            {"vantrel",
             [&](benchmark::State& s) { storeEach(s, kTransforms, [&](size_t i) { return d.a2[i] * d.p2[i]; }); }},
            {{"glm::mat3 * vec3(p, 1)", [&](benchmark::State& s) {
                  storeEach(s, kTransforms,
                            [&](size_t i) { return glm::vec2(d.glmA2[i] * glm::vec3(d.glmP2[i], 1.0f)); });
              }}});
    for (size_t n : {size_t{1000}, size_t{100000}, size_t{10000000}}) registerBatch(n);
}
