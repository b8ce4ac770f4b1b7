// Quaternions: the product and rotating vectors against the matrices, normalisation and its fall-backs, the inverse,
// slerp and nlerp (endpoints, shorter arc, opposite and zero inputs), the axis-angle conversions, matrices to and from
// quaternions, Euler angles in the six orders, decomposition, and the text form.
#include "geometry/quaternion.h"
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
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
        const float n = q % q;  // the inverse's magnitude is 1 / |q|
        EXPECT_NEAR(inverse.magnitude() * std::sqrt(n), 1.0f, TRIG_TOLERANCE);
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
    for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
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
