// Homogeneous transforms: storage order, products, point transforms, orthonormalize, rotations, inverses,
// the vectors' transform operations, the assertions and the text form of the matrices.
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include "random/randomsource.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tolerance where sin, cos or acos come in: a few float roundings of values of order 1.
constexpr float TRIG_TOLERANCE = 2e-6f;
constexpr float PI = 3.14159265f;
// 2^-24: half a float step at 1, so 1 + TINY rounds back to 1 while 1 + 2·TINY does not.
const float TINY = std::ldexp(1.0f, -24);

using Cells2 = std::array<float, 9>;
using Cells3 = std::array<float, 16>;

Cells2 rows(const cMatrix2& a) {
    Cells2 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 3 + c] = a.m[r][c];
    return out;
}

Cells3 rows(const cMatrix3& a) {
    Cells3 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = a.m[r][c];
    return out;
}

template <typename Cells>
void expectNear(const Cells& actual, const Cells& expected, float tolerance) {
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "cell " << i << " (row by row)";
}

void expectNear(const cVector2& actual, const cVector2& expected, float tolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

void expectNear(const cVector3& actual, const cVector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

void expectEqual(const cVector3& actual, const cVector3& expected) {
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.z(), expected.z());
}

// The sine of the angle between a and b, in double, for angles too small for a float cosine.
double sineBetween(const cVector3& a, const cVector3& b) {
    const double ax = a.x(), ay = a.y(), az = a.z(), bx = b.x(), by = b.y(), bz = b.z();
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    return std::sqrt(cx * cx + cy * cy + cz * cz) /
           (std::sqrt(ax * ax + ay * ay + az * az) * std::sqrt(bx * bx + by * by + bz * bz));
}

const Cells2 IDENTITY2 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const Cells3 IDENTITY3 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

// -- Storage order: constructors and set take columns, the cells are stored by rows --

TEST(MatrixLayout, Matrix2FormsTakeColumns) {
    EXPECT_EQ(rows(cMatrix2()), IDENTITY2);
    const Cells2 fromColumns = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    const cMatrix2 nine(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(rows(nine), fromColumns);
    cMatrix2 viaSet;
    viaSet.set(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(rows(viaSet), fromColumns);
    EXPECT_EQ(nine.column(2).x(), 7.0f);
    EXPECT_EQ(nine.column(2).y(), 8.0f);

    const Cells2 fromVectors = {1, 3, 5, 2, 4, 6, 0, 0, 1};
    EXPECT_EQ(rows(cMatrix2(cVector2(1, 2), cVector2(3, 4), cVector2(5, 6))), fromVectors);
    EXPECT_EQ(rows(cMatrix2(cVector2(1, 2), cVector2(3, 4), cVector2(9, 9), cVector2(5, 6))), fromVectors);

    viaSet.setIdentity();
    EXPECT_EQ(rows(viaSet), IDENTITY2);
    viaSet.setColumn(1, cVector2(-3, 4));
    EXPECT_EQ(rows(viaSet), (Cells2{1, -3, 0, 0, 4, 0, 0, 0, 1}));
}

TEST(MatrixLayout, Matrix3FormsTakeColumns) {
    EXPECT_EQ(rows(cMatrix3()), IDENTITY3);
    const Cells3 fromColumns = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    const float array[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const cMatrix3 sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(rows(sixteen), fromColumns);
    EXPECT_EQ(rows(cMatrix3(array)), fromColumns);
    cMatrix3 viaSet;
    viaSet.set(array);
    EXPECT_EQ(rows(viaSet), fromColumns);
    viaSet.setIdentity();
    viaSet.set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(rows(viaSet), fromColumns);
    expectEqual(sixteen.column(3), cVector3(13, 14, 15));

    EXPECT_EQ(rows(cMatrix3(cVector3(1, 2, 3), cVector3(4, 5, 6), cVector3(7, 8, 9), cVector3(10, 11, 12))),
              (Cells3{1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 0, 0, 0, 1}));
    // The plane's linear part and translation, z passed through; the plane's row 2 is not read.
    cMatrix2 plane(cVector2(1, 2), cVector2(3, 4), cVector2(5, 6));
    plane.m[2][0] = 99;
    EXPECT_EQ(rows(cMatrix3(plane)), (Cells3{1, 3, 0, 5, 2, 4, 0, 6, 0, 0, 1, 0, 0, 0, 0, 1}));

    viaSet.setIdentity();
    viaSet.setColumn(3, cVector3(7, 8, 9));
    EXPECT_EQ(rows(viaSet), rows(cMatrix3::translation(cVector3(7, 8, 9))));
}

// -- Products --

TEST(MatrixProduct, ReadsTheBottomRowOfTheRightOperandButEndsInTheIdentitys) {
    // translation(t) · transpose(translation(u)): row i is e_i + t_i·(u, 1) with u from the right operand's
    // bottom row.
    const cMatrix2 product2 = cMatrix2::translation(cVector2(2, 3)) * cMatrix2::translation(cVector2(5, 7)).transpose();
    EXPECT_EQ(rows(product2), (Cells2{11, 14, 2, 15, 22, 3, 0, 0, 1}));
    const cMatrix3 product3 =
        cMatrix3::translation(cVector3(1, 2, 3)) * cMatrix3::translation(cVector3(4, 5, 6)).transpose();
    EXPECT_EQ(rows(product3), (Cells3{5, 5, 6, 1, 8, 11, 12, 2, 12, 15, 19, 3, 0, 0, 0, 1}));

    // A transposed left operand keeps its translation in its bottom row, which the product drops.
    EXPECT_EQ(rows(cMatrix2::translation(cVector2(1, 2)).transpose() * cMatrix2()), IDENTITY2);
    EXPECT_EQ(rows(cMatrix3::translation(cVector3(1, 2, 3)).transpose() * cMatrix3()), IDENTITY3);
}

TEST(MatrixProduct, RoundsTheRunningSumAfterEveryTerm) {
    // Terms 1, TINY, TINY(, TINY): each partial sum rounds back to 1, while one rounding at the end would not.
    cMatrix2 a2(1, 0, 0, 1, 0, 0, 1, 0, 0);  // row 0 = (1, 1, 1)
    cMatrix2 b2(1, 0, 0, 0, 1, 0, 0, 0, 1);
    b2.m[1][0] = TINY;
    b2.m[2][0] = TINY;  // the bottom row of b takes part in the sum
    EXPECT_EQ((a2 * b2).m[0][0], 1.0f);

    cMatrix3 a3;
    for (int k = 0; k < 4; ++k) a3.m[0][k] = 1;
    cMatrix3 b3;
    b3.m[1][0] = b3.m[2][0] = b3.m[3][0] = TINY;
    EXPECT_EQ((a3 * b3).m[0][0], 1.0f);
}

TEST(MatrixProduct, AddsEachProductUnrounded) {
    // −1 + (1 + 2^-12)² is 2^-11 + 2^-24, a float; rounding the product to float first would drop the 2^-24.
    const float a = 1.0f + std::ldexp(1.0f, -12);
    const float expected = std::ldexp(1.0f, -11) + TINY;
    cMatrix2 a2, b2;
    a2.m[0][0] = -1;
    a2.m[0][1] = a;
    b2.m[1][0] = a;
    EXPECT_EQ((a2 * b2).m[0][0], expected);
    cMatrix3 a3, b3;
    a3.m[1][2] = -1;
    a3.m[1][3] = a;
    b3.m[1][1] = 0;
    b3.m[2][1] = 1;
    b3.m[3][1] = a;  // the bottom row of b
    EXPECT_EQ((a3 * b3).m[1][1], expected);
}

TEST(MatrixProduct, ANegativeZeroFirstTermBecomesPositive) {
    // Every term is −1 · 0 = −0. 0 + (−0) is +0, and so is every later sum; a product that started from its
    // first term would keep the −0.
    const cMatrix2 product2 = cMatrix2(-1, -1, -1, -1, -1, -1, -1, -1, -1) * cMatrix2(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (float cell : rows(product2)) EXPECT_FALSE(std::signbit(cell));
    float minusOnes[16], zeros[16];
    for (int i = 0; i < 16; ++i) minusOnes[i] = -1, zeros[i] = 0;
    for (float cell : rows(cMatrix3(minusOnes) * cMatrix3(zeros))) EXPECT_FALSE(std::signbit(cell));
}

TEST(MatrixProduct, AFirstTermThatRoundsToMinusZeroStaysNegative) {
    // −2^-100 · 2^-100 is not zero but lies below the smallest float: 0 + (−2^-200) rounds to −0, and the later
    // terms, −0 · 0, keep it. Only an exactly zero first term becomes +0.
    const float tiny = std::ldexp(1.0f, -100);
    cMatrix2 a2, b2;
    a2.m[0][0] = -tiny;
    a2.m[0][1] = a2.m[0][2] = -0.0f;
    b2.m[0][0] = tiny;
    const float cell2 = (a2 * b2).m[0][0];
    EXPECT_TRUE(cell2 == 0 && std::signbit(cell2));
    cMatrix3 a3, b3;
    a3.m[0][0] = -tiny;
    a3.m[0][1] = a3.m[0][2] = a3.m[0][3] = -0.0f;
    b3.m[0][0] = tiny;
    const float cell3 = (a3 * b3).m[0][0];
    EXPECT_TRUE(cell3 == 0 && std::signbit(cell3));
}

TEST(MatrixProduct, ComposesRightToLeftAndMultipliesIntoItself) {
    const cMatrix2 a2 = cMatrix2::rotation(0.3f) * cMatrix2::translation(cVector2(1, -2));
    const cMatrix2 b2(2, 1, 0, -1, 3, 0, 4, 5, 1);
    const cVector2 p2(0.25f, -4);
    expectNear((a2 * b2) * p2, a2 * (b2 * p2), 4 * TRIG_TOLERANCE);
    cMatrix2 self2 = b2;
    self2 *= self2;
    EXPECT_EQ(rows(self2), rows(b2 * b2));
    cMatrix2 appended = a2;
    EXPECT_EQ(rows(appended *= b2), rows(a2 * b2));

    const cMatrix3 a3 = cMatrix3::rotationX(0.7f) * cMatrix3::translation(cVector3(1, 2, 3));
    const cMatrix3 b3(2, 1, 0, 0, -1, 3, 1, 0, 0, 2, -2, 0, 4, 5, 6, 1);
    const cVector3 p3(0.5f, -1, 2);
    expectNear((a3 * b3) * p3, a3 * (b3 * p3), 8 * TRIG_TOLERANCE);
    cMatrix3 self3 = b3;
    self3 *= self3;
    EXPECT_EQ(rows(self3), rows(b3 * b3));
}

namespace {

// A float of random sign and a magnitude anywhere from subnormal to near overflow; now and then a special value,
// or ±2^-30, ±1 or ±2^30, whose sums cancel often enough to show a change in the order of the terms.
float anyFloat(std::mt19937& engine) {
    const float inf = std::numeric_limits<float>::infinity(), tiny = std::numeric_limits<float>::denorm_min();
    const float specials[] = {0.0f, -0.0f, inf, tiny, std::numeric_limits<float>::max()};
    if (engine() % 8 == 0) return specials[engine() % 5];
    if (engine() % 3 == 0) return std::ldexp(engine() % 2 ? 1.0f : -1.0f, 30 * static_cast<int>(engine() % 3) - 30);
    const float mantissa = std::uniform_real_distribution<float>(-2.0f, 2.0f)(engine);
    return std::ldexp(mantissa, static_cast<int>(engine() % 120) - 60) * (engine() % 16 == 0 ? 1e30f : 1.0f);
}

}  // namespace

TEST(VectorisedForms, MatchThePlainLoopsBitForBit) {
    std::mt19937 engine(2003);
    for (int trial = 0; trial < 2000; ++trial) {
        cMatrix3 a, b;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) a.m[r][c] = anyFloat(engine), b.m[r][c] = anyFloat(engine);
        const cVector3 p(anyFloat(engine), anyFloat(engine), anyFloat(engine));
        const Cells3 product = rows(a * b), plain = rows(vectortransformation_detail::productPortable(a, b));
        for (int i = 0; i < 16; ++i) ASSERT_TRUE(sameFloat(product[i], plain[i])) << "trial " << trial << " cell " << i;
        const cVector3 q = a * p, plainQ = vectortransformation_detail::transformPortable(a, p);
        ASSERT_TRUE(sameFloat(q.x(), plainQ.x()) && sameFloat(q.y(), plainQ.y()) && sameFloat(q.z(), plainQ.z()))
            << "trial " << trial;

        // The dot products, whose x and y products are formed side by side, against the sum written out.
        const cVector3 u(anyFloat(engine), anyFloat(engine), anyFloat(engine));
        const double xyTerms = double(p.x()) * u.x() + double(p.y()) * u.y();
        ASSERT_TRUE(sameFloat(p % u, static_cast<float>(xyTerms + double(p.z()) * u.z()))) << "trial " << trial;
        ASSERT_TRUE(sameFloat(cVector2(p.x(), p.y()) % cVector2(u.x(), u.y()), static_cast<float>(xyTerms)))
            << "trial " << trial;

        // The cross product, formed from pairs widened as they lie in memory, against the plain one; normalize,
        // which divides all three components in one instruction, against the three float divisions.
        const cVector3 cross = p * u, plainCross = vectortransformation_detail::crossPortable(p, u);
        ASSERT_TRUE(sameFloat(cross.x(), plainCross.x()) && sameFloat(cross.y(), plainCross.y()) &&
                    sameFloat(cross.z(), plainCross.z()))
            << "trial " << trial;
        cVector3 unit = u;
        const float length = unit.normalizeAndGetMagnitude();
        if (length != 0.0f && std::isfinite(length)) {  // neither the fall-back nor the path for lengths beyond floats
            ASSERT_TRUE(sameFloat(unit.x(), u.x() / length) && sameFloat(unit.y(), u.y() / length) &&
                        sameFloat(unit.z(), u.z() / length))
                << "trial " << trial;
        }

        cMatrix2 a2;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) a2.m[r][c] = a.m[r][c];
        cMatrix2 b2;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) b2.m[r][c] = b.m[r][c];
        const Cells2 product2 = rows(a2 * b2), plain2 = rows(vectortransformation_detail::productPortable(a2, b2));
        for (int i = 0; i < 9; ++i)
            ASSERT_TRUE(sameFloat(product2[i], plain2[i])) << "trial " << trial << " cell " << i;
        const cVector2 p2(p.x(), p.y());
        const cVector2 q2 = a2 * p2, plainQ2 = vectortransformation_detail::transformPortable(a2, p2);
        ASSERT_TRUE(sameFloat(q2.x(), plainQ2.x()) && sameFloat(q2.y(), plainQ2.y())) << "trial " << trial;
    }
}

// -- Point transforms --

namespace {

// Loops whose own stores change the matrix between their points, through a pointer to one of its cells, out of
// line so that the compiler sees only the pointers: however it keeps the cells across the loop, each point must
// see the matrix as it is then.
template <class Matrix, class Vector>
__attribute__((noinline)) void transformWhileMoving(const Matrix& m, float* cell, const Vector* in, Vector* out,
                                                    size_t n) {
    for (size_t i = 0; i < n; ++i) {
        out[i] = m * in[i];
        *cell += 1.0f;
    }
}

}  // namespace

TEST(PointTransform, LoopSeesTheCellsItsStoresChange) {
    const std::vector<cVector3> in3 = {{1, 2, 3}, {-4, 5, 0.5f}, {7, -8, 9}, {0, 0, -1}};
    const std::vector<cVector2> in2 = {{1, 2}, {-4, 5}, {7, -8}, {0, 0}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            cMatrix3 m = cMatrix3::rotation(cAxisAngle(0.3f, cVector3(1, 2, 3))) * cMatrix3::translation({4, -5, 6});
            cMatrix3 expectedMatrix = m;
            std::vector<cVector3> out(in3.size());
            transformWhileMoving(m, &m.m[row][column], in3.data(), out.data(), in3.size());
            for (size_t i = 0; i < in3.size(); ++i) {
                EXPECT_TRUE(sameBits(out[i], expectedMatrix * in3[i])) << "cell " << row << column << " point " << i;
                expectedMatrix.m[row][column] += 1.0f;
            }
            if (row == 2 || column == 3) continue;
            cMatrix2 m2 = cMatrix2::rotation(0.3f) * cMatrix2::translation({4, -5});
            cMatrix2 expectedMatrix2 = m2;
            std::vector<cVector2> out2(in2.size());
            transformWhileMoving(m2, &m2.m[row][column], in2.data(), out2.data(), in2.size());
            for (size_t i = 0; i < in2.size(); ++i) {
                EXPECT_TRUE(sameBits(out2[i], expectedMatrix2 * in2[i])) << "cell " << row << column << " point " << i;
                expectedMatrix2.m[row][column] += 1.0f;
            }
        }
    }
}

TEST(PointTransform, TranslationAddsExactly) {
    const cVector2 p2(0.1f, -3.7f), t2(1e-3f, 12.5f);
    const cVector2 moved2 = cMatrix2::translation(t2) * p2;
    EXPECT_EQ(moved2.x(), (p2 + t2).x());
    EXPECT_EQ(moved2.y(), (p2 + t2).y());
    const cVector3 p3(0.1f, -3.7f, 5e7f), t3(1e-3f, 12.5f, -0.3f);
    expectEqual(cMatrix3::translation(t3) * p3, p3 + t3);
    // The origin maps onto the translation column, whatever the linear part.
    const cMatrix2 m2(3, 4, 0, 5, 6, 0, 7, 8, 1);
    EXPECT_EQ((m2 * cVector2(0, 0)).x(), 7.0f);
    EXPECT_EQ((m2 * cVector2(0, 0)).y(), 8.0f);
}

TEST(PointTransform, SumsInOrderAndRoundsOnce) {
    // Terms 1, TINY and TINY/2 sum to 1.5·TINY above 1, which rounds up to the next float only when rounded once.
    const cMatrix2 m2(1, 0, 0, TINY, 0, 0, TINY / 2, 0, 1);
    EXPECT_EQ((m2 * cVector2(1, 1)).x(), 1.0f + 2 * TINY);
    cMatrix3 m3;
    m3.m[0][0] = 1;
    m3.m[0][1] = TINY;
    m3.m[0][2] = TINY / 4;
    m3.m[0][3] = TINY / 4;
    EXPECT_EQ((m3 * cVector3(1, 1, 1)).x(), 1.0f + 2 * TINY);
    // x·m + y·m cancel before the next term is added; adding the 1 to either large term first would lose it.
    const float big = std::ldexp(1.0f, 60);
    const cMatrix2 order2(big, 0, 0, -big, 0, 0, 1, 0, 1);
    EXPECT_EQ((order2 * cVector2(1, 1)).x(), 1.0f);
    cMatrix3 order;
    order.m[0][0] = big;
    order.m[0][1] = -big;
    order.m[0][2] = 1;
    order.m[0][3] = 0;
    EXPECT_EQ((order * cVector3(1, 1, 1)).x(), 1.0f);
}

TEST(PointTransform, InPlaceFormReadsTheOldComponents) {
    // Matrices that swap components: the in-place forms must not read a component they already replaced.
    const cMatrix2 swap2(0, 1, 0, 1, 0, 0, 0, 0, 1);
    cVector2 v2(1, 2);
    v2 *= swap2;
    EXPECT_EQ(v2.x(), 2.0f);
    EXPECT_EQ(v2.y(), 1.0f);
    const cMatrix3 cycle3(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1);  // (x, y, z) -> (z, x, y)
    cVector3 v3(1, 2, 3);
    v3 *= cycle3;
    expectEqual(v3, cVector3(3, 1, 2));
    cVector3 translated(1, 2, 3);
    translated *= cMatrix3::translation(cVector3(10, 20, 30));
    expectEqual(translated, cVector3(11, 22, 33));
}

// -- orthonormalize --

struct Orthonormalize2Case {
    cVector2 x, y, expectedX, expectedY;
};

TEST(Orthonormalize, Matrix2KeepsTheOrientationAndTranslation) {
    const std::vector<Orthonormalize2Case> cases = {
        {{2, 0}, {1, 1}, {1, 0}, {0, 1}},
        {{1, 0}, {0, -3}, {1, 0}, {0, -1}},  // a mirrored frame stays mirrored
        {{0, 5}, {-2, 7}, {0, 1}, {-1, 0}},
    };
    for (const auto& c : cases) {
        cMatrix2 m(c.x, c.y, cVector2(5, 6));
        m.m[2][0] = 42;  // row 2 is not touched either
        m.orthonormalize();
        EXPECT_EQ(rows(m),
                  (Cells2{c.expectedX.x(), c.expectedY.x(), 5, c.expectedX.y(), c.expectedY.y(), 6, 42, 0, 1}));
    }
    // A general frame: unit columns at right angles, column 0 keeping its direction, orientation kept.
    cMatrix2 general(cVector2(3, 1), cVector2(-1, -2), cVector2(0, 0));
    general.orthonormalize();
    const cVector2 x = general.column(0), y = general.column(1);
    EXPECT_NEAR(x.magnitude(), 1, TRIG_TOLERANCE);
    EXPECT_NEAR(y.magnitude(), 1, TRIG_TOLERANCE);
    EXPECT_NEAR(x % y, 0, TRIG_TOLERANCE);
    expectNear(x, cVector2(3, 1).normalized(), TRIG_TOLERANCE);
    EXPECT_LT(x.x() * y.y() - x.y() * y.x(), 0);  // (3, 1), (−1, −2) is a mirrored frame
}

TEST(Orthonormalize, Matrix3BuildsARightHandedFrame) {
    cMatrix3 m(cVector3(2, 0, 0), cVector3(1, 1, 0), cVector3(7, 8, 9), cVector3(1, 2, 3));
    m.orthonormalize();
    EXPECT_EQ(rows(m), rows(cMatrix3::translation(cVector3(1, 2, 3))));
    cMatrix3 mirrored(cVector3(1, 0, 0), cVector3(0, 1, 0), cVector3(0, 0, -1), cVector3(0, 0, 0));
    mirrored.orthonormalize();
    expectEqual(mirrored.column(2), cVector3(0, 0, 1));

    cMatrix3 general(cVector3(1, 2, 2), cVector3(0, 1, -1), cVector3(5, 5, 5), cVector3(0, 0, 0));
    general.orthonormalize();
    const cVector3 x = general.column(0), y = general.column(1), z = general.column(2);
    for (const cVector3& c : {x, y, z}) EXPECT_NEAR(c.magnitude(), 1, TRIG_TOLERANCE);
    EXPECT_NEAR(x % y, 0, TRIG_TOLERANCE);
    EXPECT_NEAR(x % z, 0, TRIG_TOLERANCE);
    expectNear(x, cVector3(1, 2, 2).normalized(), TRIG_TOLERANCE);
    EXPECT_NEAR((x * y) % z, 1, TRIG_TOLERANCE);
    EXPECT_GT(y % cVector3(0, 1, -1), 0);  // the side where column 1 lay
}

namespace {

// How close to orthogonal float lets unit columns come: four float epsilons, which the rounding of their components
// alone approaches (1.8e-7 for columns a radian apart).
constexpr float ORTHOGONAL_IN_FLOAT = 4 * FLT_EPSILON;

// Column 1 at `angle` from column 0 (from its opposite when `opposite`), of length `length`, in 400 orientations of
// the plane or of space; column 0 of a length between 1/4 and 4.
struct CloseColumns {
    double angle;
    float length;
};
const CloseColumns CLOSE_COLUMNS[] = {{0.2, 1},     {1e-2, 1},      {1e-3, 1},      {1e-4, 1},    {2e-5, 1},
                                      {1e-4, 1000}, {1.1e-6, 1000}, {1.1e-6, 1e6f}, {3e-3, 1e-2f}};

template <typename Each>
void forCloseColumns(Each each) {
    cRandomSource source(29);
    for (const CloseColumns& c : CLOSE_COLUMNS)
        for (const float side : {1.0f, -1.0f})
            for (int i = 0; i < 400; ++i) {
                SCOPED_TRACE(testing::Message() << c.angle << " rad from " << (side > 0 ? "parallel" : "opposite")
                                                << ", column 1 of length " << c.length << ", orientation " << i);
                each(c.angle, side * c.length, source);
            }
}

// The component of b across the unit vector a: a·b with the sign of the frame (a, b).
float across2(const cVector2& a, const cVector2& b) {
    return static_cast<float>(static_cast<double>(a.x()) * b.y() - static_cast<double>(a.y()) * b.x());
}

}  // namespace

// One Gram–Schmidt pass loses orthogonality in proportion to how close the columns are (a dot product of 0.002 at
// 1e-4 rad, where the check fails); a second pass where the first falls short gives columns orthogonal in float, down
// to 1e-6 rad apart for columns long enough that their part across counts as nonzero.
TEST(Orthonormalize, Matrix2GivesOrthogonalColumnsForCloseOnes) {
    cMatrix2 tenThousandth(cVector2(0.1f, 1), cVector2(0.1001f, 1), cVector2(5, 6));
    tenThousandth.orthonormalize();
    const cVector2 column0 = tenThousandth.column(0), column1 = tenThousandth.column(1);
    EXPECT_LE(std::fabs(column0 % column1), ORTHOGONAL_IN_FLOAT);
    EXPECT_LT(across2(column0, column1), 0);  // column 1 lay clockwise of column 0
    expectNear(column1, cVector2(1, -0.1f).normalized(), 1e-4f);
    EXPECT_TRUE(sameBits(tenThousandth.column(2), cVector2(5, 6)));

    forCloseColumns([](double angle, float length, cRandomSource& source) {
        const double a = source.randomRealInRange(0, 6.2831855f);
        const float turn = source.randomSign(), scale = source.randomRealInRange(0.25f, 4);
        const cVector2 c0(static_cast<float>(scale * std::cos(a)), static_cast<float>(scale * std::sin(a)));
        const cVector2 c1(static_cast<float>(length * std::cos(a + turn * angle)),
                          static_cast<float>(length * std::sin(a + turn * angle)));
        cMatrix2 m(c0, c1, cVector2(0, 0));
        m.orthonormalize();
        const cVector2 x = m.column(0), y = m.column(1);
        ASSERT_TRUE(sameBits(x, c0.normalized()));
        ASSERT_LE(std::fabs(x % y), ORTHOGONAL_IN_FLOAT);
        ASSERT_NEAR(y.magnitude(), 1, ORTHOGONAL_IN_FLOAT);
        ASSERT_EQ(across2(x, y) > 0, across2(c0, c1) > 0);  // the orientation is kept
    });
}

// The same in space: a camera's up vector nearly along its line of sight, and close columns in every orientation.
TEST(Orthonormalize, Matrix3GivesOrthogonalColumnsForCloseOnes) {
    // Looking down, a thousandth of a radian from the vertical, with the world's up as column 1.
    cMatrix3 camera(cVector3(0.0006f, -1, 0.0008f), cVector3(0, 1, 0), cVector3(0, 0, 1), cVector3(1, 2, 3));
    camera.orthonormalize();
    const cVector3 sight = camera.column(0), up = camera.column(1), side = camera.column(2);
    EXPECT_LE(std::fabs(sight % up), ORTHOGONAL_IN_FLOAT);
    EXPECT_LE(std::fabs(sight % side), ORTHOGONAL_IN_FLOAT);
    EXPECT_LE(std::fabs(up % side), ORTHOGONAL_IN_FLOAT);
    expectNear(up, cVector3(0.6f, 0.001f, 0.8f), 3e-4f);  // up without its part along the line of sight
    EXPECT_TRUE(sameBits(camera.column(3), cVector3(1, 2, 3)));

    forCloseColumns([](double angle, float length, cRandomSource& source) {
        float ux = 0, uy = 0, uz = 0, wx = 0, wy = 0, wz = 0;
        source.randomUnitSpherePoint(ux, uy, uz);
        const cVector3 u(ux, uy, uz);
        cVector3 w;
        do {  // a unit vector across u
            source.randomUnitSpherePoint(wx, wy, wz);
            w = cVector3(wx, wy, wz) - (cVector3(wx, wy, wz) % u) * u;
        } while (w.magnitude() < 0.1f);
        w.normalize();
        const float scale = source.randomRealInRange(0.25f, 4);
        const double along = length * std::cos(angle), across = std::fabs(length) * std::sin(angle);
        const cVector3 c0 = u * scale;
        const cVector3 c1(static_cast<float>(along * ux + across * w.x()),
                          static_cast<float>(along * uy + across * w.y()),
                          static_cast<float>(along * uz + across * w.z()));
        cMatrix3 m(c0, c1, cVector3(0, 0, 0), cVector3(0, 0, 0));
        m.orthonormalize();
        const cVector3 x = m.column(0), y = m.column(1), z = m.column(2);
        ASSERT_TRUE(sameBits(x, c0.normalized()));
        ASSERT_LE(std::fabs(x % y), ORTHOGONAL_IN_FLOAT);
        ASSERT_LE(std::fabs(x % z), ORTHOGONAL_IN_FLOAT);
        ASSERT_LE(std::fabs(y % z), ORTHOGONAL_IN_FLOAT);
        ASSERT_NEAR(y.magnitude(), 1, ORTHOGONAL_IN_FLOAT);
        ASSERT_GT(y % w, 0.9f);  // column 1's side of column 0
    });
}

// Columns clearly apart take one pass, so their results are the one-pass results bit for bit.
TEST(Orthonormalize, ColumnsClearlyApartTakeOnePass) {
    cRandomSource source(30);
    for (const float angle : {0.7f, 1.0f, PI / 2, PI - 0.7f})
        for (int i = 0; i < 400; ++i) {
            const double a = source.randomRealInRange(0, 6.2831855f);
            const cVector2 c0(static_cast<float>(3 * std::cos(a)), static_cast<float>(3 * std::sin(a)));
            const cVector2 c1(static_cast<float>(std::cos(a + angle)), static_cast<float>(std::sin(a + angle)));
            const cVector2 x = c0.normalized();
            const cVector2 y = (c1 - (c1 % x) * x).normalized();
            cMatrix2 m(c0, c1, cVector2(0, 0));
            m.orthonormalize();
            ASSERT_TRUE(sameBits(m.column(1), y)) << angle << " rad, orientation " << i;

            float px = 0, py = 0, pz = 0;
            source.randomUnitSpherePoint(px, py, pz);
            const cVector3 d0(px, py, pz), axis = (d0 * cVector3(py, pz, px)).normalized();
            const cVector3 d1 = cMatrix3::rotation(cAxisAngle(angle, axis)) * d0;
            const cVector3 y3 = (d1 - (d1 % d0.normalized()) * d0.normalized()).normalized();
            cMatrix3 n(d0, d1, cVector3(0, 0, 0), cVector3(0, 0, 0));
            n.orthonormalize();
            ASSERT_TRUE(sameBits(n.column(1), y3)) << angle << " rad, orientation " << i;
        }
}

// -- 2D builders and inverses --

TEST(Rotation2, TurnsCounterclockwiseAndComposesByAddingAngles) {
    expectNear(cMatrix2::rotation(PI / 2) * cVector2(1, 0), cVector2(0, 1), TRIG_TOLERANCE);
    const float angles[][2] = {{0.3f, 0.4f}, {-1.2f, 2.5f}, {3.0f, 3.0f}, {0.0f, -0.7f}};
    for (const auto& a : angles)
        expectNear(rows(cMatrix2::rotation(a[0]) * cMatrix2::rotation(a[1])), rows(cMatrix2::rotation(a[0] + a[1])),
                   TRIG_TOLERANCE);
    // The axis-angle form reads only the angle: exactly the identity for 0, counterclockwise even about −z.
    EXPECT_EQ(rows(cMatrix2::rotation(cAxisAngle(0.0f, cVector3(0, 0, -1)))), IDENTITY2);
    EXPECT_EQ(rows(cMatrix2::rotation(cAxisAngle(0.5f, cVector3(0, 0, -1)))), rows(cMatrix2::rotation(0.5f)));
    EXPECT_EQ(rows(cMatrix2::rotation(cAxisAngle(0.5f, cVector3(1, 0, 0)))), rows(cMatrix2::rotation(0.5f)));
}

TEST(Rotation2, RotationOntoUsesTheRawDotAndCrossProducts) {
    EXPECT_EQ(rows(cMatrix2::rotationOnto(cVector2(1, 0), cVector2(0, 1))), (Cells2{0, -1, 0, 1, 0, 0, 0, 0, 1}));
    // Not normalised: the turn scaled by |from|·|to|.
    EXPECT_EQ(rows(cMatrix2::rotationOnto(cVector2(2, 0), cVector2(0, 3))), (Cells2{0, -6, 0, 6, 0, 0, 0, 0, 1}));
    const cVector2 from = cVector2(3, -1).normalized(), to = cVector2(-2, -5).normalized();
    expectNear(cMatrix2::rotationOnto(from, to) * from, to, TRIG_TOLERANCE);
    expectNear(cMatrix2::rotationOnto(from, from * -1.0f) * from, from * -1.0f, TRIG_TOLERANCE);
}

// The double cosine and sine are scaled, then rounded once. For the angle −2.5 and the scale 0.1,
// rounding them to float before scaling gives other bits in every cell of the linear part. The
// expected cells are the exact products rounded to float, worked out at 300 bits apart from this code.
TEST(Rotation2, SetRotationScaleRoundsTheScaledCosineOnce) {
    cMatrix2 m = cMatrix2::translation(cVector2(5, 6));
    m.setRotationScale(-2.5f, 0.1f);
    const float cosine = -0x1.4826p-4f, sine = -0x1.ea44b6p-5f;  // cos(−2.5)·0.1f and sin(−2.5)·0.1f
    EXPECT_EQ(rows(m), (Cells2{cosine, -sine, 5, sine, cosine, 6, 0, 0, 1}));
    // What rounding first would give: the case tells the two apart.
    EXPECT_NE(float(std::cos(-2.5)) * 0.1f, cosine);
    EXPECT_NE(float(std::sin(-2.5)) * 0.1f, sine);

    // A power-of-two scale commutes with rounding: exactly the rotation's cells, scaled.
    const cMatrix2 turn = cMatrix2::rotation(1.1f);
    m.setRotationScale(1.1f, -2.0f);
    EXPECT_EQ(rows(m),
              (Cells2{turn.m[0][0] * -2, turn.m[0][1] * -2, 5, turn.m[1][0] * -2, turn.m[1][1] * -2, 6, 0, 0, 1}));

    // Other scales: the rotation by the angle, scaled, within the rounding of its cells.
    const float cases[][2] = {{0.3f, 3.0f}, {5.0f, 7.0f}};
    for (const auto& c : cases) {
        m.setRotationScale(c[0], c[1]);
        const cMatrix2 rotation = cMatrix2::rotation(c[0]);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                EXPECT_NEAR(m.m[r][col], rotation.m[r][col] * c[1], TRIG_TOLERANCE * std::fabs(c[1])) << r << col;
        EXPECT_NEAR(m.scaleFactor(), std::fabs(c[1]), TRIG_TOLERANCE * std::fabs(c[1]));
        EXPECT_EQ(m.column(2).x(), 5.0f);
        EXPECT_EQ(m.column(2).y(), 6.0f);
    }
    EXPECT_EQ(cMatrix2::scaling(3).scaleFactor(), 3.0f);
}

TEST(Rotation2, SetRotationScaleAboutKeepsTheCentreAndDropsTheOldTranslation) {
    const cVector2 centre(3, -2), offset(1, 0.5f);
    cMatrix2 m = cMatrix2::translation(cVector2(100, -50));
    m.setRotationScaleAbout(centre, 0.8f, 2.5f);
    expectNear(m * centre, centre, 4 * TRIG_TOLERANCE);
    expectNear(m * (centre + offset), centre + 2.5f * (cMatrix2::rotation(0.8f) * offset), 8 * TRIG_TOLERANCE);
    EXPECT_EQ(m.m[2][2], 1.0f);
}

TEST(Inverse2, RigidInverseUndoesARigidMotion) {
    const float cases[][3] = {{0.3f, 1, 2}, {-2.0f, -40, 0.5f}, {3.1f, 0, 0}};
    for (const auto& c : cases) {
        cMatrix2 m = cMatrix2::rotation(c[0]);
        m.translate(cVector2(c[1], c[2]));
        expectNear(rows(m.rigidInverse() * m), IDENTITY2, 1e-5f);
    }
}

TEST(Inverse2, NonRigidMatricesGetTransposeAndMinusTransposeTimesTranslation) {
    const cMatrix2 m(2, 1, 0, 3, 4, 0, 5, 6, 1);  // R = [2 3; 1 4], t = (5, 6)
    EXPECT_EQ(rows(m.rigidInverse()), (Cells2{2, 1, -16, 3, 4, -39, 0, 0, 1}));
    EXPECT_EQ(rows(m.inverseTranspose()), (Cells2{2, 3, 0, 1, 4, 0, -16, -39, 1}));
    EXPECT_EQ(rows(cMatrix2::translation(cVector2(3, 4)).transpose()), (Cells2{1, 0, 0, 0, 1, 0, 3, 4, 1}));
    EXPECT_EQ(rows(cMatrix2::translation(cVector2(3, 4)).inverseTranspose()), (Cells2{1, 0, 0, 0, 1, 0, -3, -4, 1}));
}

TEST(Inverse2, RigidInverseRoundsTheTranslationAfterEveryTerm) {
    // −(1 + 2^-11 + 2^-24) rounds to −(1 + 2^-11); subtracting 2^-24 then rounds back again. Rounded once, the
    // cell would be −(1 + 2^-11 + 2^-23).
    const float a = 1.0f + std::ldexp(1.0f, -12);
    const cMatrix2 m(a, 1, 0, 0, 1, 0, a, TINY, 1);
    EXPECT_EQ(m.rigidInverse().m[0][2], -(1.0f + std::ldexp(1.0f, -11)));
}

// -- 3D builders and inverses --

TEST(Rotation3, AxisRotationsAreRightHanded) {
    expectNear(cMatrix3::rotationX(PI / 2) * cVector3(0, 1, 0), cVector3(0, 0, 1), TRIG_TOLERANCE);
    expectNear(cMatrix3::rotationY(PI / 2) * cVector3(0, 0, 1), cVector3(1, 0, 0), TRIG_TOLERANCE);
    expectNear(cMatrix3::rotationZ(PI / 2) * cVector3(1, 0, 0), cVector3(0, 1, 0), TRIG_TOLERANCE);
    const float c = float(std::cos(0.4)), s = float(std::sin(0.4));
    EXPECT_EQ(rows(cMatrix3::rotationY(0.4f)), (Cells3{c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}));
}

TEST(Rotation3, AxisAngleMatchesTheAxisRotationsAndComposes) {
    EXPECT_EQ(rows(cMatrix3::rotation(cAxisAngle(0.0f, cVector3(1, 2, 3)))), IDENTITY3);
    const float angles[] = {0.3f, -1.7f, 2.9f};
    for (float a : angles) {
        expectNear(rows(cMatrix3::rotation(cAxisAngle(a, cVector3(1, 0, 0)))), rows(cMatrix3::rotationX(a)),
                   TRIG_TOLERANCE);
        expectNear(rows(cMatrix3::rotation(cAxisAngle(a, cVector3(0, 1, 0)))), rows(cMatrix3::rotationY(a)),
                   TRIG_TOLERANCE);
        // The planar value turns about z.
        expectNear(rows(cMatrix3::rotation(cAxisAngle(a))), rows(cMatrix3::rotationZ(a)), TRIG_TOLERANCE);
        const cVector3 axis(1, -2, 0.5f);
        expectNear(rows(cMatrix3::rotation(cAxisAngle(a, axis)) * cMatrix3::rotation(cAxisAngle(0.6f, axis))),
                   rows(cMatrix3::rotation(cAxisAngle(a + 0.6f, axis))), 2 * TRIG_TOLERANCE);
        // The axis itself stays where it is.
        expectNear(cMatrix3::rotation(cAxisAngle(a, axis)) * axis.normalized(), axis.normalized(), TRIG_TOLERANCE);
    }
}

TEST(Rotation3, SmallAnglesKeepOneMinusCosineFromTheUnroundedCosine) {
    // x·y·(1 − cos) for an angle of 0.001 is 0.48·5e-7; taken from the float cosine it would be 5 % off.
    const cMatrix3 r = cMatrix3::rotation(cAxisAngle(0.001f, cVector3(0.6f, 0.8f, 0)));
    const double oneMinusCos = 1.0 - std::cos(double(0.001f));
    EXPECT_NEAR(r.m[0][1], 0.6f * 0.8f * oneMinusCos, 1e-6 * oneMinusCos);
    EXPECT_NEAR(r.m[1][0], 0.6f * 0.8f * oneMinusCos, 1e-6 * oneMinusCos);
}

struct OntoCase {
    const char* name;
    cVector3 from, to;
    float tolerance;
};

TEST(Rotation3, RotationOntoTakesTheDirectionOfFromOntoThatOfTo) {
    const std::vector<OntoCase> cases = {
        {"x onto y", {1, 0, 0}, {0, 1, 0}, TRIG_TOLERANCE},
        {"general", {1, 2, 3}, {-4, 0.5f, 2}, TRIG_TOLERANCE},
        // Near π the float cosine leaves the angle a few 1e-5 off.
        {"nearly opposite", {1, 0, 0}, {-1, 1e-3f, 0}, 1e-4f},
        {"opposite along x", {1, 0, 0}, {-1, 0, 0}, TRIG_TOLERANCE},
        {"opposite along -x", {-2, 0, 0}, {3, 0, 0}, TRIG_TOLERANCE},
        {"opposite along y", {0, 1, 0}, {0, -1, 0}, TRIG_TOLERANCE},
        {"opposite along -y", {0, -4, 0}, {0, 0.5f, 0}, TRIG_TOLERANCE},
        {"opposite along z", {0, 0, 1}, {0, 0, -1}, TRIG_TOLERANCE},
        {"opposite along -z", {0, 0, -3}, {0, 0, 7}, TRIG_TOLERANCE},
        // The rounded cosine leaves the angle about 0.0003 short of π.
        {"opposite off the axes", {1, 2, 3}, {-2, -4, -6}, 1e-3f},
        {"opposite off the axes, unit", {0.6f, 0, 0.8f}, {-0.6f, 0, -0.8f}, 1e-3f},
        // Short vectors at a right angle, whose cross product is too short to give a direction itself.
        {"short and perpendicular", {1e-3f, 0, 0}, {0, 1e-3f, 0}, TRIG_TOLERANCE},
        {"short and opposite", {1e-6f, 1e-6f, 0}, {-1e-6f, -1e-6f, 0}, TRIG_TOLERANCE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cMatrix3 r = cMatrix3::rotationOnto(c.from, c.to);
        expectNear(r * (c.from / c.from.magnitude()), c.to / c.to.magnitude(), c.tolerance);
        expectNear(rows(r.rigidInverse() * r), IDENTITY3, 1e-5f);  // a rotation, not a scaled one
    }
    expectNear(rows(cMatrix3::rotationOnto(cVector3(1, 0, 0), cVector3(0, 1, 0))), rows(cMatrix3::rotationZ(PI / 2)),
               TRIG_TOLERANCE);
}

TEST(Rotation3, RotationOntoIsTheIdentityOnlyForAnAngleOfExactlyZero) {
    EXPECT_EQ(rows(cMatrix3::rotationOnto(cVector3(0, 0, 2), cVector3(0, 0, 5))), IDENTITY3);
    EXPECT_EQ(rows(cMatrix3::rotationOnto(cVector3(0, 0, 0), cVector3(1, 2, 3))), IDENTITY3);
    EXPECT_EQ(rows(cMatrix3::rotationOnto(cVector3(1, 2, 3), cVector3(0, 0, 0))), IDENTITY3);
    // The cosine of these parallel vectors rounds to 0.99999994: a small turn about an axis perpendicular to them.
    const cMatrix3 small = cMatrix3::rotationOnto(cVector3(1, 2, 3), cVector3(2, 4, 6));
    EXPECT_NE(rows(small), IDENTITY3);
    const cVector3 turned = small * cVector3(1, 2, 3);
    EXPECT_NEAR(sineBetween(turned, cVector3(1, 2, 3)), 0.000345, 0.000002);
    expectNear(small * cVector3(-2, 1, 0), cVector3(-2, 1, 0), TRIG_TOLERANCE);  // the turn's axis
}

TEST(Inverse3, RigidInverseUndoesARigidMotion) {
    const cMatrix3 motions[] = {
        cMatrix3::rotation(cAxisAngle(0.9f, cVector3(1, 1, 0))),
        cMatrix3::rotation(cAxisAngle(-2.2f, cVector3(-3, 0.5f, 2))),
        cMatrix3::rotationX(3.0f) * cMatrix3::rotationZ(-1.0f),
    };
    for (cMatrix3 m : motions) {
        m.translate(cVector3(4, -5, 0.25f));
        expectNear(rows(m.rigidInverse() * m), IDENTITY3, 1e-5f);
        expectNear(rows(m * m.rigidInverse()), IDENTITY3, 1e-5f);
    }
}

TEST(Inverse3, NonRigidMatricesGetTransposeAndMinusTransposeTimesTranslation) {
    const cMatrix3 m(cVector3(2, 0, 1), cVector3(0, 3, 0), cVector3(1, 0, 4), cVector3(1, 2, 3));
    EXPECT_EQ(rows(m.rigidInverse()), (Cells3{2, 0, 1, -5, 0, 3, 0, -6, 1, 0, 4, -13, 0, 0, 0, 1}));
    EXPECT_EQ(rows(m.inverseTranspose()), (Cells3{2, 0, 1, 0, 0, 3, 0, 0, 1, 0, 4, 0, -5, -6, -13, 1}));
    EXPECT_EQ(rows(cMatrix3::translation(cVector3(1, 2, 3)).inverseTranspose()),
              (Cells3{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}));
    // Vectors transformed with the inverse transpose get the linear part without translation.
    expectEqual(m.inverseTranspose() * cVector3(1, 1, 1), cVector3(3, 3, 5));
}

TEST(Inverse3, RigidInverseRoundsTheTranslationAfterEveryTerm) {
    const float a = 1.0f + std::ldexp(1.0f, -12);
    cMatrix3 m;
    m.m[0][0] = a;
    m.m[1][0] = 1;
    m.m[0][3] = a;
    m.m[1][3] = TINY;
    EXPECT_EQ(m.rigidInverse().m[0][3], -(1.0f + std::ldexp(1.0f, -11)));
}

TEST(Rotation3, ScaleFactorIsTheLengthOfColumnZero) {
    EXPECT_EQ(cMatrix3::scaling(2, 5, 7).scaleFactor(), 2.0f);
    EXPECT_EQ(cMatrix3::scaling(-3).scaleFactor(), 3.0f);
    EXPECT_EQ(rows(cMatrix3::scaling(-3)), rows(cMatrix3::scaling(-3, -3, -3)));
}

// -- The vectors' rotate --

TEST(VectorRotate, ZeroAngleDoesNoArithmetic) {
    // Multiplying by the identity would turn an infinite component into NaN (∞·0).
    const float inf = std::numeric_limits<float>::infinity();
    cVector2 v2(inf, 1);
    EXPECT_EQ(v2.rotate(0.0f).x(), inf);
    EXPECT_EQ(v2.rotate(cAxisAngle(0.0f, cVector3(0, 1, 0))).y(), 1.0f);
    EXPECT_EQ(v2.x(), inf);
    cVector3 v3(1, inf, -inf);
    expectEqual(v3.rotate(0.0f), cVector3(1, inf, -inf));
    expectEqual(v3.rotate(cAxisAngle(0.0f, cVector3(1, 1, 1))), cVector3(1, inf, -inf));
}

TEST(VectorRotate, ChangesTheReceiverAndReturnsACopy) {
    cVector2 v2(1, 0);
    cVector2 returned2 = v2.rotate(PI / 2);
    expectNear(v2, cVector2(0, 1), TRIG_TOLERANCE);
    returned2 = returned2 * 5.0f;
    expectNear(v2, cVector2(0, 1), TRIG_TOLERANCE);
    cVector2 byAxisAngle(1, 0);
    byAxisAngle.rotate(cAxisAngle(PI / 2, cVector3(0, 0, -1)));
    expectNear(byAxisAngle, cVector2(0, 1), TRIG_TOLERANCE);

    cVector3 v3(1, 0, 0);
    const cVector3 returned3 = v3.rotate(PI / 2);
    expectNear(v3, cVector3(0, 1, 0), TRIG_TOLERANCE);
    expectEqual(returned3, v3);
    cVector3 aboutX(0, 1, 0);
    aboutX.rotate(cAxisAngle(PI / 2, cVector3(2, 0, 0)));
    expectNear(aboutX, cVector3(0, 0, 1), TRIG_TOLERANCE);
}

// Only an angle of exactly 0 is left out; every other turns the vector as the matrix of that rotation does.
TEST(VectorRotate, AxisAngleTurnsAsItsRotationMatrix) {
    for (float angle : {1.0f, -1.0f, 1e-30f, 0.5f, 3.0f}) {
        SCOPED_TRACE(angle);
        cVector2 v2(1, 0);
        v2.rotate(cAxisAngle(angle));
        EXPECT_TRUE(sameBits(v2, cMatrix2::rotation(angle) * cVector2(1, 0))) << text(v2);
        EXPECT_TRUE(sameBits(v2, cVector2(1, 0).rotate(angle))) << text(v2);
        const cAxisAngle turn(angle, cVector3(0, 1, 1));
        cVector3 v3(1, 0, 0);
        v3.rotate(turn);
        EXPECT_TRUE(sameBits(v3, cMatrix3::rotation(turn) * cVector3(1, 0, 0))) << text(v3);
    }
}

TEST(VectorRotate, Vector3AngleGoesThroughThePlanarAxisAngle) {
    // At this angle the axis-angle cell (2, 2), t + c, rounds to 0.99999994 where rotationZ has exactly 1.
    const float angle = 1.575f;
    ASSERT_NE(cMatrix3::rotation(cAxisAngle(angle)).m[2][2], cMatrix3::rotationZ(angle).m[2][2]);
    cVector3 v(0.25f, -3, 1);
    v.rotate(angle);
    expectEqual(v, cMatrix3::rotation(cAxisAngle(angle)) * cVector3(0.25f, -3, 1));
}

// -- Assertions --

namespace {

// The assertion report for exactly this expression text, as a regular expression.
std::string assertionReport(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) escaped += '\\';
        escaped += c;
    }
    return "Assertion `" + escaped + "' failed";
}

const std::string INDEX2 = "0<=i && i<= 2";
const std::string INDEX3 = "0<=i && i<= 3";
const std::string ORTHO2 = "fabs(norm%tan) < cVector2::PRACTICALLY_ZERO";
const std::string ORTHO3 = "fabs(norm%tan) < cVector3::PRACTICALLY_ZERO && \"Failure in cMatrix3::orthonormalize.\"";

class MatrixAssertionsDeathTest : public AssertionDeathTest {};

}  // namespace

TEST_F(MatrixAssertionsDeathTest, ColumnIndexOutOfRange) {
    cMatrix2 m2;
    EXPECT_DEATH(m2.column(3), assertionReport(INDEX2));
    EXPECT_DEATH(m2.column(-1), assertionReport(INDEX2));
    EXPECT_DEATH(m2.setColumn(3, cVector2(1, 1)), assertionReport(INDEX2));
    cMatrix3 m3;
    EXPECT_DEATH(m3.column(4), assertionReport(INDEX3));
    EXPECT_DEATH(m3.column(-1), assertionReport(INDEX3));
    EXPECT_DEATH(m3.setColumn(-1, cVector3(1, 1, 1)), assertionReport(INDEX3));
}

TEST_F(MatrixAssertionsDeathTest, OrthonormalizeOfDegenerateColumns) {
    cMatrix2 parallel2(cVector2(1, 0), cVector2(2, 0), cVector2(0, 0));
    EXPECT_DEATH(parallel2.orthonormalize(), assertionReport(ORTHO2));
    cMatrix2 zero2 = cMatrix2::scaling(0);
    EXPECT_DEATH(zero2.orthonormalize(), assertionReport(ORTHO2));
    // Along x: the second column, reduced to zero, falls back onto the first.
    cMatrix3 parallel3(cVector3(3, 0, 0), cVector3(-1, 0, 0), cVector3(0, 0, 1), cVector3(0, 0, 0));
    EXPECT_DEATH(parallel3.orthonormalize(), assertionReport(ORTHO3));
    cMatrix3 zero3 = cMatrix3::scaling(0);
    EXPECT_DEATH(zero3.orthonormalize(), assertionReport(ORTHO3));
}

// Closer than orthonormalize can tell apart: column 1's part across column 0 counts as zero (5e-6 long, where the
// fall-back (1, 0) stands in for it), or the columns lie within float rounding of each other (4e-8 rad apart).
TEST_F(MatrixAssertionsDeathTest, OrthonormalizeOfColumnsTooCloseToTell) {
    cMatrix2 partCountsAsZero2(cVector2(0.6f, 0.8f), cVector2(0.599996f, 0.800003f), cVector2(0, 0));
    EXPECT_DEATH(partCountsAsZero2.orthonormalize(), assertionReport(ORTHO2));
    cMatrix2 withinRounding2(cVector2(6, 9), cVector2(6000.00049f, 9000), cVector2(0, 0));
    EXPECT_DEATH(withinRounding2.orthonormalize(), assertionReport(ORTHO2));
    // A camera whose up vector is its line of sight reversed, but for 3e-6.
    cMatrix3 partCountsAsZero3(cVector3(0.6f, -0.8f, 0), cVector3(-0.6f, 0.800005f, 0), cVector3(0, 0, 1),
                               cVector3(0, 0, 0));
    EXPECT_DEATH(partCountsAsZero3.orthonormalize(), assertionReport(ORTHO3));
    cMatrix3 withinRounding3(cVector3(4, 6, 5), cVector3(4000.00024f, 6000, 5000), cVector3(0, 0, 1),
                             cVector3(0, 0, 0));
    EXPECT_DEATH(withinRounding3.orthonormalize(), assertionReport(ORTHO3));
}

// -- Text form --

TEST(MatrixText, WritesRowByRow) {
    std::ostringstream out2, out3;
    out2 << cMatrix2::translation(cVector2(5, 7));
    EXPECT_EQ(out2.str(), "1 0 5 0 1 7 0 0 1");
    out3 << cMatrix3::translation(cVector3(5, 7, 9));
    EXPECT_EQ(out3.str(), "1 0 0 5 0 1 0 7 0 0 1 9 0 0 0 1");
    // The stream's settings apply to every cell.
    std::ostringstream fixed;
    fixed << std::fixed;
    fixed.precision(1);
    fixed << cMatrix2(0.3f, -1, 0, 2, 3, 0, 0.5f, 6, 1);
    EXPECT_EQ(fixed.str(), "0.3 2.0 0.5 -1.0 3.0 6.0 0.0 0.0 1.0");
}

TEST(MatrixText, ReadsBackWhatWasWritten) {
    const cMatrix2 m2(0.5f, -2, 0.1f, 1e-7f, 3e8f, -0.0f, 7, 8, 9);
    std::stringstream text2;
    text2 << m2;
    cMatrix2 read2(1, 1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_TRUE(text2 >> read2);
    EXPECT_EQ(rows(read2), rows(m2));

    cMatrix3 m3 = cMatrix3::rotation(cAxisAngle(1.0f, cVector3(1, 2, 3)));
    m3.m[3][0] = -4;
    std::stringstream text3;
    text3 << m3;
    cMatrix3 read3 = cMatrix3::scaling(9);
    EXPECT_TRUE(text3 >> read3);
    // Six significant digits: cells with more come back shortened.
    expectNear(rows(read3), rows(m3), 1e-6f);
    EXPECT_EQ(read3.m[3][0], -4.0f);

    std::stringstream exact;
    exact.precision(9);
    exact << m3;
    exact >> read3;
    EXPECT_EQ(rows(read3), rows(m3));
}

TEST(MatrixText, AcceptsAnyWhiteSpace) {
    cMatrix2 oneLine, threeLines;
    std::istringstream("1 2 3 4 5 6 7 8 9") >> oneLine;
    std::istringstream(" 1 2\t3\n4   5 6\n\n7\r\n8\v9 ") >> threeLines;
    EXPECT_EQ(rows(threeLines), rows(oneLine));
    EXPECT_EQ(rows(oneLine), (Cells2{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(MatrixText, FailedExtractionLeavesTheLaterCells) {
    // The cell whose extraction failed is left to the stream's rules and not checked.
    cMatrix2 shortInput(9, 9, 9, 9, 9, 9, 9, 9, 9);
    std::istringstream ends("1 2 3 4");
    EXPECT_FALSE(ends >> shortInput);
    Cells2 cells2 = rows(shortInput);
    cells2[4] = 0;
    EXPECT_EQ(cells2, (Cells2{1, 2, 3, 4, 0, 9, 9, 9, 9}));

    const float nines[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    cMatrix3 junk(nines);
    std::istringstream notANumber("1 2 x 4 5");
    EXPECT_FALSE(notANumber >> junk);
    Cells3 cells3 = rows(junk);
    cells3[2] = 0;
    EXPECT_EQ(cells3, (Cells3{1, 2, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));

    cMatrix3 untouched = cMatrix3::translation(cVector3(1, 2, 3));
    std::istringstream failed("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    failed.setstate(std::ios::failbit);
    failed >> untouched;
    EXPECT_EQ(rows(untouched), rows(cMatrix3::translation(cVector3(1, 2, 3))));
}
