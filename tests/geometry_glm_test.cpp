// Determinants, general inverses and direction transforms beside GLM's determinant, inverse and m * vec(v, 0), on a
// table of transforms: rotations, scalings, a shear, a translation, their composition, a matrix with a full bottom
// row, and singular ones. Where the matrix is singular our inverse is the identity, while GLM's divides by its
// determinant.
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// GLM works in float, rounding after every operation, while ours rounds once from double. On this table the two
// differ by at most about 3e-7 of the largest value in magnitude (two or three float steps); 2e-6 leaves room for
// other compilers' roundings of GLM's float arithmetic.
constexpr float PEER_TOLERANCE = 2e-6f;

glm::mat3 toGlm(const cMatrix2& a) {
    glm::mat3 g;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g[c][r] = a.m[r][c];  // GLM indexes column first
    return g;
}

glm::mat4 toGlm(const cMatrix3& a) {
    glm::mat4 g;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g[c][r] = a.m[r][c];
    return g;
}

// |ours − peer| within PEER_TOLERANCE of the larger of 1 and the largest magnitude among the peer's values.
void expectNearPeer(const float* ours, const float* peer, int count) {
    float scale = 1.0f;
    for (int i = 0; i < count; ++i) scale = std::max(scale, std::fabs(peer[i]));
    for (int i = 0; i < count; ++i) EXPECT_NEAR(ours[i], peer[i], PEER_TOLERANCE * scale) << "value " << i;
}

// The determinant beside GLM's; the inverse beside GLM's, or the identity where the case is singular.
template <int N, typename Matrix, typename GlmMatrix>
void expectDeterminantAndInverseBesidePeer(const Matrix& a, const GlmMatrix& peer, bool singular) {
    const float peerDeterminant = glm::determinant(peer);
    EXPECT_NEAR(a.determinant(), peerDeterminant, PEER_TOLERANCE * std::max(1.0f, std::fabs(peerDeterminant)));
    if (singular) {
        EXPECT_EQ(a.inverse(), Matrix());
        return;
    }
    const Matrix inverse = a.inverse();
    const GlmMatrix peerInverse = glm::inverse(peer);
    float oursRows[N * N], peerRows[N * N];
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            oursRows[r * N + c] = inverse.m[r][c];
            peerRows[r * N + c] = peerInverse[c][r];
        }
    expectNearPeer(oursRows, peerRows, N * N);
}

struct Case3 {
    const char* name;
    cMatrix3 a;
    bool singular;
};

Case3 cases3[] = {
    {"rotation", cMatrix3::rotation(cAxisAngle(1.1f, cVector3(1, 2, 3))), false},
    {"rotation about x", cMatrix3::rotationX(-2.5f), false},
    {"scaling", cMatrix3::scaling(2, 0.5f, -3), false},
    {"shear", cMatrix3::fromRows(1, 0.75f, 0, 0, 0, 1, 0, 0, 0.5f, -0.25f, 1, 0, 0, 0, 0, 1), false},
    {"translation", cMatrix3::translation(cVector3(4, -7, 12)), false},
    {"composed",
     cMatrix3::translation(cVector3(4, -7, 12)) * cMatrix3::rotation(cAxisAngle(1.1f, cVector3(1, 2, 3))) *
         cMatrix3::scaling(1.5f, 3, 0.25f) *
         cMatrix3::fromRows(1, 0.75f, 0, 0, 0, 1, 0, 0, 0.5f, -0.25f, 1, 0, 0, 0, 0, 1),
     false},
    {"full bottom row", cMatrix3::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2), false},
    {"flattened", cMatrix3::scaling(1, 0, 1) * cMatrix3::rotation(cAxisAngle(0.3f, cVector3(0, 1, 1))), true},
    {"dependent rows", cMatrix3::fromRows(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 5, 0, 0, 0, 1), true},
};

struct Case2 {
    const char* name;
    cMatrix2 a;
    bool singular;
};

Case2 cases2[] = {
    {"rotation", cMatrix2::rotation(2.2f), false},
    {"scaling", cMatrix2::scaling(-0.75f), false},
    {"shear", cMatrix2::fromRows(1, 1.5f, 0, 0, 1, 0, 0, 0, 1), false},
    {"translation", cMatrix2::translation(cVector2(-3, 8)), false},
    {"composed",
     cMatrix2::translation(cVector2(-3, 8)) * cMatrix2::rotation(2.2f) * cMatrix2::scaling(-0.75f) *
         cMatrix2::fromRows(1, 1.5f, 0, 0, 1, 0, 0, 0, 1),
     false},
    {"full bottom row", cMatrix2::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 10), false},
    {"flattened", cMatrix2::fromRows(1, 0, 0, 0, 0, 0, 0, 0, 1) * cMatrix2::rotation(0.4f), true},
    {"parallel columns", cMatrix2::fromRows(1, -2, 3, -0.5f, 1, 4, 0, 0, 1), true},
};

const cVector3 DIRECTIONS[] = {cVector3(1, 0, 0), cVector3(0.25f, -3, 7), cVector3(-1e3f, 2e-3f, 5)};

}  // namespace

TEST(BesidePeer, Matrix3DeterminantInverseAndDirections) {
    for (const Case3& c : cases3) {
        SCOPED_TRACE(std::string(c.name) + ": " + text(c.a));
        const glm::mat4 peer = toGlm(c.a);
        expectDeterminantAndInverseBesidePeer<4>(c.a, peer, c.singular);
        for (const cVector3& v : DIRECTIONS) {
            const cVector3 ours = c.a.transformDirection(v);
            const glm::vec4 theirs = peer * glm::vec4(v.x(), v.y(), v.z(), 0.0f);
            const float oursValues[] = {ours.x(), ours.y(), ours.z()}, peerValues[] = {theirs.x, theirs.y, theirs.z};
            expectNearPeer(oursValues, peerValues, 3);
        }
    }
}

TEST(BesidePeer, Matrix2DeterminantInverseAndDirections) {
    for (const Case2& c : cases2) {
        SCOPED_TRACE(std::string(c.name) + ": " + text(c.a));
        const glm::mat3 peer = toGlm(c.a);
        expectDeterminantAndInverseBesidePeer<3>(c.a, peer, c.singular);
        for (const cVector3& v3 : DIRECTIONS) {
            const cVector2 v(v3);
            const cVector2 ours = c.a.transformDirection(v);
            const glm::vec3 theirs = peer * glm::vec3(v.x(), v.y(), 0.0f);
            const float oursValues[] = {ours.x(), ours.y()}, peerValues[] = {theirs.x, theirs.y};
            expectNearPeer(oursValues, peerValues, 2);
        }
    }
}
