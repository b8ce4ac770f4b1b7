// Bad input through the geometry library: NaN, infinities, negative zero, denormals and the
// largest floats in every component. Nothing may crash or reach undefined behaviour (the
// sanitizer build runs these too), and the promises that hold for every input must hold here:
// a NaN length or divisor counts as zero, a negative zero counts as zero, fall-backs are exact,
// and results stay in their stated ranges.
#include "geometry/vectortransformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using limits = std::numeric_limits<float>;

const std::vector<float> SPECIALS = {
    limits::quiet_NaN(),   limits::infinity(), -limits::infinity(), -0.0f,          0.0f, limits::denorm_min(),
    -limits::denorm_min(), limits::min(),      limits::max(),       -limits::max(), 1.0f, -0.00001f};

const float TWO_PI = 6.2831855f;  // 2π rounded to float, which angle() never returns
const float PI = 3.1415927f;      // acos(-1) rounded to float

bool countsAsZero(float v) { return !(std::fabs(double(v)) >= 0.00001); }

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const cVector2& a, const cVector2& b) { return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()); }
bool sameBits(const cVector3& a, const cVector3& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z());
}
bool hasNaN(const cVector3& v) { return std::isnan(v.x()) || std::isnan(v.y()) || std::isnan(v.z()); }

template <typename T>
std::string text(const T& value) {
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

// Every cVector3 whose components come from SPECIALS, in a fixed order; with x and y of each,
// the cVector2 cases.
std::vector<cVector3> specialVectors() {
    std::vector<cVector3> result;
    const size_t n = SPECIALS.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) result.emplace_back(SPECIALS[i], SPECIALS[j], SPECIALS[(i + j) % n]);
    return result;
}

}  // namespace

TEST(BadInput, NormalisationFallsBackExactlyWhenTheLengthCountsAsZero) {
    for (const cVector3& v3 : specialVectors()) {
        const cVector2 v2(v3);
        SCOPED_TRACE(text(v3));
        const float length2 = v2.magnitude(), length3 = v3.magnitude();

        cVector2 n2 = v2;
        const float returned2 = n2.normalizeAndGetMagnitude();
        EXPECT_TRUE(sameBits(n2, v2.normalized()));
        cVector3 n3 = v3;
        const float returned3 = n3.normalizeAndGetMagnitude();
        EXPECT_TRUE(sameBits(n3, v3.normalized()));

        if (countsAsZero(length2)) {
            EXPECT_TRUE(sameBits(n2, cVector2(1, 0)));
            EXPECT_TRUE(sameBits(returned2, 0.0f));
        } else {
            EXPECT_TRUE(sameBits(returned2, length2));
            if (std::isfinite(length2)) {
                EXPECT_NEAR(n2.magnitude(), 1.0f, 1e-6f);
            }
        }
        if (countsAsZero(length3)) {
            EXPECT_TRUE(sameBits(n3, cVector3(1, 0, 0)));
            EXPECT_TRUE(sameBits(returned3, 0.0f));
            cVector3 scaled = v3;
            scaled.setMagnitude(-2);  // (1, 0, 0) times −2: the zeros become −0
            EXPECT_TRUE(scaled.x() == -2 && scaled.y() == 0 && scaled.z() == 0) << text(scaled);
        } else {
            EXPECT_TRUE(sameBits(returned3, length3));
            if (std::isfinite(length3)) {
                EXPECT_NEAR(n3.magnitude(), 1.0f, 1e-6f);
            }
        }
    }
}

TEST(BadInput, RoundOffAndDivideAssignTreatNaNAsZero) {
    for (const cVector3& v : specialVectors()) {
        SCOPED_TRACE(text(v));
        cVector3 rounded = v;
        rounded.roundOff();
        const float in[] = {v.x(), v.y(), v.z()}, out[] = {rounded.x(), rounded.y(), rounded.z()};
        for (int i = 0; i < 3; ++i) {
            if (countsAsZero(in[i])) {
                EXPECT_EQ(out[i], 0.0f) << "component " << i;
            } else {
                EXPECT_TRUE(sameBits(out[i], in[i])) << "component " << i;
            }
        }
        for (float s : SPECIALS) {
            if (!countsAsZero(s)) continue;
            cVector3 divided3 = v;
            EXPECT_TRUE(sameBits(divided3 /= s, v)) << "divisor " << s;
            cVector2 divided2(v);
            EXPECT_TRUE(sameBits(divided2 /= s, cVector2(v))) << "divisor " << s;
        }
    }
}

TEST(BadInput, ZeroTestsCountNegativeZeroAsZeroAndNaNAsNonZero) {
    for (const cVector3& v3 : specialVectors()) {
        const cVector2 v2(v3), other(v3.z(), v3.x());
        SCOPED_TRACE(text(v3));
        const bool zero2 = v2.x() == 0 && v2.y() == 0;
        EXPECT_EQ(v2.isZero(), zero2);
        EXPECT_TRUE(sameBits(v2.perpendicular(), zero2 ? cVector2(0, 1) : cVector2(-v2.y(), v2.x())));
        EXPECT_TRUE(sameBits(v3.perpendicular(), zero2 ? cVector3(1, 0, 0) : cVector3(-v3.y(), v3.x(), 0)));
        // The planar product is one of exactly two values, whatever the operands hold.
        const bool eitherZero = v2.isZero() || other.isZero();
        EXPECT_TRUE(sameBits(v2 * other, eitherZero ? cVector3(0, 0, 0) : cVector3(0, 0, 1)));
    }
}

TEST(BadInput, AnglesStayInTheirRanges) {
    const std::vector<cVector3> vectors = specialVectors();
    for (size_t i = 0; i < vectors.size(); ++i) {
        const cVector3& a = vectors[i];
        const cVector3& b = vectors[(i * 7 + 3) % vectors.size()];
        SCOPED_TRACE(text(a) + " and " + text(b));
        if (!hasNaN(a)) {
            const float polar = a.angle();
            EXPECT_TRUE(0 <= polar && polar < TWO_PI) << polar;
            EXPECT_TRUE(sameBits(cVector2(a).angle(), polar));
        }
        const float la = a.magnitude(), lb = b.magnitude();
        const float between = angleBetween(a, b);
        if (la == 0 || lb == 0) {
            EXPECT_TRUE(sameBits(between, 0.0f));
        } else if (std::isfinite(la) && std::isfinite(lb)) {
            // The clamped cosine keeps finite operands from a NaN, also where the dot product overflows.
            EXPECT_TRUE(0 <= between && between <= PI) << between;
        }
    }
}

TEST(BadInput, DistanceAndCrossProductKeepTheirSymmetries) {
    const std::vector<cVector3> vectors = specialVectors();
    for (size_t i = 0; i < vectors.size(); ++i) {
        const cVector3& a = vectors[i];
        const cVector3& b = vectors[(i * 5 + 1) % vectors.size()];
        SCOPED_TRACE(text(a) + " and " + text(b));
        const float ab = distance(a, b), ba = distance(b, a);
        EXPECT_TRUE(sameBits(ab, ba) || (std::isnan(ab) && std::isnan(ba)));
        EXPECT_TRUE(sameBits(a.distanceTo(b), ab) || std::isnan(ab));
        if (hasNaN(a) || hasNaN(b) || !std::isfinite(a.magnitude()) || !std::isfinite(b.magnitude())) continue;
        // Each component is one difference of exact double products, rounded once: exactly antisymmetric.
        const cVector3 c = a * b, d = b * a;
        EXPECT_TRUE(c.x() == -d.x() && c.y() == -d.y() && c.z() == -d.z()) << text(c) << " vs " << text(d);
    }
}

TEST(BadInput, AxisAngleKeepsTheAngleAndFallsBackToUnitXForAnAxisThatCountsAsZero) {
    for (const cVector3& v : specialVectors()) {
        SCOPED_TRACE(text(v));
        const cAxisAngle angular(v);
        EXPECT_TRUE(sameBits(angular.angle(), v.magnitude()));
        for (float angle : SPECIALS) {
            const cAxisAngle turn(angle, v);
            EXPECT_TRUE(sameBits(turn.angle(), angle));
            EXPECT_TRUE(sameBits(turn.axis(), angular.axis()));
        }
        if (countsAsZero(v.magnitude())) {
            EXPECT_TRUE(sameBits(angular.axis(), cVector3(1, 0, 0)));
        }
    }
}

TEST(BadInput, RotationByExactlyZeroLeavesEveryVectorAsItWas) {
    // −0 equals 0, so it is no turn either; an infinite component is not multiplied by a zero cell.
    for (const cVector3& v3 : specialVectors()) {
        SCOPED_TRACE(text(v3));
        for (float zero : {0.0f, -0.0f}) {
            cVector2 v2(v3);
            EXPECT_TRUE(sameBits(v2.rotate(zero), cVector2(v3)));
            EXPECT_TRUE(sameBits(v2.rotate(cAxisAngle(zero)), cVector2(v3)));
            cVector3 w = v3;
            EXPECT_TRUE(sameBits(w.rotate(zero), v3));
            EXPECT_TRUE(sameBits(w.rotate(cAxisAngle(zero, v3)), v3));
        }
        EXPECT_TRUE(sameBits(cMatrix3::rotation(cAxisAngle(-0.0f, v3)) * cVector3(1, 2, 3), cVector3(1, 2, 3)));
    }
}

TEST(BadInput, MatrixProductsKeepTheHomogeneousRowWhateverTheCellsHold) {
    for (float s : SPECIALS) {
        SCOPED_TRACE(s);
        float cells[16];
        for (int i = 0; i < 16; ++i) cells[i] = i % 3 == 0 ? s : float(i);
        const cMatrix3 full(cells), rotation = cMatrix3::rotationX(s) * cMatrix3::rotation(cAxisAngle(s, {s, 1, s}));
        for (const cMatrix3& product : {full * rotation, rotation * full, full.transpose() * full}) {
            for (int c = 0; c < 4; ++c) EXPECT_TRUE(sameBits(product.m[3][c], c == 3 ? 1.0f : 0.0f)) << c;
        }
        const cMatrix2 plane(s, 1, s, 2, s, 3, s, 4, s);
        const cMatrix2 product2 = plane * cMatrix2::rotation(s) * cMatrix2::rotationOnto({s, 1}, {1, s});
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(sameBits(product2.m[2][c], c == 2 ? 1.0f : 0.0f)) << c;

        if (!std::isnan(s)) {
            EXPECT_TRUE(sameBits(cMatrix3::scaling(s).scaleFactor(), std::fabs(s)));
            EXPECT_TRUE(sameBits(cMatrix2::scaling(s).scaleFactor(), std::fabs(s)));
        }
        EXPECT_EQ(text(full.transpose().transpose()), text(full));
        EXPECT_EQ(text(full.rigidInverse().transpose()), text(full.inverseTranspose()));
        EXPECT_EQ(text(plane.rigidInverse().transpose()), text(plane.inverseTranspose()));
    }
}

TEST(BadInput, RotationOntoAZeroOrParallelVectorNeedsNoAxis) {
    for (const cVector3& v : specialVectors()) {
        SCOPED_TRACE(text(v));
        // A zero operand gives the angle 0 and the identity, whatever the other operand holds.
        EXPECT_EQ(text(cMatrix3::rotationOnto(v, cVector3())), text(cMatrix3()));
        EXPECT_EQ(text(cMatrix3::rotationOnto(cVector3(-0.0f, 0, -0.0f), v)), text(cMatrix3()));
        if (hasNaN(v)) continue;
        // An axis that counts as zero turns about x: the result keeps the x axis where it is.
        const cVector3 x = cMatrix3::rotationOnto(v, v) * cVector3(1, 0, 0);
        if (!hasNaN(x)) {
            EXPECT_TRUE(std::fabs(x.x()) <= 1 && std::fabs(x.y()) <= 1 && std::fabs(x.z()) <= 1) << text(x);
        }
    }
}

TEST(BadInput, IntersectLineCountsAnyNegligibleSlopeAsParallel) {
    // The plane z = 1 and lines through (0, 0, 3) running along x with a negligible z slope: the
    // factor is +1e9 for a slope of 0 or −0 or any non-negative one, −1e9 for a negative one.
    const cPlane plane(cVector3(0, 0, 1), cVector3(0, 0, 1));
    const struct {
        float slope;
        float x;
    } cases[] = {
        {0.0f, -2e9f},          {-0.0f, -2e9f},     {limits::denorm_min(), -2e9f}, {-limits::denorm_min(), 2e9f},
        {limits::min(), -2e9f}, {-0.0000099f, 2e9f}};
    for (const auto& c : cases) {
        const cVector3 hit = plane.intersectLine(cPlane(cVector3(0, 0, 3), cVector3(1, 0, c.slope)));
        EXPECT_TRUE(sameBits(hit, cVector3(c.x, 0, 1))) << "slope " << c.slope << ": " << text(hit);
    }
    // A NaN slope also counts as parallel; the result is not a number but nothing breaks.
    const cVector3 hit = plane.intersectLine(cPlane(cVector3(0, 0, 3), cVector3(1, 0, limits::quiet_NaN())));
    EXPECT_TRUE(hasNaN(hit));
}

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string w; in >> w;) result.push_back(w);
    return result;
}

// Reads "1 <number> 7 7 ..." into `value`, a number out of float range in the second field: the read
// stops there, the first field holds 1 and every field after the second keeps its value.
template <typename T>
void expectReadStopsAtTheSecondField(T value, int fields, const std::string& number) {
    SCOPED_TRACE(number);
    const std::vector<std::string> before = words(text(value));
    std::string input = "1 " + number;
    for (int i = 2; i < fields; ++i) input += " 7";
    std::istringstream in(input);
    in >> value;
    EXPECT_TRUE(in.fail());
    const std::vector<std::string> after = words(text(value));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], "1");
    for (int i = 2; i < fields; ++i) EXPECT_EQ(after[i], before[i]) << "field " << i;
}

}  // namespace

TEST(BadInput, ReadersStopAtANumberOutOfFloatRange) {
    for (const std::string number : {"1e39", "-1e39", "3.5e38", "1e999999"}) {
        expectReadStopsAtTheSecondField(cVector2(5, 6), 2, number);
        expectReadStopsAtTheSecondField(cVector3(5, 6, 8), 3, number);
        expectReadStopsAtTheSecondField(cAxisAngle(0.5f, cVector3(0, 1, 0)), 5, number);
        expectReadStopsAtTheSecondField(cMatrix2(11, 12, 13, 14, 15, 16, 17, 18, 19), 9, number);
        const float columns[16] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
        expectReadStopsAtTheSecondField(cMatrix3(columns), 16, number);
    }
}

TEST(BadInput, AxisAngleReaderKeepsTheDimensionForAnIntegerOutOfRange) {
    for (const char* dimension : {"2147483648", "-2147483649", "99999999999999999999"}) {
        cAxisAngle r(0.5f);
        std::istringstream in(std::string("0.25 0 0 3 ") + dimension);
        in >> r;
        EXPECT_TRUE(in.fail()) << dimension;
        EXPECT_EQ(text(r), "0.25 0 0 3 2") << dimension;
    }
}
