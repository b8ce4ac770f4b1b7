// Comparison, negation, += and indexing of the vectors; comparison, determinant, general inverse, direction transform
// and row-by-row construction of the matrices; the text form of planes. Most cases are built so that every result is a
// float the arithmetic gives exactly, and compare exactly.
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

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

// The zero rule on the determinant: it counts as zero unless |det| is at least the double 0.00001.
TEST(MatrixInverse, IdentityWhenTheDeterminantCountsAsZero) {
    const float justBelow = 0.00001f;  // the float nearest 0.00001 lies below it
    const float justAbove = std::nextafter(justBelow, 1.0f);
    const cMatrix2 singular2[] = {
        cMatrix2::scaling(0),
        cMatrix2::fromRows(1, 2, 5, 2, 4, 6, 0, 0, 1),  // parallel columns
        cMatrix2::fromRows(justBelow, 0, 0, 0, 1, 0, 0, 0, 1),
        cMatrix2::fromRows(-justBelow, 0, 0, 0, 1, 0, 0, 0, 1),
        cMatrix2::fromRows(1, 0, 0, 0, NaN, 0, 0, 0, 1),
    };
    for (const cMatrix2& a : singular2) EXPECT_TRUE(sameBits(a.inverse(), cMatrix2())) << text(a);
    const cMatrix2 invertible = cMatrix2::fromRows(-justAbove, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(invertible.inverse().m[0][0], static_cast<float>(-1.0 / justAbove));

    const cMatrix3 singular3[] = {
        cMatrix3::scaling(0),
        cMatrix3::fromRows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16),
        cMatrix3::scaling(justBelow, 1, 1),
        cMatrix3::scaling(0.02f),  // a small uniform scaling: 0.02³ = 8e-6 counts as zero too
        cMatrix3::fromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, NaN, 1),
    };
    for (const cMatrix3& a : singular3) EXPECT_TRUE(sameBits(a.inverse(), cMatrix3())) << text(a);
    EXPECT_EQ(cMatrix3::scaling(1, justAbove, 1).inverse().m[1][1], static_cast<float>(1.0 / justAbove));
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
