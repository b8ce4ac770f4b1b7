// Quaternions: the product and rotating vectors against the matrices, normalisation and its fall-backs, the inverse,
// slerp and nlerp (endpoints, shorter arc, opposite and zero inputs), the axis-angle conversions, matrices to and from
// quaternions, Euler angles in the six orders, decomposition, and the text form.
#include "geometry/quaternion.h"
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Tolerance where sin, cos or atan2 come in: a few float roundings of values of order 1.
constexpr float TRIG_TOLERANCE = 2e-6f;
constexpr float PI = 3.14159265f;

::testing::AssertionResult isQuaternion(const cQuaternion& q, float w, float x, float y, float z) {
    if (q == cQuaternion(w, x, y, z)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << text(q) << ") != (" << text(cQuaternion(w, x, y, z)) << ")";
}

// Every cell of a's upper 3 × 4 within tolerance of b's; the rest as built.
void expectNearMatrix(const cMatrix3& a, const cMatrix3& b, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "cell (" << r << ", " << c << ")";
}

void expectNearVector(const cVector3& a, const cVector3& b, float tolerance) {
    EXPECT_NEAR(a.x(), b.x(), tolerance);
    EXPECT_NEAR(a.y(), b.y(), tolerance);
    EXPECT_NEAR(a.z(), b.z(), tolerance);
}

// The same rotation: q and −q count alike.
void expectSameRotation(const cQuaternion& a, const cQuaternion& b, float tolerance) {
    const float sign = a % b < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(a.w(), sign * b.w(), tolerance) << text(a) << " vs " << text(b);
    EXPECT_NEAR(a.x(), sign * b.x(), tolerance) << text(a) << " vs " << text(b);
    EXPECT_NEAR(a.y(), sign * b.y(), tolerance) << text(a) << " vs " << text(b);
    EXPECT_NEAR(a.z(), sign * b.z(), tolerance) << text(a) << " vs " << text(b);
}

// Random unit quaternions from a fixed seed, with a few turns near π and near 0 among them.
std::vector<cQuaternion> randomRotations(size_t count) {
    std::mt19937 engine(7);
    std::normal_distribution<float> normal;
    std::vector<cQuaternion> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(cQuaternion(normal(engine), normal(engine), normal(engine), normal(engine)).normalized());
    out.push_back(cQuaternion(cAxisAngle(PI - 1e-4f, cVector3(1, 2, 3))));
    out.push_back(cQuaternion(cAxisAngle(PI, cVector3(0, 1, 0))));
    out.push_back(cQuaternion(cAxisAngle(1e-5f, cVector3(3, -1, 2))));
    return out;
}

float unitError(const cQuaternion& q) { return std::fabs(q.magnitude() - 1.0f); }

// -- The product and rotating vectors --

TEST(QuaternionProduct, ComposesRightToLeftAsTheMatrices) {
    const auto rotations = randomRotations(200);
    const cVector3 v(0.3f, -1.2f, 2.5f);
    for (size_t i = 0; i + 1 < rotations.size(); ++i) {
        const cQuaternion& a = rotations[i];
        const cQuaternion& b = rotations[i + 1];
        expectNearMatrix(cMatrix3::rotation(a * b), cMatrix3::rotation(a) * cMatrix3::rotation(b), TRIG_TOLERANCE);
        expectNearVector((a * b) * v, a * (b * v), 4 * TRIG_TOLERANCE);
        expectNearVector(a * v, cMatrix3::rotation(a) * v, 4 * TRIG_TOLERANCE);
    }
    EXPECT_TRUE(isQuaternion(cQuaternion(0, 1, 0, 0) * cQuaternion(0, 0, 1, 0), 0, 0, 0, 1));  // i·j = k
    EXPECT_TRUE(isQuaternion(cQuaternion(0, 0, 1, 0) * cQuaternion(0, 1, 0, 0), 0, 0, 0, -1));
}

TEST(QuaternionAxisAngle, TurnsAsTheMatrixOfTheSameAxisAngle) {
    const cAxisAngle cases[] = {cAxisAngle(0.7f, cVector3(1, 2, 3)), cAxisAngle(-2.5f, cVector3(0, 0, 1)),
                                cAxisAngle(PI, cVector3(1, 1, 0)), cAxisAngle(40.0f, cVector3(-3, 1, 1)),
                                cAxisAngle(1.2f)};
    for (const cAxisAngle& r : cases)
        expectNearMatrix(cMatrix3::rotation(cQuaternion(r)), cMatrix3::rotation(r), TRIG_TOLERANCE);
    // A planar rotation turns about z.
    expectNearVector(cQuaternion(cAxisAngle(PI / 2)) * cVector3(1, 0, 0), cVector3(0, 1, 0), TRIG_TOLERANCE);
    EXPECT_TRUE(isQuaternion(cQuaternion(cAxisAngle(0.0f, cVector3(0, 1, 0))), 1, 0, 0, 0));
}

TEST(QuaternionAxisAngle, ComesBackWithTheAngleInZeroToPi) {
    for (float angle : {0.5f, 2.0f, 3.1f, -1.0f, 5.0f}) {
        const cAxisAngle back = cQuaternion(cAxisAngle(angle, cVector3(2, -1, 2))).axisAngle();
        // A negative angle or one beyond π comes back as the same turn about the opposite axis.
        const float wrapped = std::fabs(std::remainder(angle, 2 * PI));
        EXPECT_NEAR(back.angle(), wrapped, TRIG_TOLERANCE) << angle;
        const float sign = std::remainder(angle, 2 * PI) < 0 ? -1.0f : 1.0f;
        expectNearVector(back.axis(), sign * cVector3(2, -1, 2).normalized(), TRIG_TOLERANCE);
    }
}

TEST(QuaternionAxisAngle, SmallAnglesComeBackToAFewUlps) {
    // 2·acos(w) would give 0 or a multiple of 3.5e-4 here: cos(5e-5) rounds to 1 in float.
    for (float angle : {1e-4f, 3e-6f, 1e-7f, 1e-20f}) {
        const cAxisAngle back = cQuaternion(cAxisAngle(angle, cVector3(0, 1, 0))).axisAngle();
        EXPECT_NEAR(back.angle(), angle, 4 * angle * FLT_EPSILON) << angle;
        EXPECT_TRUE(isVector(back.axis(), 0, 1, 0));
    }
}

TEST(QuaternionAxisAngle, IdentityAndZeroGiveNoTurnAboutX) {
    for (const cQuaternion& q :
         {cQuaternion(), cQuaternion(0, 0, 0, 0), cQuaternion(-3, 0, 0, 0), cQuaternion(0, 9e-6f, 0, 0)}) {
        const cAxisAngle r = q.axisAngle();
        EXPECT_EQ(r.angle(), 0.0f) << text(q);
        EXPECT_TRUE(isVector(r.axis(), 1, 0, 0)) << text(q);
    }
}

// -- Normalisation, magnitude, inverse --

TEST(QuaternionNormalize, KeepsUnitOnesAndScalesOthers) {
    const cQuaternion unit(0.5f, 0.5f, -0.5f, 0.5f);
    EXPECT_TRUE(isQuaternion(unit.normalized(), 0.5f, 0.5f, -0.5f, 0.5f));
    EXPECT_TRUE(isQuaternion(cQuaternion(0, 0, 3e38f, 0).normalized(), 0, 0, 1, 0));
    EXPECT_TRUE(isQuaternion(cQuaternion(-2, 0, 0, 0).normalized(), -1, 0, 0, 0));
    const auto rotations = randomRotations(500);
    for (const cQuaternion& q : rotations) {
        EXPECT_TRUE(sameBits(q.normalized().w(), q.w()) && q.normalized() == q) << text(q);  // idempotent
        EXPECT_LE(unitError(q), 2 * FLT_EPSILON) << text(q);
    }
    cQuaternion changed(0, 3, 0, 4);
    EXPECT_TRUE(isQuaternion(changed.normalize(), 0, 0.6f, 0, 0.8f));
    EXPECT_TRUE(isQuaternion(changed, 0, 0.6f, 0, 0.8f));
}

TEST(QuaternionNormalize, MagnitudeBelowTheZeroRuleGivesTheIdentity) {
    const float least = vectortransformation_detail::LEAST_LENGTH;
    EXPECT_TRUE(isQuaternion(cQuaternion(0, 0, 0, 0).normalized(), 1, 0, 0, 0));
    EXPECT_TRUE(isQuaternion(cQuaternion(0, 0, std::nextafter(least, 0.0f), 0).normalized(), 1, 0, 0, 0));
    EXPECT_TRUE(isQuaternion(cQuaternion(0, 0, least, 0).normalized(), 0, 0, 1, 0));
    EXPECT_TRUE(isQuaternion(cQuaternion(0, 0, 0, 0).inverse(), 1, 0, 0, 0));
    EXPECT_TRUE(isVector(cQuaternion(0, 0, 0, 0) * cVector3(1, 2, 3), 1, 2, 3));
    EXPECT_EQ(cMatrix3::rotation(cQuaternion(0, 0, 0, 0)), cMatrix3());
    // Just below the threshold a half turn about y counts as zero everywhere; just above it, it turns.
    const cQuaternion below(0, 0, std::nextafter(least, 0.0f), 0), above(0, 0, least, 0);
    EXPECT_TRUE(isQuaternion(below.inverse(), 1, 0, 0, 0));
    EXPECT_TRUE(isVector(below * cVector3(1, 2, 3), 1, 2, 3));
    EXPECT_EQ(cMatrix3::rotation(below), cMatrix3());
    EXPECT_TRUE(isVector(below.euler(cEulerOrder::xyz), 0, 0, 0));
    expectNearVector(above * cVector3(1, 2, 3), cVector3(-1, 2, -3), TRIG_TOLERANCE);
    EXPECT_EQ(cMatrix3::rotation(above), cMatrix3::scaling(-1, 1, -1));
}

TEST(QuaternionMagnitude, StaysFiniteForEveryFiniteQuaternion) {
    EXPECT_EQ(cQuaternion(0, 3, 0, 4).magnitude(), 5.0f);
    EXPECT_EQ(cQuaternion(FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX).magnitude(), FLT_MAX);
}

TEST(QuaternionNormalize, NonUnitQuaternionsRotateAsTheirNormalisedForm) {
    const cQuaternion unit = cQuaternion(cAxisAngle(1.1f, cVector3(1, -2, 0.5f)));
    const cVector3 v(1.5f, -0.5f, 2.0f);
    for (float scale : {1e-4f, 0.3f, 7.0f, 1e30f, FLT_MAX / 2}) {
        const cQuaternion q(unit.w() * scale, unit.x() * scale, unit.y() * scale, unit.z() * scale);
        expectNearMatrix(cMatrix3::rotation(q), cMatrix3::rotation(unit), TRIG_TOLERANCE);
        expectNearVector(q * v, unit * v, 4 * TRIG_TOLERANCE);
        EXPECT_NEAR(q.axisAngle().angle(), 1.1f, TRIG_TOLERANCE) << scale;
        expectSameRotation(slerp(q, q, 0.5f), unit, TRIG_TOLERANCE);
    }
}

TEST(QuaternionInverse, UndoesTheRotationForAnyMagnitude) {
    for (const cQuaternion& q : {cQuaternion(0.2f, -1, 3, 0.5f), cQuaternion(1e-3f, 0, 0, 2e-3f),
                                 cQuaternion(cAxisAngle(2.0f, cVector3(1, 1, 1)))}) {
        expectSameRotation(q * q.inverse(), cQuaternion(), TRIG_TOLERANCE);
        const cQuaternion inverse = q.inverse();
        EXPECT_NEAR(inverse.magnitude() * q.magnitude(), 1.0f, TRIG_TOLERANCE);  // the inverse's magnitude is 1 / |q|
        expectSameRotation(inverse.normalized(), q.conjugate().normalized(), TRIG_TOLERANCE);
    }
    EXPECT_TRUE(isQuaternion(cQuaternion(1, 2, -3, 4).conjugate(), 1, -2, 3, -4));
}

// -- slerp and nlerp --

TEST(QuaternionSlerp, EndpointsAreTheInputsBitForBit) {
    const auto rotations = randomRotations(300);
    for (size_t i = 0; i + 1 < rotations.size(); ++i) {
        const cQuaternion& a = rotations[i];
        const cQuaternion& b = rotations[i + 1];
        const cQuaternion nearB = a % b < 0 ? cQuaternion(-b.w(), -b.x(), -b.y(), -b.z()) : b;
        for (auto interpolation : {slerp, nlerp}) {
            EXPECT_TRUE(sameBits(interpolation(a, b, 0.0f).w(), a.w()) && interpolation(a, b, 0.0f) == a);
            EXPECT_EQ(interpolation(a, b, 1.0f), nearB);
        }
    }
}

TEST(QuaternionSlerp, TurnsAtConstantSpeedAlongTheShorterArc) {
    const cVector3 axis = cVector3(1, 2, -2).normalized();
    const cQuaternion a = cQuaternion(cAxisAngle(0.4f, axis));
    for (float turn : {0.001f, 1.0f, 3.0f, 3.14f}) {
        const cQuaternion b = cQuaternion(cAxisAngle(0.4f + turn, axis));
        for (float t : {0.1f, 0.25f, 0.5f, 0.9f, -0.5f, 1.5f}) {
            const cQuaternion s = slerp(a, b, t);
            expectSameRotation(s, cQuaternion(cAxisAngle(0.4f + t * turn, axis)), TRIG_TOLERANCE);
            EXPECT_LE(unitError(s), 2 * FLT_EPSILON);
            const cQuaternion n = nlerp(a, b, t);
            EXPECT_LE(unitError(n), 2 * FLT_EPSILON);
        }
        // b written as −b is the same rotation: the same path.
        const cQuaternion negB(-b.w(), -b.x(), -b.y(), -b.z());
        expectSameRotation(slerp(a, negB, 0.3f), slerp(a, b, 0.3f), TRIG_TOLERANCE);
        expectSameRotation(nlerp(a, negB, 0.3f), nlerp(a, b, 0.3f), TRIG_TOLERANCE);
    }
    // The shorter arc between turns of 0.2 and 2π − 0.2 about one axis passes through 0, not through π.
    expectSameRotation(slerp(cQuaternion(cAxisAngle(0.2f, axis)), cQuaternion(cAxisAngle(2 * PI - 0.2f, axis)), 0.5f),
                       cQuaternion(), TRIG_TOLERANCE);
}

TEST(QuaternionSlerp, OppositeQuaternionsGiveTheFirstForEveryT) {
    // b = −a is the same rotation: the shorter arc has no length.
    const cQuaternion a = cQuaternion(cAxisAngle(1.0f, cVector3(0, 1, 1)));
    const cQuaternion b(-a.w(), -a.x(), -a.y(), -a.z());
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 2.0f}) {
        EXPECT_EQ(slerp(a, b, t), a) << t;
        EXPECT_EQ(nlerp(a, b, t), a) << t;
    }
}

TEST(QuaternionSlerp, TurnsOfHalfAWayRoundStayUnit) {
    // Rotations π apart: quaternion dot product 0, the widest a shorter arc gets.
    const cQuaternion a, b(0, 0, 0, 1);
    for (int step = 0; step <= 8; ++step) {
        const float t = 0.125f * float(step);
        expectSameRotation(slerp(a, b, t), cQuaternion(cAxisAngle(t * PI, cVector3(0, 0, 1))), TRIG_TOLERANCE);
        EXPECT_LE(unitError(nlerp(a, b, t)), 2 * FLT_EPSILON);
    }
}

TEST(QuaternionSlerp, VeryCloseInputsFallBackToNlerp) {
    const cQuaternion a = cQuaternion(cAxisAngle(0.5f, cVector3(1, 0, 0)));
    const cQuaternion b = cQuaternion(cAxisAngle(0.5f + 4e-6f, cVector3(1, 0, 0)));
    for (float t : {0.3f, 0.5f, 0.7f}) {
        EXPECT_EQ(slerp(a, b, t), nlerp(a, b, t)) << t;
        EXPECT_NEAR(slerp(a, b, t).axisAngle().angle(), 0.5f + t * 4e-6f, 2e-7f);
    }
    EXPECT_EQ(slerp(a, a, 0.5f), a);
}

TEST(QuaternionSlerp, ZeroInputsCountAsTheIdentity) {
    const cQuaternion zero(0, 0, 0, 0), b = cQuaternion(cAxisAngle(1.0f, cVector3(0, 0, 1)));
    EXPECT_TRUE(isQuaternion(slerp(zero, b, 0.0f), 1, 0, 0, 0));
    expectSameRotation(slerp(zero, b, 0.5f), cQuaternion(cAxisAngle(0.5f, cVector3(0, 0, 1))), TRIG_TOLERANCE);
    EXPECT_TRUE(isQuaternion(slerp(zero, zero, 0.5f), 1, 0, 0, 0));
    EXPECT_TRUE(isQuaternion(nlerp(b, zero, 1.0f), 1, 0, 0, 0));
}

// -- Matrices to quaternions --

TEST(QuaternionFromMatrix, RoundTripsEveryRotationWithinAFewUlps) {
    // Cells of magnitude at most 1: 4e-7 is about seven float steps just below 1.
    constexpr float ROUND_TRIP = 4e-7f;
    for (const cQuaternion& q : randomRotations(2000)) {
        const cMatrix3 m = cMatrix3::rotation(q);
        const cQuaternion back = cQuaternion::fromMatrix(m);
        EXPECT_GE(back.w(), 0.0f);
        EXPECT_LE(unitError(back), 2 * FLT_EPSILON);
        expectNearMatrix(cMatrix3::rotation(back), m, ROUND_TRIP);
    }
}

TEST(QuaternionFromMatrix, TurnsByPiAboutEachAxisAndDiagonal) {
    // The trace is −1 here: a method by the trace alone divides by about 0.
    const cVector3 axes[] = {cVector3(1, 0, 0), cVector3(0, 1, 0), cVector3(0, 0, 1), cVector3(1, 1, 1),
                             cVector3(1, -1, 0)};
    for (const cVector3& axis : axes) {
        const cQuaternion q = cQuaternion::fromMatrix(cMatrix3::rotation(cAxisAngle(PI, axis)));
        expectSameRotation(q, cQuaternion(cAxisAngle(PI, axis)), TRIG_TOLERANCE);
    }
}

TEST(QuaternionFromMatrix, ScaledAndMirroredMatricesGiveTheirRotation) {
    const cQuaternion q = cQuaternion(cAxisAngle(0.8f, cVector3(1, 2, 2)));
    const cMatrix3 r = cMatrix3::rotation(q);
    expectSameRotation(
        cQuaternion::fromMatrix(cMatrix3::translation(cVector3(5, 6, 7)) * r * cMatrix3::scaling(2, 0.5f, 30)), q,
        TRIG_TOLERANCE);
    // A mirror along y: the mirrored axis goes, as decompose() gives it, and the rotation stays.
    expectSameRotation(cQuaternion::fromMatrix(r * cMatrix3::scaling(1, -1, 1)), q, TRIG_TOLERANCE);
    EXPECT_TRUE(isQuaternion(cQuaternion::fromMatrix(cMatrix3::scaling(1, -1, 1)), 1, 0, 0, 0));
    // No rotation in a zero or singular 3 × 3: the identity.
    EXPECT_TRUE(isQuaternion(cQuaternion::fromMatrix(cMatrix3::scaling(0)), 1, 0, 0, 0));
    EXPECT_TRUE(isQuaternion(
        cQuaternion::fromMatrix(cMatrix3(cVector3(1, 0, 0), cVector3(1, 0, 0), cVector3(0, 0, 1), cVector3(0, 0, 0))),
        1, 0, 0, 0));
}

// -- Euler angles --

struct EulerCase {
    cEulerOrder order;
    const char* name;
};
const EulerCase EULER_ORDERS[] = {{cEulerOrder::xyz, "xyz"}, {cEulerOrder::xzy, "xzy"}, {cEulerOrder::yxz, "yxz"},
                                  {cEulerOrder::yzx, "yzx"}, {cEulerOrder::zxy, "zxy"}, {cEulerOrder::zyx, "zyx"}};

// The turn about one axis by angle, by the axis's index (0 is x).
cMatrix3 axisRotation(int axis, float angle) {
    return axis == 0 ? cMatrix3::rotationX(angle) : axis == 1 ? cMatrix3::rotationY(angle) : cMatrix3::rotationZ(angle);
}

// The order's axes, first to last: the letters of its name.
int axisOfLetter(char c) { return c - 'x'; }

TEST(QuaternionEuler, EachOrderTurnsAboutTheFixedAxesInTurn) {
    const cVector3 angles(0.3f, -1.1f, 2.4f);
    for (const EulerCase& c : EULER_ORDERS) {
        const int first = axisOfLetter(c.name[0]), middle = axisOfLetter(c.name[1]), last = axisOfLetter(c.name[2]);
        // The first turn is applied first: it stands rightmost in the product.
        const cMatrix3 expected = axisRotation(last, angles[last]) * axisRotation(middle, angles[middle]) *
                                  axisRotation(first, angles[first]);
        expectNearMatrix(cMatrix3::rotation(cQuaternion::fromEuler(angles, c.order)), expected, TRIG_TOLERANCE);
    }
}

TEST(QuaternionEuler, AnglesComeBackInTheirRanges) {
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> outer(-3.1f, 3.1f), middle(-1.55f, 1.55f);
    for (const EulerCase& c : EULER_ORDERS) {
        const int m = axisOfLetter(c.name[1]);
        for (int i = 0; i < 300; ++i) {
            float a[3] = {outer(engine), outer(engine), outer(engine)};
            a[m] = middle(engine);
            const cVector3 angles(a[0], a[1], a[2]);
            const cVector3 back = cQuaternion::fromEuler(angles, c.order).euler(c.order);
            // Away from the lock the middle angle's cosine is at least 0.02, so the angles come back to 1e-4.
            expectNearVector(back, angles, 1e-4f);
        }
    }
}

TEST(QuaternionEuler, RoundTripGivesTheSameRotationEverywhere) {
    // The stated tolerance: 5e-7 per cell, at the lock too.
    constexpr float EULER_ROUND_TRIP = 5e-7f;
    auto rotations = randomRotations(1000);
    for (const EulerCase& c : EULER_ORDERS) {
        const int first = axisOfLetter(c.name[0]), middle = axisOfLetter(c.name[1]);
        // Rotations at and beside the lock: the middle angle at ±π/2 as floats give it, and a step off it.
        for (float m : {PI / 2, -PI / 2, std::nextafter(PI / 2, 0.0f), PI / 2 - 3e-7f, PI / 2 + 1e-6f}) {
            float a[3] = {0.7f, 0.7f, 0.7f};
            a[first] = -2.0f;
            a[middle] = m;
            rotations.push_back(cQuaternion::fromEuler(cVector3(a[0], a[1], a[2]), c.order));
        }
        for (const cQuaternion& q : rotations) {
            const cVector3 angles = q.euler(c.order);
            expectNearMatrix(cMatrix3::rotation(cQuaternion::fromEuler(angles, c.order)), cMatrix3::rotation(q),
                             EULER_ROUND_TRIP);
        }
    }
}

TEST(QuaternionEuler, AtGimbalLockTheLastAngleIsZero) {
    for (const EulerCase& c : EULER_ORDERS) {
        const int first = axisOfLetter(c.name[0]), middle = axisOfLetter(c.name[1]), last = axisOfLetter(c.name[2]);
        for (float m : {PI / 2, -PI / 2}) {
            float a[3];
            a[first] = 0.5f, a[middle] = m, a[last] = 0.25f;
            const cVector3 back = cQuaternion::fromEuler(cVector3(a[0], a[1], a[2]), c.order).euler(c.order);
            EXPECT_EQ(back[last], 0.0f) << c.name << " " << m;
            EXPECT_NEAR(back[middle], m, TRIG_TOLERANCE) << c.name;
            // The first and last axes line up, so only a − ε·sign(m)·c is left (ε = 1 for the cyclic orders xyz,
            // yzx, zxy, −1 for the others), and it goes to the first angle.
            const float cyclic = (middle == (first + 1) % 3) ? 1.0f : -1.0f;
            EXPECT_NEAR(back[first], 0.5f - cyclic * (m > 0 ? 1.0f : -1.0f) * 0.25f, TRIG_TOLERANCE)
                << c.name << " " << m << " " << text(back);
        }
    }
    EXPECT_TRUE(isVector(cQuaternion().euler(cEulerOrder::zyx), 0, 0, 0));
    EXPECT_TRUE(isVector(cQuaternion(0, 0, 0, 0).euler(cEulerOrder::xyz), 0, 0, 0));
}

// -- Decomposition --

TEST(MatrixDecompose, ComposesBackWithinAFewUlps) {
    // The cells are at most about 60 here; 2e-5 is a few float steps at that size (3.8e-6 each).
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> scale(0.05f, 20.0f), offset(-100.0f, 100.0f), sign(-1.0f, 1.0f);
    const auto rotations = randomRotations(500);
    for (size_t i = 0; i < rotations.size(); ++i) {
        const cVector3 s(scale(engine) * (i % 4 == 1 ? -1.0f : 1.0f), scale(engine), scale(engine));
        const cVector3 t(offset(engine), offset(engine), offset(engine));
        const cMatrix3 m =
            cMatrix3::translation(t) * cMatrix3::rotation(rotations[i]) * cMatrix3::scaling(s.x(), s.y(), s.z());
        cVector3 translation, scaleBack;
        cQuaternion rotation;
        ASSERT_TRUE(m.decompose(translation, rotation, scaleBack)) << text(m);
        EXPECT_TRUE(translation == t);
        const int negative = (scaleBack.x() < 0) + (scaleBack.y() < 0) + (scaleBack.z() < 0);
        EXPECT_EQ(negative, i % 4 == 1 ? 1 : 0) << text(scaleBack);
        const cMatrix3 back = cMatrix3::translation(translation) * cMatrix3::rotation(rotation) *
                              cMatrix3::scaling(scaleBack.x(), scaleBack.y(), scaleBack.z());
        float largest = 1.0f;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) largest = std::fmax(largest, std::fabs(m.m[r][c]));
        expectNearMatrix(back, m, 8 * FLT_EPSILON * largest);
        // Without the mirror, the parts are those the matrix was built from.
        if (negative == 0) {
            expectSameRotation(rotation, rotations[i], 4 * TRIG_TOLERANCE);
            expectNearVector(scaleBack, s, 8 * FLT_EPSILON * largest);
        }
    }
}

TEST(MatrixDecompose, PlainMirrorsComeBackAsThemselves) {
    for (const cVector3& s : {cVector3(-1, 1, 1), cVector3(1, -2, 1), cVector3(1, 1, -3)}) {
        cVector3 translation, scale;
        cQuaternion rotation;
        ASSERT_TRUE(cMatrix3::scaling(s.x(), s.y(), s.z()).decompose(translation, rotation, scale));
        EXPECT_TRUE(isQuaternion(rotation, 1, 0, 0, 0)) << text(s);
        EXPECT_TRUE(scale == s) << text(scale);
    }
    // Tiny scales are real ones: no zero rule here.
    cVector3 translation, scale;
    cQuaternion rotation;
    ASSERT_TRUE(cMatrix3::scaling(1e-7f).decompose(translation, rotation, scale));
    EXPECT_TRUE(isVector(scale, 1e-7f, 1e-7f, 1e-7f));
}

TEST(MatrixDecompose, RefusesWhatIsNoRotationTimesScalesAndLeavesTheOutputs) {
    cMatrix3 projective;
    projective.m[3][2] = -1.0f;
    cMatrix3 sheared;
    sheared.m[0][1] = 1e-5f;  // a shear above the 2^-20 cosine
    cMatrix3 slightlySheared;
    slightlySheared.m[0][1] = 5e-7f;  // below it: accepted
    const cMatrix3 refused[] = {projective, sheared, cMatrix3::scaling(1, 0, 1),
                                cMatrix3::scaling(std::numeric_limits<float>::infinity())};
    for (const cMatrix3& m : refused) {
        cVector3 translation(1, 2, 3), scale(4, 5, 6);
        cQuaternion rotation(7, 8, 9, 10);
        EXPECT_FALSE(m.decompose(translation, rotation, scale)) << text(m);
        EXPECT_TRUE(isVector(translation, 1, 2, 3) && isVector(scale, 4, 5, 6) && isQuaternion(rotation, 7, 8, 9, 10));
    }
    cVector3 translation, scale;
    cQuaternion rotation;
    EXPECT_TRUE(slightlySheared.decompose(translation, rotation, scale));
}

// -- Text form --

TEST(QuaternionText, WritesAndReadsWXYZ) {
    const cQuaternion q(0.5f, -0.25f, 1e-7f, 3.0f);
    EXPECT_EQ(written(q), "0.5 -0.25 1e-07 3");
    cQuaternion back;
    std::istringstream in(text(q));
    in >> back;
    EXPECT_TRUE(in && back == q);
    cQuaternion partial(9, 8, 7, 6);
    std::istringstream bad("1 2 x 4");
    bad >> partial;
    EXPECT_TRUE(bad.fail());
    EXPECT_TRUE(isQuaternion(partial, 1, 2, 0, 6));  // the failed field stores 0, the later one keeps its value
}

}  // namespace
