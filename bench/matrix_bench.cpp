// cMatrix3 against glm::mat4 and cMatrix2 against glm::mat3: products and point transforms. Both sides get the same
// cells and the same points; GLM's points are vec3, extended to (x, y, z, 1) for the product and cut back to vec3, as a
// GLM user transforms points.
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <random>
#include <vector>

#include "bench.h"
#include "floors.h"
#include "geometry/vectortransformation.h"
#include "same_points.h"

namespace {

// data() holds 256 pairs of matrices; the product comparisons loop over the first 128 of them, the
// point transforms over all 256.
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
                // The outer loop runs over columns, so a matrix's cell (row, column) lands at N *
                // column + row, the order that glm::make_mat4 and glm::make_mat3 read. The bottom
                // row is written without a draw: for N = 4, each matrix takes 12 numbers from the
                // engine and gets 0, 0, 0, 1 at offsets 3, 7, 11 and 15.
                cells.push_back(row < N - 1 ? cell(engine) : (column == N - 1 ? 1.0f : 0.0f));
            }
        }
    }
    return cells;
}

// The same matrices and points on both sides.
struct MatrixData : SamePoints {
    // Index i means the same matrix in a3 and glmA3, in b3 and glmB3, and likewise for the plane
    // ones. Entries must be appended to both sides together, or the rows of a comparison would
    // time different inputs.
    std::vector<cMatrix3> a3, b3;
    std::vector<glm::mat4> glmA3, glmB3;
    std::vector<cMatrix2> a2, b2;
    std::vector<glm::mat3> glmA2, glmB2;

    // The fixed seed gives the same data on every run. One engine serves the 4x4 cells, the 3x3
    // cells and the points in turn, so adding or reordering draws changes everything drawn after
    // them.
    MatrixData() {
        std::mt19937 engine(11);
        const std::vector<float> cells4 = affineCells<4>(2 * kTransforms, engine);
        const std::vector<float> cells3 = affineCells<3>(2 * kTransforms, engine);
        // Even i goes to the left operands and odd i to the right ones: matrices 0 and 1 become
        // a3[0] and b3[0], matrices 2 and 3 become a3[1] and b3[1]. The 512 matrices thus give 256
        // pairs.
        for (size_t i = 0; i < 2 * kTransforms; ++i) {
            (i % 2 == 0 ? a3 : b3).push_back(cMatrix3(&cells4[16 * i]));
            (i % 2 == 0 ? glmA3 : glmB3).push_back(glm::make_mat4(&cells4[16 * i]));
            // Nine cells a matrix: for i = 2, c points at cells3[18].
            const float* c = &cells3[9 * i];
            (i % 2 == 0 ? a2 : b2).push_back(cMatrix2(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]));
            (i % 2 == 0 ? glmA2 : glmB2).push_back(glm::make_mat3(c));
        }
        // One point for each pair, so that a3[i] and a2[i] have a p3[i] and a p2[i] to transform.
        append(kTransforms, engine);
    }
};

// Built on the first call and kept until the program ends. The benchmark lambdas refer to this
// object and can run after the registering function has returned, so it must not become a local.
const MatrixData& data() {
    static const MatrixData d;
    return d;
}

}  // namespace

void registerMatrixBenchmarks() {
    const auto& d = data();
    compare(
        "cMatrix3 product", 1.25, kProducts,
        {"vantrel", [&](benchmark::State& s) { storeEach(s, kProducts, [&](size_t i) { return d.a3[i] * d.b3[i]; }); }},
        {
            {"glm::mat4 product",
             [&](benchmark::State& s) { storeEach(s, kProducts, [&](size_t i) { return d.glmA3[i] * d.glmB3[i]; }); }},
#if VANTREL_USE_SSE2
                floor("SSE2 rows, two cells a register",
                      [&](benchmark::State& s) {
                          // The detail functions are called by name, past operator*, so this row
                          // times the same form whichever one the operator takes. It exists only
                          // in builds where VANTREL_USE_SSE2 is set.
                          storeEach(s, kProducts, [&](size_t i) {
                              return vectortransformation_detail::productSse2(d.a3[i], d.b3[i]);
                          });
                      }),
#endif
                floor("plain loops", [&](benchmark::State& s) {
                    storeEach(s, kProducts,
                              [&](size_t i) { return vectortransformation_detail::productPortable(d.a3[i], d.b3[i]); });
                })
        });
    compare("cMatrix3 * point", 1.25, kTransforms,
            {"vantrel",
             [&](benchmark::State& s) { storeEach(s, kTransforms, [&](size_t i) { return d.a3[i] * d.p3[i]; }); }},
            {
                {"glm::mat4 * vec4(p, 1)",
                 [&](benchmark::State& s) {
                     // The 1 in w lets the translation column act. As the bottom row is (0, 0, 0,
                     // 1), the product's w is 1 again, and cutting it off needs no division.
                     storeEach(s, kTransforms,
                               [&](size_t i) { return glm::vec3(d.glmA3[i] * glm::vec4(d.glmP3[i], 1.0f)); });
                 }},
#if VANTREL_USE_SSE2
                    floor("SSE2 row pairs",
                          [&](benchmark::State& s) {
                              storeEach(s, kTransforms, [&](size_t i) {
                                  return vectortransformation_detail::transformSse2(d.a3[i], d.p3[i]);
                              });
                          }),
#endif
                    floor("plain arithmetic", [&](benchmark::State& s) {
                        storeEach(s, kTransforms, [&](size_t i) {
                            return vectortransformation_detail::transformPortable(d.a3[i], d.p3[i]);
                        });
                    })
            });
    compare(
        "cMatrix2 product", 1.25, kProducts,
        {"vantrel", [&](benchmark::State& s) { storeEach(s, kProducts, [&](size_t i) { return d.a2[i] * d.b2[i]; }); }},
        {{"glm::mat3 product",
          [&](benchmark::State& s) { storeEach(s, kProducts, [&](size_t i) { return d.glmA2[i] * d.glmB2[i]; }); }}});
    compare("cMatrix2 * point", 1.25, kTransforms,
            {"vantrel",
             [&](benchmark::State& s) { storeEach(s, kTransforms, [&](size_t i) { return d.a2[i] * d.p2[i]; }); }},
            {{"glm::mat3 * vec3(p, 1)", [&](benchmark::State& s) {
                  // The same in the plane: the third coordinate 1 brings in the translation, and
                  // the bottom row (0, 0, 1) keeps it at 1, so vec2 can simply drop it.
                  storeEach(s, kTransforms,
                            [&](size_t i) { return glm::vec2(d.glmA2[i] * glm::vec3(d.glmP2[i], 1.0f)); });
              }}});
}
