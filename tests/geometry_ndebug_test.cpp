// The matrices and vectors in a build without assertions: a failed orthonormalize check goes on and writes the
// columns as computed, and a column or component index out of range stays inside the cells and components. This
// executable links the geometry sources compiled with NDEBUG.
#include "geometry/vectortransformation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

void expectColumn(const cVector2& c, float x, float y) {
    EXPECT_EQ(c.x(), x);
    EXPECT_EQ(c.y(), y);
}

void expectColumn(const cVector3& c, float x, float y, float z) {
    EXPECT_EQ(c.x(), x);
    EXPECT_EQ(c.y(), y);
    EXPECT_EQ(c.z(), z);
}

}  // namespace

TEST(WithoutAssertions, Matrix2OrthonormalizeWritesParallelColumnsBack) {
    // Column 1 reduces to zero and falls back to (1, 0), along column 0; the translation stays.
    cMatrix2 parallel(cVector2(1, 0), cVector2(2, 0), cVector2(5, 6));
    parallel.orthonormalize();
    expectColumn(parallel.column(0), 1, 0);
    expectColumn(parallel.column(1), 1, 0);
    expectColumn(parallel.column(2), 5, 6);
    cMatrix2 zero = cMatrix2::scaling(0);
    zero.orthonormalize();
    expectColumn(zero.column(0), 1, 0);
    expectColumn(zero.column(1), 1, 0);
}

TEST(WithoutAssertions, Matrix3OrthonormalizeWritesParallelColumnsBack) {
    // The third column becomes the cross product of the two equal columns: zero.
    cMatrix3 parallel(cVector3(3, 0, 0), cVector3(-1, 0, 0), cVector3(0, 0, 7), cVector3(1, 2, 3));
    parallel.orthonormalize();
    expectColumn(parallel.column(0), 1, 0, 0);
    expectColumn(parallel.column(1), 1, 0, 0);
    expectColumn(parallel.column(2), 0, 0, 0);
    expectColumn(parallel.column(3), 1, 2, 3);
    EXPECT_EQ(parallel.m[3][3], 1.0f);
}

// Close but independent columns, where one Gram–Schmidt pass left a dot product of 0.0013 that the check in a build
// with assertions stopped on, come back orthogonal in float here too.
TEST(WithoutAssertions, OrthonormalizeOfCloseColumnsGivesOrthogonalOnes) {
    cMatrix2 close2(cVector2(0.1f, 1), cVector2(0.1001f, 1), cVector2(5, 6));
    close2.orthonormalize();
    EXPECT_LE(std::fabs(close2.column(0) % close2.column(1)), 4 * FLT_EPSILON);
    cMatrix3 close3(cVector3(0.1f, 1, 0.2f), cVector3(0.1001f, 1, 0.2f), cVector3(0, 0, 1), cVector3(1, 2, 3));
    close3.orthonormalize();
    EXPECT_LE(std::fabs(close3.column(0) % close3.column(1)), 4 * FLT_EPSILON);
    EXPECT_LE(std::fabs(close3.column(1) % close3.column(2)), 4 * FLT_EPSILON);
}

// A column index out of range, unchecked here, neither reads nor writes outside the cells.
TEST(WithoutAssertions, ColumnIndexOutOfRangeReadsZeroAndWritesNothing) {
    cMatrix2 m2(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const cMatrix2 before2 = m2;
    for (int i : {-1, 3, 1000}) {
        expectColumn(m2.column(i), 0, 0);
        m2.setColumn(i, cVector2(99, 99));
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m2.m[r][c], before2.m[r][c]);
    cMatrix3 m3 = cMatrix3::translation(cVector3(1, 2, 3));
    const cMatrix3 before3 = m3;
    for (int i : {-1, 4, -1000}) {
        expectColumn(m3.column(i), 0, 0, 0);
        m3.setColumn(i, cVector3(99, 99, 99));
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m3.m[r][c], before3.m[r][c]);
}

// A component index out of range, unchecked here, reads ZERO's component.
TEST(WithoutAssertions, VectorIndexOutOfRangeReadsZero) {
    const cVector2 v2(1, 2);
    const cVector3 v3(1, 2, 3);
    for (int i : {-1, 3, 1000, -1000}) {
        EXPECT_EQ(v2[i], 0.0f) << "index " << i;
        EXPECT_EQ(v3[i], 0.0f) << "index " << i;
    }
    EXPECT_EQ(v2[2], 0.0f);
}
