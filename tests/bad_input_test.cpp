// Bad input through the geometry library: NaN, infinities, negative zero, denormals and the
// largest floats in every component. Nothing may crash or reach undefined behaviour (the
// sanitizer build runs these too), and the promises that hold for every input must hold here:
// a NaN length or divisor counts as zero, a negative zero counts as zero, fall-backs are exact,
// and results stay in their stated ranges.
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <istream>
#include <limits>
#include <sstream>
#include <streambuf>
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

bool hasNaN(const cVector3& v) { return std::isnan(v.x()) || std::isnan(v.y()) || std::isnan(v.z()); }
bool isFinite(const cVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool isZero(const cVector3& v) { return v.x() == 0 && v.y() == 0 && v.z() == 0; }

// v / |v| worked out in double, for vectors of any finite length.
cVector3 directionOf(const cVector3& v) {
    const double length = std::hypot(double(v.x()), double(v.y()), double(v.z()));
    return cVector3(float(v.x() / length), float(v.y() / length), float(v.z() / length));
}

// The largest difference of two vectors' components.
float farthest(const cVector3& a, const cVector3& b) {
    return std::fmax(std::fabs(a.x() - b.x()), std::fmax(std::fabs(a.y() - b.y()), std::fabs(a.z() - b.z())));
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
            // Finite components give a unit vector, also where their length overflows a float.
            if (isFinite(cVector3(v2.x(), v2.y(), 0))) {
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
            // Finite components give a unit vector, also where their length overflows a float.
            if (isFinite(v3)) {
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
        } else if (isFinite(a) && isFinite(b)) {
            // The clamped cosine keeps finite operands from a NaN, also where the dot product overflows.
            EXPECT_TRUE(0 <= between && between <= PI) << between;
            // A vector and itself or its opposite: 0 and π up to the float rounding of the cosine, also where the
            // dot product or the length overflows or underflows.
            EXPECT_LT(angleBetween(a, a), 4e-4f);
            EXPECT_GT(angleBetween(a, cVector3() - a), PI - 4e-4f);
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
        EXPECT_TRUE(sameFloat(ab, ba));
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
        } else if (isFinite(v)) {
            EXPECT_LT(farthest(angular.axis(), directionOf(v)), 1e-6f) << text(angular.axis());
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
        if (!isFinite(v) || isZero(v)) continue;
        // A vector turned onto itself stays (up to the float rounding of the angle's cosine), and one turned onto its
        // opposite is reversed, whatever its length.
        const cVector3 direction = directionOf(v);
        EXPECT_LT(farthest(cMatrix3::rotationOnto(v, v) * direction, direction), 1e-3f);
        EXPECT_LT(farthest(cMatrix3::rotationOnto(v, cVector3() - v) * direction, cVector3() - direction), 1e-3f);
    }
}

namespace {

// v with every component times 2^power, exact for the vectors below.
cVector3 times2To(int power, const cVector3& v) {
    return cVector3(std::ldexp(v.x(), power), std::ldexp(v.y(), power), std::ldexp(v.z(), power));
}

}  // namespace

// Vectors scaled by powers of two so far that a float dot product, length or cross product overflows or underflows
// give what the unscaled vectors give, bit for bit: a power of two changes no rounding in floats without limits of
// range, which is what these operations then follow. (Lengths below 0.00001 still count as zero when normalising.)
TEST(BadInput, ExtremeLengthsGiveWhatTheVectorsScaledToOrdinaryLengthsGive) {
    // Components of few significant bits and below 4 in magnitude, so that every power below keeps them exact.
    const struct {
        cVector3 a, b;
    } pairs[] = {
        {{1, 0, 0}, {1, 1, 0}},
        {{1, 2, 3}, {-2, 2.5f, 0.5f}},
        {{1, 1, 1}, {1, 1, 1}},
        {{1.5f, 2, 0}, {-1.5f, -2, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{1.5f, 1.5f, 1.5f}, {1.5f, -1, 0.25f}},
        {{-2, 0, 1}, {0, 0, 3}},
        {{1, 1, 0}, {3.75f, 2.25f, 0}},  // the last overflows orthonormalize's dot
        {{1.984375f, 0.90625f, 0}, {1, 1, 0}},
    };
    for (const auto& p : pairs) {
        // Powers that keep every component exact and finite: the products underflow from 2^−64 on and overflow
        // from 2^64 on, the lengths from 2^−126 and 2^126.
        for (int i : {-140, -100, -64, 0, 64, 100, 126}) {
            for (int j : {-140, -64, 0, 64, 126}) {
                const cVector3 a = times2To(i, p.a), b = times2To(j, p.b);
                SCOPED_TRACE(text(a) + " and " + text(b));
                EXPECT_TRUE(sameBits(angleBetween(a, b), angleBetween(p.a, p.b)));
                EXPECT_TRUE(
                    sameBits(angleBetween(cVector2(a), cVector2(b)), angleBetween(cVector2(p.a), cVector2(p.b))));
                if (i == j && i >= 0) {
                    EXPECT_TRUE(sameBits(cMatrix3::rotationOnto(a, b), cMatrix3::rotationOnto(p.a, p.b)));
                }
            }
            if (i < 0) continue;  // the zero rule takes the short ones
            const cVector3 a = times2To(i, p.a);
            SCOPED_TRACE(text(a));
            EXPECT_TRUE(sameBits(a.normalized(), p.a.normalized()));
            EXPECT_TRUE(sameBits(cVector2(a).normalized(), cVector2(p.a).normalized()));
            cVector3 sized = a, sizedSmall = p.a;
            sized.setMagnitude(-3);
            sizedSmall.setMagnitude(-3);
            EXPECT_TRUE(sameBits(sized, sizedSmall));
            EXPECT_TRUE(sameBits(cAxisAngle(0.5f, a).axis(), cAxisAngle(0.5f, p.a).axis()));
            EXPECT_TRUE(sameBits(cAxisAngle(a).axis(), cAxisAngle(p.a).axis()));
            // Columns clearly apart, so that the orthonormalize checks hold.
            const auto apart = [](float angle) { return angle > 0.1f && angle < 3; };
            if (apart(angleBetween(p.a, p.b))) {
                cMatrix3 big(a, times2To(i, p.b), cVector3(), cVector3()), small(p.a, p.b, cVector3(), cVector3());
                big.orthonormalize();
                small.orthonormalize();
                EXPECT_TRUE(sameBits(big, small));
            }
            if (apart(angleBetween(cVector2(p.a), cVector2(p.b)))) {
                cMatrix2 big(cVector2(a), cVector2(times2To(i, p.b)), cVector2()),
                    small(cVector2(p.a), cVector2(p.b), cVector2());
                big.orthonormalize();
                small.orthonormalize();
                EXPECT_TRUE(sameBits(big, small));
            }
        }
    }
}

// The faults as they were found, each with its right answer.
TEST(BadInput, ExtremeLengthsAsFound) {
    const cVector3 tiny(1e-25f, 0, 0), big(1e20f, 0, 0), huge(3e38f, 3e38f, 0);
    EXPECT_EQ(angleBetween(tiny, tiny), 0.0f);  // was π/2: the dot product underflowed
    EXPECT_EQ(angleBetween(big, cVector3(1e20f, 1e20f, 0)), angleBetween(cVector3(1, 0, 0), cVector3(1, 1, 0)));
    // Was NaN; now what the same vector at an ordinary length gives, 0 up to the float rounding of the cosine.
    EXPECT_TRUE(sameBits(angleBetween(huge, huge), angleBetween(times2To(-100, huge), times2To(-100, huge))));
    EXPECT_LT(angleBetween(huge, huge), 4e-4f);
    EXPECT_EQ(text(cMatrix3::rotationOnto(tiny, tiny)), text(cMatrix3()));
    EXPECT_TRUE(sameBits(cMatrix3::rotationOnto(tiny, cVector3() - tiny),
                         cMatrix3::rotationOnto(cVector3(1, 0, 0), cVector3(-1, 0, 0))));
    EXPECT_TRUE(sameBits(cMatrix3::rotationOnto(big, cVector3(0, 1e20f, 0)),  // was all NaN
                         cMatrix3::rotationOnto(cVector3(1, 0, 0), cVector3(0, 1, 0))));
    // Opposite vectors too long for their length: a half turn about an axis perpendicular to them.
    EXPECT_TRUE(sameBits(cMatrix3::rotationOnto(huge, cVector3() - huge),
                         cMatrix3::rotationOnto(times2To(-100, huge), times2To(-100, cVector3() - huge))));
    EXPECT_LT(
        farthest(cMatrix3::rotationOnto(huge, cVector3() - huge) * directionOf(huge), directionOf(cVector3() - huge)),
        1e-3f);
    EXPECT_TRUE(isVector(cVector2(3e38f, 3e38f).normalized(), 0.70710677f, 0.70710677f));  // was (0, 0)
    EXPECT_TRUE(isVector(cAxisAngle(1, huge).axis(), 0.70710677f, 0.70710677f, 0));        // was a zero axis
    cMatrix2 m(cVector2(3e38f, 3e38f), cVector2(-3e38f, 3e38f), cVector2(5, 6));           // wrote zero columns
    m.orthonormalize();
    EXPECT_TRUE(isVector(m.column(0), 0.70710677f, 0.70710677f));
    EXPECT_TRUE(isVector(m.column(1), -0.70710677f, 0.70710677f));
    // Column 1 less its part along column 0 overflows a float in y alone: the columns scaled down take over.
    cMatrix3 tall(cVector3(4, -3, 0), cVector3(3e38f, 3.4e38f, 0), cVector3(), cVector3(5, 6, 7));
    tall.orthonormalize();
    EXPECT_TRUE(isVector(tall.column(0), 0.8f, -0.6f, 0));
    EXPECT_TRUE(isVector(tall.column(1), 0.6f, 0.8f, 0));
    EXPECT_TRUE(isVector(tall.column(2), 0, 0, 1));
    cMatrix2 flat(cVector2(4, -3), cVector2(3e38f, 3.4e38f), cVector2(5, 6));
    flat.orthonormalize();
    EXPECT_TRUE(isVector(flat.column(0), 0.8f, -0.6f));
    EXPECT_TRUE(isVector(flat.column(1), 0.6f, 0.8f));
    // Only a part that overflows takes that stand-in: a subnormal component, which a quarter would round, keeps its
    // bits.
    const float subnormal = 3 * limits::denorm_min();
    cMatrix3 fine(cVector3(1, 0, 0), cVector3(7, 1, subnormal), cVector3(), cVector3());
    fine.orthonormalize();
    EXPECT_TRUE(sameBits(fine.column(1), cVector3(0, 1, subnormal))) << text(fine.column(1));
    // A cross product that overflows a float in x alone: the quarter turn about x that unit vectors give.
    EXPECT_TRUE(sameBits(cMatrix3::rotationOnto(cVector3(0, 1e20f, 0), cVector3(0, 0, 1e20f)),
                         cMatrix3::rotationOnto(cVector3(0, 1, 0), cVector3(0, 0, 1))));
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

namespace {

// What the buffer below throws: no ios_base::failure, so that a test tells it from what the stream throws itself.
struct DeviceFailure : std::exception {};

// A stream buffer that hands out its text, then throws where more is asked for, as a failing device or network
// buffer does.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(const std::string& served) : contents(served) {
        setg(contents.data(), contents.data(), contents.data() + contents.size());
    }

protected:
    int_type underflow() override { throw DeviceFailure(); }

private:
    std::string contents;
};

// Reads "1 " + tail into value from a buffer that throws at the end of the text, under a locale that groups digits
// (so that the reader changes the stream's locale while it reads): with exceptions() clear the reader returns with
// badbit set (and failbit where a later field found the stream bad), with badbit in exceptions() the buffer's
// exception comes through; either way the stream has badbit and its own locale again, the first field holds 1 and
// the fields after it keep their values.
template <typename T>
void expectBadbitWhenTheBufferThrows(const T& prefilled, const std::string& tail) {
    const std::vector<std::string> before = words(text(prefilled));
    for (const bool rethrow : {false, true}) {
        SCOPED_TRACE("\"1 " + tail + "\"" + (rethrow ? ", badbit in exceptions()" : ""));
        FailingBuffer buffer("1 " + tail);
        std::istream in(&buffer);
        in.imbue(commaLocale(true));
        if (rethrow) in.exceptions(std::ios_base::badbit);
        T value = prefilled;
        if (rethrow) {
            EXPECT_THROW(in >> value, DeviceFailure);
        } else {
            EXPECT_NO_THROW(in >> value);
        }
        EXPECT_TRUE(in.bad());
        EXPECT_TRUE(in.getloc() == commaLocale(true));
        const std::vector<std::string> after = words(text(value));
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after[0], "1");
        for (size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << "field " << i;
    }
}

}  // namespace

// The buffer throws inside the second field: after white space, inside digits, after a sign, inside a spelling or
// the parentheses of nan(...).
TEST(BadInput, ReadersOnABufferThatThrowsSetBadbitAsTheStreamsOwnExtractionDoes) {
    // The stream's own float extraction, for comparison: badbit and nothing else, the exception only when asked for.
    FailingBuffer digits("2");
    std::istream own(&digits);
    float f = 5;
    EXPECT_NO_THROW(own >> f);
    EXPECT_EQ(own.rdstate(), std::ios_base::badbit);
    EXPECT_EQ(f, 5.0f);

    for (const std::string tail : {"", "2", "-", "2e", "inf", "Infin", "nan", "nan(7"}) {
        expectBadbitWhenTheBufferThrows(cVector2(5, 6), tail);
        expectBadbitWhenTheBufferThrows(cVector3(5, 6, 8), tail);
        expectBadbitWhenTheBufferThrows(cAxisAngle(0.5f, cVector3(0, 1, 0)), tail);
        expectBadbitWhenTheBufferThrows(cPlane(cVector3(5, 6, 8), cVector3(0, 1, 0)), tail);
        expectBadbitWhenTheBufferThrows(cMatrix2(11, 12, 13, 14, 15, 16, 17, 18, 19), tail);
        const float columns[16] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
        expectBadbitWhenTheBufferThrows(cMatrix3(columns), tail);
    }
    // In the dimension of a cAxisAngle, which the stream's own integer extraction reads: it is not stored.
    FailingBuffer dimension("0,5 0 0 1 3");
    std::istream in(&dimension);
    in.imbue(commaLocale(true));
    cAxisAngle r(0.25f);
    EXPECT_NO_THROW(in >> r);
    EXPECT_TRUE(in.bad());
    EXPECT_TRUE(in.getloc() == commaLocale(true));
    EXPECT_EQ(text(r), "0.5 0 0 1 2");
}
