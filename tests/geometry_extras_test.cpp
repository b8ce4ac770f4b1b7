// Comparison, negation, += and indexing of the vectors; comparison, determinant, general inverse, direction transform
// and row-by-row construction of the matrices; the text form of planes. Most cases are built so that every result is a
// float the arithmetic gives exactly, and compare exactly.
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

}  // namespace

// -- Vectors --

TEST(VectorComparison, ComparesEveryComponentAsFloats) {
    struct Case {
        cVector3 a, b;
        bool equal;
    };
    const Case cases[] = {
        {cVector3(1, 2, 3), cVector3(1, 2, 3), true},
        {cVector3(0, 0, 0), cVector3(-0.0f, -0.0f, -0.0f), true},  // −0 equals 0
        {cVector3(9, 2, 3), cVector3(1, 2, 3), false},
        {cVector3(1, 9, 3), cVector3(1, 2, 3), false},
        {cVector3(1, 2, 9), cVector3(1, 2, 3), false},
        {cVector3(NaN, 2, 3), cVector3(NaN, 2, 3), false},  // NaN equals nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.a) + " and " + text(c.b));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        // The cVector2 made of x and y compares the same way; z plays no part there.
        const bool equalXY = cVector2(c.a) == cVector2(c.b);
        EXPECT_EQ(equalXY, c.a.x() == c.b.x() && c.a.y() == c.b.y());
        EXPECT_EQ(cVector2(c.a) != cVector2(c.b), !equalXY);
    }
    const cVector2 notANumber(1, NaN);
    EXPECT_FALSE(notANumber == notANumber);
    EXPECT_TRUE(notANumber != notANumber);
}

TEST(VectorNegation, FlipsEverySignZerosIncluded) {
    const cVector3 v3 = -cVector3(1, -2.5f, 0);
    EXPECT_TRUE(sameBits(v3, cVector3(-1, 2.5f, -0.0f))) << text(v3);
    const cVector2 v2 = -cVector2(-0.0f, 3);
    EXPECT_TRUE(sameBits(v2, cVector2(0, -3))) << text(v2);
}

TEST(VectorAddAssign, AddsAndReturnsACopy) {
    // Adding to the returned copy leaves the vector with one addition.
    cVector3 v3(1, 2, 3);
    (v3 += cVector3(0.5f, -2, 4)) += cVector3(100, 100, 100);
    EXPECT_EQ(v3, cVector3(1.5f, 0, 7));
    cVector2 v2(1, 2);
    (v2 += cVector2(-3, 0.25f)) += cVector2(100, 100);
    EXPECT_EQ(v2, cVector2(-2, 2.25f));
}

TEST(VectorIndex, ReadsTheComponents) {
    const cVector3 v3(4, -5, 6);
    EXPECT_EQ(v3[0], 4.0f);
    EXPECT_EQ(v3[1], -5.0f);
    EXPECT_EQ(v3[2], 6.0f);
    const cVector2 v2(7, -8);
    EXPECT_EQ(v2[0], 7.0f);
    EXPECT_EQ(v2[1], -8.0f);
}

namespace {

class VectorIndexDeathTest : public AssertionDeathTest {};

}  // namespace

TEST_F(VectorIndexDeathTest, IndexOutOfRangeFailsTheAssertion) {
    const cVector2 v2(1, 2);
    EXPECT_DEATH(v2[2], "Assertion `0<=i && i<= 1' failed");
    EXPECT_DEATH(v2[-1], "Assertion `0<=i && i<= 1' failed");
    const cVector3 v3(1, 2, 3);
    EXPECT_DEATH(v3[3], "Assertion `0<=i && i<= 2' failed");
    EXPECT_DEATH(v3[-1], "Assertion `0<=i && i<= 2' failed");
}

// -- Matrices: comparison and row-by-row construction --

TEST(MatrixComparison, ComparesEveryCell) {
    const cMatrix2 a2 = cMatrix2::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_TRUE(a2 == cMatrix2(1, 4, 7, 2, 5, 8, 3, 6, 9));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            cMatrix2 b = a2;
            b.m[r][c] = -1;
            EXPECT_FALSE(a2 == b) << "cell (" << r << ", " << c << ")";
            EXPECT_TRUE(a2 != b) << "cell (" << r << ", " << c << ")";
        }
    const cMatrix3 a3 = cMatrix3::rotationX(0.5f);
    EXPECT_TRUE(a3 == cMatrix3::rotationX(0.5f));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            cMatrix3 b = a3;
            b.m[r][c] = 7;
            EXPECT_FALSE(a3 == b) << "cell (" << r << ", " << c << ")";
            EXPECT_TRUE(a3 != b) << "cell (" << r << ", " << c << ")";
        }
}

TEST(MatrixComparison, MinusZeroEqualsZeroAndNaNEqualsNothing) {
    cMatrix2 minusZero2;
    minusZero2.m[0][1] = -0.0f;
    EXPECT_TRUE(minusZero2 == cMatrix2());
    cMatrix3 minusZero3;
    minusZero3.m[3][0] = -0.0f;
    EXPECT_TRUE(minusZero3 == cMatrix3());
    cMatrix2 nan2;
    nan2.m[2][2] = NaN;
    EXPECT_FALSE(nan2 == nan2);
    EXPECT_TRUE(nan2 != nan2);
    cMatrix3 nan3;
    nan3.m[1][3] = NaN;
    EXPECT_FALSE(nan3 == nan3);
    EXPECT_TRUE(nan3 != nan3);
}

TEST(MatrixFromRows, TakesTheCellsInTheOrderTheyArePrinted) {
    EXPECT_EQ(text(cMatrix2::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 9)), "1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(text(cMatrix3::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)),
              "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    // A translation typed as printed keeps its translation.
    EXPECT_TRUE(sameBits(cMatrix2::fromRows(1, 0, 5, 0, 1, 7, 0, 0, 1), cMatrix2::translation(cVector2(5, 7))));
    EXPECT_TRUE(sameBits(cMatrix3::fromRows(1, 0, 0, 5, 0, 1, 0, 7, 0, 0, 1, 9, 0, 0, 0, 1),
                         cMatrix3::translation(cVector3(5, 7, 9))));
}

// -- Matrices: determinant and inverse --

TEST(MatrixDeterminant, OfAllCells) {
    struct Case2 {
        cMatrix2 a;
        float determinant;
    };
    const Case2 cases2[] = {
        {cMatrix2(), 1},
        {cMatrix2::scaling(3), 9},
        {cMatrix2::fromRows(-1, 0, 0, 0, 1, 0, 0, 0, 1), -1},  // a mirror
        {cMatrix2::fromRows(2, 0, 5, 0, 4, 7, 0, 0, 1), 8},    // the translation plays no part
        {cMatrix2::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 10), -3},  // row 2 counts too
        {cMatrix2::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 9), 0},
    };
    for (const Case2& c : cases2) EXPECT_EQ(c.a.determinant(), c.determinant) << text(c.a);

    struct Case3 {
        cMatrix3 a;
        float determinant;
    };
    const Case3 cases3[] = {
        {cMatrix3(), 1},
        {cMatrix3::scaling(2, 3, -4), -24},
        {cMatrix3::translation(cVector3(5, -6, 7)), 1},
        {cMatrix3::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2), 72},  // row 3 counts too
        {cMatrix3::fromRows(2, 1, 0, 3, 1, 1, 0, -1, 0, 2, 1, 0, 1, 1, 0, 0), 1},
        {cMatrix3::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), 0},
    };
    for (const Case3& c : cases3) EXPECT_EQ(c.a.determinant(), c.determinant) << text(c.a);
}

// Cases whose inverse is exact in float, compared bit for bit: a zero cell of the inverse is +0.
TEST(MatrixInverse, ExactWhereTheArithmeticIs) {
    const cVector2 t2(3, -5);
    EXPECT_TRUE(sameBits(cMatrix2::translation(t2).inverse(), cMatrix2::translation(-t2)));
    EXPECT_TRUE(sameBits(cMatrix2::scaling(-4).inverse(), cMatrix2::scaling(-0.25f)));
    EXPECT_TRUE(sameBits(cMatrix2::fromRows(2, 3, 1, 1, 2, 0, 0, 1, 3).inverse(),
                         cMatrix2::fromRows(1.5f, -2, -0.5f, -0.75f, 1.5f, 0.25f, 0.25f, -0.5f, 0.25f)));
    // Scaling then translating is undone by translating back, then scaling back.
    const cMatrix2 composed2 = cMatrix2::translation(t2) * cMatrix2::scaling(2);
    EXPECT_TRUE(sameBits(composed2.inverse(), cMatrix2::scaling(0.5f) * cMatrix2::translation(-t2)));

    const cVector3 t3(3, -5, 0.5f);
    EXPECT_TRUE(sameBits(cMatrix3::translation(t3).inverse(), cMatrix3::translation(-t3)));
    EXPECT_TRUE(sameBits(cMatrix3::scaling(4, 0.25f, -2).inverse(), cMatrix3::scaling(0.25f, 4, -0.5f)));
    EXPECT_TRUE(sameBits(cMatrix3::fromRows(2, 1, 0, 3, 1, 1, 0, -1, 0, 2, 1, 0, 1, 1, 0, 0).inverse(),
                         cMatrix3::fromRows(1, 3, 0, -4, -1, -3, 0, 5, 2, 6, 1, -10, 0, -1, 0, 1)));
    const cMatrix3 composed3 = cMatrix3::translation(t3) * cMatrix3::scaling(2, -8, 0.5f);
    EXPECT_TRUE(sameBits(composed3.inverse(), cMatrix3::scaling(0.5f, -0.125f, 2) * cMatrix3::translation(-t3)));
}

// Where rigidInverse gives the inverse only of a rotation, inverse undoes a scaled turn too.
TEST(MatrixInverse, UndoesAScaledTurnThatRigidInverseDoesNot) {
    cMatrix3 m = cMatrix3::rotation(cAxisAngle(0.7f, cVector3(1, 2, 3))) * cMatrix3::scaling(2);
    m.translate(cVector3(1, -2, 3));
    const cVector3 p(0.25f, 4, -1);
    const cVector3 back = m.inverse() * (m * p);
    const cVector3 rigid = m.rigidInverse() * (m * p);
    // Tolerance: a few float roundings of values of order 10.
    const float tolerance = 1e-5f;
    EXPECT_NEAR(back.x(), p.x(), tolerance);
    EXPECT_NEAR(back.y(), p.y(), tolerance);
    EXPECT_NEAR(back.z(), p.z(), tolerance);
    EXPECT_GT(distance(rigid, p), 1.0f);
}

namespace {

// Every cell times s.
template <typename Matrix>
Matrix scaled(Matrix a, float s) {
    for (auto& row : a.m)
        for (float& cell : row) cell *= s;
    return a;
}

// inverse() · a is the identity up to the float roundings of the product and of the inverse's cells: each cell within
// 2^−20 of the largest term |inverse(r,k)·a(k,c)| it sums (at most four terms, each rounded at most twice), so that a
// cell off by a part in a million of what it sums shows.
template <typename Matrix>
void expectInverts(const Matrix& a) {
    const Matrix inverse = a.inverse();
    const Matrix product = inverse * a;
    const int n = static_cast<int>(std::size(a.m));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            double largestTerm = 0;
            for (int k = 0; k < n; ++k)
                largestTerm = std::fmax(largestTerm, std::fabs(double(inverse.m[r][k]) * a.m[k][c]));
            EXPECT_NEAR(product.m[r][c], r == c ? 1 : 0, std::ldexp(largestTerm, -20))
                << "cell (" << r << ", " << c << ") of the inverse of " << text(a) << ": " << text(inverse);
        }
}

// Rows 0 and 1 as given, row 2 twice row 0: an exactly singular matrix.
cMatrix2 doubledRow0(float a, float b, float c, float d, float e, float f) {
    return cMatrix2::fromRows(a, b, c, d, e, f, 2 * a, 2 * b, 2 * c);
}

cMatrix3 translated(cMatrix3 a, const cVector3& t) {
    a.translate(t);
    return a;
}

}  // namespace

// Invertible matrices are inverted whatever the size of their cells: small and large scalings (a millimetre to a
// metre and back) and a turn and a small scaling moved far out.
TEST(MatrixInverse, InvertsMatricesOfAnyScale) {
    for (float s : {0.02f, 0.0215f, 0.001f, 1e-10f, 1e-30f, 1000.0f, 1e12f}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(cMatrix3::scaling(s).inverse().m[0][0], static_cast<float>(1.0 / s));
        expectInverts(cMatrix3::scaling(s));
        EXPECT_EQ(cMatrix2::scaling(s).inverse().m[1][1], static_cast<float>(1.0 / s));
        expectInverts(cMatrix2::scaling(s));
    }
    expectInverts(cMatrix2::scaling(0.003f));
    expectInverts(cMatrix3::scaling(0.001f, 1, 1e-6f));
    expectInverts(translated(cMatrix3::rotationZ(0.3f) * cMatrix3::scaling(0.001f), cVector3(1, -2, 0.5f)));
    expectInverts(translated(cMatrix3::rotationZ(0.3f) * cMatrix3::scaling(0.001f), cVector3(4e5f, 3e5f, -2e5f)));
    expectInverts(cMatrix2::translation(cVector2(1e6f, -1e6f)) * cMatrix2::rotation(1.0f) * cMatrix2::scaling(1e-3f));
}

// Singular to working precision: the determinant is no larger than the rounding of its terms could make a zero one.
// Exactly singular matrices whose rounded determinants are not 0 fall back, the ones with cells in the thousands
// included; an exactly invertible matrix just above that bound does not.
TEST(MatrixInverse, IdentityOnlyWhenSingularToWorkingPrecision) {
    const cMatrix2 singular2[] = {
        cMatrix2::scaling(0),
        cMatrix2::fromRows(1, 2, 5, 2, 4, 6, 0, 0, 1),  // parallel columns
        // Row 2 twice row 0: the rounded determinant is −6.1e-5, 0.24 units of double rounding times the sum of
        // its terms' absolute values, and 1.95 units in the second.
        doubledRow0(12345.678f, -9876.54f, 4321, 1111.1f, 2222.2f, -3333.3f),
        doubledRow0(7821.69f, -226.67f, -4081.42f, -1445.55f, -4326.13f, 658.29f),
        cMatrix2::fromRows(1, 0, 0, 0, NaN, 0, 0, 0, 1),
        cMatrix2::fromRows(INF, 0, 0, 0, 1, 0, 0, 0, 1),
        cMatrix2::translation(cVector2(INF, 0)),
    };
    for (const cMatrix2& a : singular2) EXPECT_TRUE(sameBits(a.inverse(), cMatrix2())) << text(a);

    const cMatrix3 singular3[] = {
        cMatrix3::scaling(0),
        cMatrix3::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16),
        cMatrix3::scaling(1, 0, 1) * cMatrix3::rotation(cAxisAngle(0.3f, cVector3(0, 1, 1))),
        // Row 3 twice row 0: the rounded determinant is 2.59 units of double rounding times the terms' sum.
        cMatrix3::fromRows(-5410.13f, 436.45f, -51.54f, -8977.01f, -9314.02f, 6370.71f, 4011.98f, -7214.30f, 1237.46f,
                           7658.36f, -272.12f, 6739.96f, 2 * -5410.13f, 2 * 436.45f, 2 * -51.54f, 2 * -8977.01f),
        cMatrix3::fromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, NaN, 1),
        cMatrix3::scaling(1, INF, 1),
    };
    for (const cMatrix3& a : singular3) EXPECT_TRUE(sameBits(a.inverse(), cMatrix3())) << text(a);

    // Determinant exactly 1 and the terms' absolute values summing to 2^49 − 2^26 + 1, so |det| is just above 2^−49
    // times that sum; the inverse has integer cells, exact.
    const float big = 16777216;  // 2^24
    const cMatrix2 unimodular = cMatrix2::fromRows(big - 1, big - 2, 0, big, big - 1, 0, 0, 0, 1);
    EXPECT_EQ(unimodular.determinant(), 1.0f);
    EXPECT_TRUE(sameBits(unimodular.inverse(), cMatrix2::fromRows(big - 1, 2 - big, 0, -big, big - 1, 0, 0, 0, 1)))
        << text(unimodular.inverse());
}

// Rows of different sizes: a determinant of −2^−46 beside terms whose absolute values sum to about 2 is well above
// the bound (2^−48), so these are invertible, and their inverses are exact in float. The sum the bound scales is
// taken over all the terms, as the determinant is formed; a scale taken from the wrong cells or rows (some of size 8,
// some of 1/8) would call them singular.
TEST(MatrixInverse, InvertsNearlySingularMatricesWhoseRowsDifferInSize) {
    const float big = 8 + 0x1p-20f, small = (1 - 0x1p-23f) / 8;  // big × small = 1 − 2^−46
    const float a = -0x1.fffffcp+42f, b = 0x1p+46f, c = -0x1.000002p+49f;
    const struct {
        cMatrix2 matrix, inverse;
    } cases2[] = {
        {cMatrix2::fromRows(big, 1, 0, 1, small, 0, 0, 0, 1), cMatrix2::fromRows(a, b, 0, b, c, 0, 0, 0, 1)},
        {cMatrix2::fromRows(1, small, 0, big, 1, 0, 0, 0, 1), cMatrix2::fromRows(b, a, 0, c, b, 0, 0, 0, 1)},
        {cMatrix2::fromRows(1, 0, 0, 0, big, 1, 0, 1, small), cMatrix2::fromRows(1, 0, 0, 0, a, b, 0, b, c)},
    };
    for (const auto& k : cases2)
        EXPECT_TRUE(sameBits(k.matrix.inverse(), k.inverse)) << text(k.matrix) << ": " << text(k.matrix.inverse());
    const struct {
        cMatrix3 matrix, inverse;
    } cases3[] = {
        {cMatrix3::fromRows(big, 1, 0, 0, 1, small, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         cMatrix3::fromRows(a, b, 0, 0, b, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {cMatrix3::fromRows(1, 0, 0, 0, 0, 1, small, 0, 0, big, 1, 0, 0, 0, 0, 1),
         cMatrix3::fromRows(1, 0, 0, 0, 0, b, a, 0, 0, c, b, 0, 0, 0, 0, 1)},
    };
    for (const auto& k : cases3)
        EXPECT_TRUE(sameBits(k.matrix.inverse(), k.inverse)) << text(k.matrix) << ": " << text(k.matrix.inverse());
}

// The determinant and the cofactors of s·M scale exactly for a power of two s, and so does the test of singularity:
// the inverse of s·M is the inverse of M divided by s, bit for bit, and a singular M stays singular.
TEST(MatrixInverse, ScalingByAPowerOfTwoScalesTheInverseExactly) {
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> cell(-4, 4);
    std::vector<cMatrix3> matrices3 = {
        cMatrix3::rotation(cAxisAngle(0.7f, cVector3(1, 2, 3))) * cMatrix3::scaling(2, 0.5f, 3),
        translated(cMatrix3::rotationZ(0.3f) * cMatrix3::scaling(0.001f), cVector3(1, -2, 0.5f)),
        cMatrix3::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2),
    };
    std::vector<cMatrix2> matrices2 = {
        cMatrix2::rotation(2.2f) * cMatrix2::scaling(-0.75f),
        cMatrix2::translation(cVector2(3, -5)) * cMatrix2::scaling(0.003f),
        cMatrix2::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 10),
    };
    for (int i = 0; i < 20; ++i) {
        cMatrix3 a3;
        for (auto& row : a3.m)
            for (float& c : row) c = cell(engine);
        matrices3.push_back(a3);
        cMatrix2 a2;
        for (auto& row : a2.m)
            for (float& c : row) c = cell(engine);
        matrices2.push_back(a2);
    }
    for (int power : {-40, -12, -7, -1, 1, 9, 30}) {
        const float s = std::ldexp(1.0f, power);
        for (const cMatrix3& a : matrices3) {
            const cMatrix3 expected = scaled(a.inverse(), 1 / s);
            EXPECT_TRUE(sameBits(scaled(a, s).inverse(), expected)) << "2^" << power << " times " << text(a);
        }
        for (const cMatrix2& a : matrices2) {
            const cMatrix2 expected = scaled(a.inverse(), 1 / s);
            EXPECT_TRUE(sameBits(scaled(a, s).inverse(), expected)) << "2^" << power << " times " << text(a);
        }
        const cMatrix2 singular = doubledRow0(12345.678f, -9876.54f, 4321, 1111.1f, 2222.2f, -3333.3f);
        EXPECT_TRUE(sameBits(scaled(singular, s).inverse(), cMatrix2())) << "2^" << power;
    }
}

// -- Matrices: directions --

TEST(MatrixTransformDirection, IsThePointTransformWithoutTheTranslation) {
    // The same sums as a point transform through the matrix with its translation set to zero, so the same bits; the
    // bottom row, here NaN, is read by neither.
    std::mt19937 engine(17);
    std::uniform_real_distribution<float> cell(-3, 3);
    for (int i = 0; i < 200; ++i) {
        cMatrix3 a3 = cMatrix3::rotation(cAxisAngle(cVector3(cell(engine), cell(engine), cell(engine))));
        a3.m[0][1] = cell(engine);
        a3.m[2][0] = cell(engine);
        a3.m[3][0] = a3.m[3][3] = NaN;
        cMatrix3 linear3 = a3;
        a3.setColumn(3, cVector3(cell(engine), cell(engine), cell(engine)));
        linear3.setColumn(3, cVector3::ZERO);
        const cVector3 v3(cell(engine), cell(engine), cell(engine));
        EXPECT_EQ(a3.transformDirection(v3), linear3 * v3) << text(a3) << " · " << text(v3);

        cMatrix2 a2 = cMatrix2::fromRows(cell(engine), cell(engine), cell(engine), cell(engine), cell(engine),
                                         cell(engine), NaN, NaN, NaN);
        cMatrix2 linear2 = a2;
        linear2.setColumn(2, cVector2::ZERO);
        const cVector2 v2(cell(engine), cell(engine));
        EXPECT_EQ(a2.transformDirection(v2), linear2 * v2) << text(a2) << " · " << text(v2);
    }
    EXPECT_EQ(cMatrix3::translation(cVector3(5, 6, 7)).transformDirection(cVector3(1, 2, 3)), cVector3(1, 2, 3));
    EXPECT_EQ(cMatrix2::translation(cVector2(5, 6)).transformDirection(cVector2(1, 2)), cVector2(1, 2));
}

// -- Planes: text form --

TEST(PlaneText, WritesAndReadsThePointThenTheNormal) {
    const cPlane plane(cVector3(0, 0, 1), cVector3(0.5f, -1, 2));
    std::ostringstream out;
    out << plane;
    EXPECT_EQ(out.str(), "0 0 1 0.5 -1 2");
    cPlane read(cVector3(9, 9, 9), cVector3(9, 9, 9));
    std::istringstream in(" 0 0\n1\t0.5 -1  2");
    EXPECT_TRUE(in >> read);
    EXPECT_EQ(read.point, plane.point);
    EXPECT_EQ(read.normal, plane.normal);  // as read: not normalised
}

TEST(PlaneText, FailedExtractionLeavesTheLaterFields) {
    // The field whose extraction failed is left to the stream's rules and not checked.
    cPlane read(cVector3(9, 9, 9), cVector3(9, 9, 9));
    std::istringstream ends("1 2 3 4");
    EXPECT_FALSE(ends >> read);
    EXPECT_EQ(read.point, cVector3(1, 2, 3));
    EXPECT_EQ(read.normal.x(), 4.0f);
    EXPECT_EQ(read.normal.z(), 9.0f);

    cPlane untouched(cVector3(9, 9, 9), cVector3(9, 9, 9));
    std::istringstream failed("1 2 3 4 5 6");
    failed.setstate(std::ios::failbit);
    EXPECT_FALSE(failed >> untouched);
    EXPECT_EQ(untouched.point, cVector3(9, 9, 9));
    EXPECT_EQ(untouched.normal, cVector3(9, 9, 9));
}
