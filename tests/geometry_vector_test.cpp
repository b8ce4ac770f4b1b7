// Tests of cVector2, cVector3 and cAxisAngle. Values that the arithmetic makes exact are
// compared with ==; the cases were chosen so that a wrong rounding point (a product rounded
// to float too early, a division by the double length, the float 2π) changes the last bit.
#include <cmath>
#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

#include "geometry/vectortransformation.h"
#include "random/randomsource.h"
#include "tests/support.h"

namespace {

// Ordered comparisons with NaN are false, so these cases pin how the zero test treats it: the
// tables below expect a NaN length, component or divisor to count as zero. A test rewritten the
// other way round would let NaN through and fail them.
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INFINITE = std::numeric_limits<float>::infinity();
// The float nearest 0.00001 lies just below the double 0.00001 and counts as zero; the next
// float up is the smallest positive float that does not.
const float FLOAT_NEAREST_THRESHOLD = 0.00001f;
// Both arguments must be float to pick the float overload, whose step here is 2^−40, about
// 9.1e-13. A double argument would give a double step, and storing that in a float would round it
// back to the threshold itself.
const float FLOAT_ABOVE_THRESHOLD = std::nextafter(0.00001f, 1.0f);

const float PI = 3.1415927f;       // acos(-1) rounded to float
const float HALF_PI = 1.5707964f;  // acos(0) rounded to float

// One row of a table: the vector before an operation and the exact components expected after it.
// Tests that need a length or an angle as well declare their own row type.
struct Case2 {
    cVector2 in;
    cVector2 out;
};
struct Case3 {
    cVector3 in;
    cVector3 out;
};

}  // namespace

// -- Construction and constants --

TEST(Vector2, ConstructorsDropTheThirdCoordinateAndUnitZEqualsZero) {
    EXPECT_TRUE(isVector(cVector2(), 0, 0));
    EXPECT_TRUE(isVector(cVector2(1, 2), 1, 2));
    EXPECT_TRUE(isVector(cVector2(1, 2, 3), 1, 2));
    EXPECT_TRUE(isVector(cVector2(cVector3(1, 2, 3)), 1, 2));
    EXPECT_TRUE(isVector(cVector2::ZERO, 0, 0));
    EXPECT_TRUE(isVector(cVector2::UNIT_X, 1, 0));
    EXPECT_TRUE(isVector(cVector2::UNIT_Y, 0, 1));
    // Two dimensions have no z axis, so this constant is the zero vector. Used as a direction it
    // gives none: normalising (0, 0) yields UNIT_X, as the fall-back cases below show.
    EXPECT_TRUE(isVector(cVector2::UNIT_Z, 0, 0));
    // This limit is a hundred times the 0.00001 at which normalising, roundOff and /= treat a
    // number as zero. The two are separate and must not be swapped.
    EXPECT_EQ(cVector2::PRACTICALLY_ZERO, 0.001f);
}

TEST(Vector3, ConstructorsAndConstants) {
    EXPECT_TRUE(isVector(cVector3(), 0, 0, 0));
    EXPECT_TRUE(isVector(cVector3(1, 2, 3), 1, 2, 3));
    EXPECT_TRUE(isVector(cVector3::ZERO, 0, 0, 0));
    EXPECT_TRUE(isVector(cVector3::UNIT_X, 1, 0, 0));
    EXPECT_TRUE(isVector(cVector3::UNIT_Y, 0, 1, 0));
    EXPECT_TRUE(isVector(cVector3::UNIT_Z, 0, 0, 1));
    EXPECT_EQ(cVector3::PRACTICALLY_ZERO, 0.001f);
}

// -- Lengths, dot and cross products --

TEST(Vector, MagnitudeAndProductsAreFormedInDoubleAndRoundedOnce) {
    // Whole-number triples keep the roots exact: 9 + 16 = 25 here and 4 + 9 + 36 = 49 below, so ==
    // is a fair comparison.
    EXPECT_EQ(cVector2(3, 4).magnitude(), 5.0f);
    EXPECT_EQ(cVector3(2, 3, 6).magnitude(), 7.0f);
    // The squares overflow float but not double.
    EXPECT_EQ(cVector2(std::ldexp(3.0f, 70), std::ldexp(4.0f, 70)).magnitude(), std::ldexp(5.0f, 70));
    // The squares sum to 49 · 2^200, far past the float limit just under 2^128 but well inside
    // double. The root is exactly 7 · 2^100, which fits in a float again.
    EXPECT_EQ(cVector3(std::ldexp(2.0f, 100), std::ldexp(3.0f, 100), std::ldexp(6.0f, 100)).magnitude(),
              std::ldexp(7.0f, 100));

    // (1 + e)(1 − e) − 1 = −e² is lost when each product is rounded to float first.
    const float e = std::ldexp(1.0f, -23);
    // The product (1 + e)(1 − e) is 1 − 2^−46. Double holds that exactly, while float rounds it to
    // 1, so early rounding would turn the results below into 0.
    const float minusESquared = -std::ldexp(1.0f, -46);
    EXPECT_EQ(cVector2(1 + e, -1) % cVector2(1 - e, 1), minusESquared);
    EXPECT_EQ(cVector3(1 + e, -1, 0) % cVector3(1 - e, 1, 0), minusESquared);
    // The operator % is the dot product: 4 − 10 + 18 = 12.
    EXPECT_EQ(cVector3(1, 2, 3) % cVector3(4, -5, 6), 12.0f);
    // Only the x component of this cross product is non-zero: y1·z2 − z1·y2 = (1 + e)(1 − e) − 1,
    // the same cancelling sum as in the dot products.
    EXPECT_TRUE(isVector(cVector3(0, 1 + e, 1) * cVector3(0, 1, 1 - e), minusESquared, 0, 0));
}

// Swapping the operands flips the sign, so the order matters to callers. For (1, 2, 3) and (4, 5,
// 6) the components are 2·6 − 3·5 = −3, 3·4 − 1·6 = 6 and 1·5 − 2·4 = −3. Parallel or zero
// operands give the zero vector.
TEST(Vector3, CrossProductIsRightHanded) {
    EXPECT_TRUE(isVector(cVector3::UNIT_X * cVector3::UNIT_Y, 0, 0, 1));
    EXPECT_TRUE(isVector(cVector3::UNIT_Y * cVector3::UNIT_Z, 1, 0, 0));
    EXPECT_TRUE(isVector(cVector3::UNIT_Z * cVector3::UNIT_X, 0, 1, 0));
    EXPECT_TRUE(isVector(cVector3::UNIT_Y * cVector3::UNIT_X, 0, 0, -1));
    EXPECT_TRUE(isVector(cVector3(1, 2, 3) * cVector3(4, 5, 6), -3, 6, -3));
    EXPECT_TRUE(isVector(cVector3(1, 2, 3) * cVector3(1, 2, 3), 0, 0, 0));
    EXPECT_TRUE(isVector(cVector3(1, 2, 3) * cVector3::ZERO, 0, 0, 0));
}

// In two dimensions * is no true cross product: it yields a cVector3 whose z is 1 or 0. The true z
// of (0, 1) and (1, 0) would be −1, and that of the parallel (1, 0) and (2, 0) would be 0, yet
// both rows expect 1. Neither orientation nor parallelism can be read from it.
TEST(Vector2, ProductIsUnitZUnlessAnOperandIsZero) {
    const struct {
        cVector2 a, b;
        float z;
    } cases[] = {
        {{1, 0}, {0, 1}, 1}, {{0, 1}, {1, 0}, 1}, {{1, 0}, {2, 0}, 1},     {{-3, 5}, {0.5f, -7}, 1},
        {{0, 0}, {1, 0}, 0}, {{1, 0}, {0, 0}, 0}, {{-0.0f, 0}, {1, 1}, 0},
    };
    for (const auto& c : cases) {
        const cVector3 product = c.a * c.b;
        EXPECT_TRUE(isVector(product, 0, 0, c.z)) << c.a << " * " << c.b;
    }
}

// The operands are small whole numbers and the divisor is a power of two, so no result is rounded.
// The scalar may stand on either side of *.
TEST(Vector, ScalingSumsAndDifferences) {
    EXPECT_TRUE(isVector(cVector2(1, -2) * 3.0f, 3, -6));
    EXPECT_TRUE(isVector(3.0f * cVector2(1, -2), 3, -6));
    EXPECT_TRUE(isVector(cVector2(1, -2) / 4.0f, 0.25f, -0.5f));
    EXPECT_TRUE(isVector(cVector2(1, 2) + cVector2(3, 5), 4, 7));
    EXPECT_TRUE(isVector(cVector2(1, 2) - cVector2(3, 5), -2, -3));
    EXPECT_TRUE(isVector(cVector3(1, -2, 3) * 2.0f, 2, -4, 6));
    EXPECT_TRUE(isVector(2.0f * cVector3(1, -2, 3), 2, -4, 6));
    EXPECT_TRUE(isVector(cVector3(1, -2, 3) / 4.0f, 0.25f, -0.5f, 0.75f));
    EXPECT_TRUE(isVector(cVector3(1, 2, 3) + cVector3(3, 5, 7), 4, 7, 10));
    EXPECT_TRUE(isVector(cVector3(1, 2, 3) - cVector3(3, 5, 7), -2, -3, -4));
}

// Unlike /=, the plain / divides by whatever it gets. A zero divisor gives infinities that take
// the sign of each component, so callers must check the divisor themselves.
TEST(Vector, DivisionOperatorHasNoGuard) {
    const cVector2 v2 = cVector2(1, -2) / 0.0f;
    EXPECT_TRUE(isVector(v2, INFINITE, -INFINITE));
    const cVector3 v3 = cVector3(1, -2, 3) / 0.0f;
    EXPECT_TRUE(isVector(v3, INFINITE, -INFINITE, INFINITE));
    // This divisor counts as zero for /=, which would leave the vector alone; here it must still
    // divide. The expected values use the same float division, so they match to the last bit.
    EXPECT_TRUE(isVector(cVector3(1, 2, 3) / 0.00001f, 1 / 0.00001f, 2 / 0.00001f, 3 / 0.00001f));
}

// -- Normalisation and the zero threshold --

TEST(Vector2, NormalizeFallsBackToUnitXBelowTheThreshold) {
    // The length column is what normalizeAndGetMagnitude returns. When the fall-back applies it is
    // 0, not the tiny true length, so a caller can tell a made-up direction from a real one.
    const struct {
        cVector2 in, out;
        float length;
    } cases[] = {
        {{3, 4}, {0.6f, 0.8f}, 5},
        {{0, 0}, {1, 0}, 0},
        {{0, FLOAT_NEAREST_THRESHOLD}, {1, 0}, 0},
        {{0, FLOAT_ABOVE_THRESHOLD}, {0, 1}, FLOAT_ABOVE_THRESHOLD},
        {{0, 0.0000101f}, {0, 1}, 0.0000101f},
        {{-FLOAT_ABOVE_THRESHOLD, 0}, {-1, 0}, FLOAT_ABOVE_THRESHOLD},
        {{NOT_A_NUMBER, 0}, {1, 0}, 0},
        // Divided by the float-rounded length sqrt(10); the double length gives 0.948683321.
        {{1, 3}, {0.316227764f, 0.948683262f}, 3.1622777f},
    };
    for (const auto& c : cases) {
        cVector2 v = c.in;
        EXPECT_EQ(v.normalizeAndGetMagnitude(), c.length) << c.in;
        EXPECT_TRUE(isVector(v, c.out.x(), c.out.y())) << c.in;
        // The call above has already normalised v, so it is reset; otherwise normalize() would be
        // tried on a unit vector only.
        v = c.in;
        EXPECT_TRUE(isVector(v.normalize(), c.out.x(), c.out.y())) << c.in;
        EXPECT_TRUE(isVector(v, c.out.x(), c.out.y())) << c.in;
        EXPECT_TRUE(isVector(c.in.normalized(), c.out.x(), c.out.y())) << c.in;
    }
}

// One NaN component spoils the length, so the whole vector is replaced: (0, NaN, 1) becomes (1, 0,
// 0) and its usable z is lost. roundOff, by contrast, judges components one at a time.
TEST(Vector3, NormalizeFallsBackToUnitXBelowTheThreshold) {
    const struct {
        cVector3 in, out;
        float length;
    } cases[] = {
        {{2, 3, 6}, {2.0f / 7, 3.0f / 7, 6.0f / 7}, 7},
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{0, 0, FLOAT_NEAREST_THRESHOLD}, {1, 0, 0}, 0},
        {{0, 0, FLOAT_ABOVE_THRESHOLD}, {0, 0, 1}, FLOAT_ABOVE_THRESHOLD},
        {{0, 0, 0.0000101f}, {0, 0, 1}, 0.0000101f},
        {{0, NOT_A_NUMBER, 1}, {1, 0, 0}, 0},
        // Divided by the float-rounded length sqrt(17); the double length gives other last bits.
        {{1, 0, 4}, {0.242535636f, 0, 0.970142543f}, 4.1231055f},
    };
    for (const auto& c : cases) {
        cVector3 v = c.in;
        EXPECT_EQ(v.normalizeAndGetMagnitude(), c.length) << c.in;
        EXPECT_TRUE(isVector(v, c.out.x(), c.out.y(), c.out.z())) << c.in;
        v = c.in;
        EXPECT_TRUE(isVector(v.normalize(), c.out.x(), c.out.y(), c.out.z())) << c.in;
        // The returned value and the object are checked apart, because normalize() hands back a
        // copy and either could be wrong alone.
        EXPECT_TRUE(isVector(v, c.out.x(), c.out.y(), c.out.z())) << c.in;
        EXPECT_TRUE(isVector(c.in.normalized(), c.out.x(), c.out.y(), c.out.z())) << c.in;
    }
}

TEST(Vector, NormalizedLeavesTheReceiverUnchanged) {
    const cVector2 v2(3, 4);
    EXPECT_TRUE(isVector(v2.normalized(), 0.6f, 0.8f));
    EXPECT_TRUE(isVector(v2, 3, 4));
    const cVector3 v3(0, 0, 5);
    EXPECT_TRUE(isVector(v3.normalized(), 0, 0, 1));
    EXPECT_TRUE(isVector(v3, 0, 0, 5));
}

// The vector is normalised first and then scaled, so a zero vector still reaches the wanted length
// along x: (0, 0) becomes (1, 0), then (2, 0). A negative length reverses the direction: (3, 4)
// with −2 goes through (0.6, 0.8) to (−1.2, −1.6).
TEST(Vector, SetMagnitudeTakesTheFallBackFirst) {
    const struct {
        cVector2 in;
        float length;
        cVector2 out;
    } cases2[] = {
        {{0, 0}, 2, {2, 0}},
        {{0, FLOAT_NEAREST_THRESHOLD}, 3, {3, 0}},
        {{3, 4}, 2, {1.2f, 1.6f}},
        {{3, 4}, -2, {-1.2f, -1.6f}},
    };
    for (const auto& c : cases2) {
        cVector2 v = c.in;
        v.setMagnitude(c.length);
        EXPECT_TRUE(isVector(v, c.out.x(), c.out.y())) << c.in << " to " << c.length;
    }
    const struct {
        cVector3 in;
        float length;
        cVector3 out;
    } cases3[] = {
        {{0, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, FLOAT_NEAREST_THRESHOLD}, 3, {3, 0, 0}},
        {{0, 0, 5}, 3, {0, 0, 3}},
        {{2, 3, 6}, -7, {-2, -3, -6}},
    };
    for (const auto& c : cases3) {
        cVector3 v = c.in;
        v.setMagnitude(c.length);
        EXPECT_TRUE(isVector(v, c.out.x(), c.out.y(), c.out.z())) << c.in << " to " << c.length;
    }
}

// Each component is tested by its size alone, whatever its neighbours hold: in (−0.000009,
// 0.00002) the first becomes 0 and the second stays. Nothing is rescaled, so the length may change
// slightly.
TEST(Vector, RoundOffZeroesComponentsThatCountAsZero) {
    const Case2 cases2[] = {
        {{0.000001f, -0.5f}, {0, -0.5f}},
        {{-0.000009f, 0.00002f}, {0, 0.00002f}},
        {{FLOAT_NEAREST_THRESHOLD, -FLOAT_ABOVE_THRESHOLD}, {0, -FLOAT_ABOVE_THRESHOLD}},
        {{NOT_A_NUMBER, 1}, {0, 1}},
    };
    for (const auto& c : cases2) {
        cVector2 v = c.in;
        EXPECT_TRUE(isVector(v.roundOff(), c.out.x(), c.out.y())) << c.in;
        EXPECT_TRUE(isVector(v, c.out.x(), c.out.y())) << c.in;
    }
    const Case3 cases3[] = {
        {{0.000001f, -0.5f, -0.000009f}, {0, -0.5f, 0}},
        {{-FLOAT_NEAREST_THRESHOLD, FLOAT_ABOVE_THRESHOLD, NOT_A_NUMBER}, {0, FLOAT_ABOVE_THRESHOLD, 0}},
    };
    for (const auto& c : cases3) {
        cVector3 v = c.in;
        EXPECT_TRUE(isVector(v.roundOff(), c.out.x(), c.out.y(), c.out.z())) << c.in;
        EXPECT_TRUE(isVector(v, c.out.x(), c.out.y(), c.out.z())) << c.in;
    }
}

// The skipped division is silent: the result is the old vector, with nothing to tell the caller
// that no scaling took place.
TEST(Vector, DivideAssignLeavesTheVectorUnchangedForADivisorThatCountsAsZero) {
    const float unchanged[] = {0.000001f, FLOAT_NEAREST_THRESHOLD, -FLOAT_NEAREST_THRESHOLD, 0.0f, -0.0f, NOT_A_NUMBER};
    for (float s : unchanged) {
        cVector2 v2(3, -4);
        EXPECT_TRUE(isVector(v2 /= s, 3, -4)) << s;
        EXPECT_TRUE(isVector(v2, 3, -4)) << s;
        cVector3 v3(3, -4, 5);
        EXPECT_TRUE(isVector(v3 /= s, 3, -4, 5)) << s;
        EXPECT_TRUE(isVector(v3, 3, -4, 5)) << s;
    }
    // The first two are the smallest divisors, of either sign, that still divide, one float step
    // beyond the last ones left out above.
    const float divides[] = {FLOAT_ABOVE_THRESHOLD, -FLOAT_ABOVE_THRESHOLD, 2.0f, -0.5f};
    for (float s : divides) {
        cVector2 v2(3, -4);
        EXPECT_TRUE(isVector(v2 /= s, 3 / s, -4 / s)) << s;
        cVector3 v3(3, -4, 5);
        EXPECT_TRUE(isVector(v3 /= s, 3 / s, -4 / s, 5 / s)) << s;
        EXPECT_TRUE(isVector(v3, 3 / s, -4 / s, 5 / s)) << s;
    }
}

// -- Assignment and compound operators return copies --

TEST(Vector, AssignmentAndCompoundOperatorsReturnCopies) {
    // declval builds the expression without running it, and is_same compares the exact type, so an
    // operator changed to return a reference stops the build here.
    static_assert(std::is_same<decltype(std::declval<cVector2&>() = cVector2()), cVector2>::value, "by value");
    static_assert(std::is_same<decltype(std::declval<cVector3&>() -= cVector3()), cVector3>::value, "by value");

    cVector2 a(1, 2);
    (a = cVector2(5, 6)) -= cVector2(1, 1);
    // The −= worked on the returned copy, so a keeps the assigned value. With a returned reference
    // it would be (4, 5).
    EXPECT_TRUE(isVector(a, 5, 6));
    (a -= cVector2(1, 1)) -= cVector2(10, 10);
    // Only the first subtraction reaches a: (5, 6) − (1, 1) = (4, 5). Chained compound operators
    // therefore lose all but the first step.
    EXPECT_TRUE(isVector(a, 4, 5));
    (a /= 2.0f) /= 2.0f;
    // One halving counts, (4, 5) to (2, 2.5); a reference would have given (1, 1.25).
    EXPECT_TRUE(isVector(a, 2, 2.5f));
    a = cVector2(0, 4);
    a.normalize() -= cVector2(1, 1);
    a.roundOff() -= cVector2(1, 1);
    // Normalising (0, 4) changed a itself, while both subtractions fell on temporary copies.
    EXPECT_TRUE(isVector(a, 0, 1));

    cVector3 b(1, 2, 3);
    (b = cVector3(5, 6, 7)) -= cVector3(1, 1, 1);
    EXPECT_TRUE(isVector(b, 5, 6, 7));
    (b -= cVector3(1, 1, 1)) -= cVector3(10, 10, 10);
    EXPECT_TRUE(isVector(b, 4, 5, 6));
    (b /= 2.0f) /= 2.0f;
    EXPECT_TRUE(isVector(b, 2, 2.5f, 3));
    b = cVector3(0, 0, 5);
    b.normalize() -= cVector3(1, 1, 1);
    b.roundOff() -= cVector3(1, 1, 1);
    EXPECT_TRUE(isVector(b, 0, 0, 1));
}

// -- Angles --

TEST(Vector, AngleMapsDirectionsJustBelowTheXAxisToZero) {
    // Angles run from 0 up to, but not including, a full turn, so directions below the x axis come
    // out above π: (0, −1) gives 3π/2. For y = −1e-8, adding 2π and rounding to float would give a
    // full turn, since floats there lie about 4.8e-7 apart; the expected result is 0.
    const struct {
        float x, y, angle;
    } cases[] = {
        {1, 0, 0},
        {0, 1, HALF_PI},
        {-1, 0, PI},
        {0, -1, 4.712389f},
        {0, 0, 0},
        {1, -0.00000001f, 0},
        // The decimal 6.28318530717958 is added in double; the float 2π would give 3.92699099.
        {-1, -1, 3.92699075f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cVector2(c.x, c.y).angle(), c.angle) << c.x << ", " << c.y;
        // The z of 7 must have no effect: the three-dimensional angle is that of the projection
        // onto the xy plane.
        EXPECT_EQ(cVector3(c.x, c.y, 7).angle(), c.angle) << c.x << ", " << c.y;
    }
    // A vector along z projects to the origin, which has the angle 0 by convention.
    EXPECT_EQ(cVector3(0, 0, 1).angle(), 0.0f);
}

// Rounded lengths can push the cosine just past ±1, where acos gives NaN, hence the clamp. A zero
// operand would make the quotient 0/0, so it needs an answer of its own, which is 0.
TEST(Vector2, AngleBetweenClampsTheCosineAndIsZeroForAZeroOperand) {
    const struct {
        cVector2 a, b;
        float angle;
    } cases[] = {
        {{0, 0}, {1, 0}, 0},
        {{-0.0f, -0.0f}, {0, -2}, 0},
        {{0, 0}, {0, 0}, 0},
        {{1, 0}, {-3, 0}, PI},
        {{1, 0}, {0, 2}, HALF_PI},
        {{1, 1}, {3, 3}, 0},     // computed cosine 1.0000001
        {{1, 1}, {-2, -2}, PI},  // computed cosine just below −1
        // The float lengths are multiplied in double; their float product gives 0.628796279.
        {{-6, -1}, {-2, 1}, 0.628796399f},
    };
    // Bit for bit: the angle of a zero operand is +0, which prints as 0, never −0.
    for (const auto& c : cases) {
        EXPECT_TRUE(sameBits(angleBetween(c.a, c.b), c.angle))
            << c.a << " and " << c.b << ": " << angleBetween(c.a, c.b);
        // The operands are swapped to check that the angle is unsigned and does not depend on
        // their order.
        EXPECT_TRUE(sameBits(angleBetween(c.b, c.a), c.angle))
            << c.b << " and " << c.a << ": " << angleBetween(c.b, c.a);
    }
}

// Near ±1 acos is very steep, so tiny rounding in the cosine shows plainly in the angle. The
// cosine −0.99999994 is only 2^−24 away from −1, yet its angle is about 0.000345 below π. Opposite
// vectors therefore need not give exactly π.
TEST(Vector3, AngleBetweenClampsTheCosineAndIsZeroForAZeroOperand) {
    const struct {
        cVector3 a, b;
        float angle;
    } cases[] = {
        {{0, 0, 0}, {1, 2, 3}, 0},
        {{-0.0f, 0, -0.0f}, {-1, -2, -3}, 0},
        {{0, 0, 0}, {0, 0, 0}, 0},
        {cVector3::UNIT_X, cVector3::UNIT_Y, HALF_PI},
        {{1, 0, 0}, {-3, 0, 0}, PI},
        {{3, 3, 3}, {6, 6, 6}, 0},
        {{1, 1, 4}, {-2, -2, -8}, PI},
        // The lengths are rounded to float before the division: cosine −0.99999994, not −1.
        {{1, 2, 3}, {-2, -4, -6}, 3.1412473f},
        // The float lengths are multiplied in double; their float product gives 2.40171194.
        {{-1, 2, -1}, {2, -2, 6}, 2.4017117f},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameBits(angleBetween(c.a, c.b), c.angle))
            << c.a << " and " << c.b << ": " << angleBetween(c.a, c.b);
        EXPECT_TRUE(sameBits(angleBetween(c.b, c.a), c.angle))
            << c.b << " and " << c.a << ": " << angleBetween(c.b, c.a);
    }
}

// -- Perpendiculars and distances --

TEST(Vector, PerpendicularFallsBackForAZeroProjection) {
    // The result is the vector turned a quarter turn anticlockwise, (x, y) to (−y, x), with its
    // length kept. A zero vector gives unit Y here, but the fall-back in three dimensions is unit
    // X.
    const Case2 cases2[] = {{{2, 3}, {-3, 2}}, {{1, 0}, {0, 1}}, {{0, 0}, {0, 1}}, {{-0.0f, 0}, {0, 1}}};
    for (const auto& c : cases2) EXPECT_TRUE(isVector(c.in.perpendicular(), c.out.x(), c.out.y())) << c.in;
    // Only x and y are used: (1, 2, 3) gives (−2, 1, 0), whose dot product with the input is −2 +
    // 2 = 0. On the z axis that formula would give the zero vector, so unit X stands in.
    const Case3 cases3[] = {{{1, 2, 3}, {-2, 1, 0}}, {{0, 0, 5}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}};
    for (const auto& c : cases3) {
        EXPECT_TRUE(isVector(c.in.perpendicular(), c.out.x(), c.out.y(), c.out.z())) << c.in;
    }
}

TEST(Vector, DistanceRoundsEachDifferenceToFloatBeforeSquaring) {
    EXPECT_EQ(distance(cVector2(0, 0), cVector2(3, 4)), 5.0f);
    EXPECT_EQ(distance(cVector2(3, 4), cVector2(0, 0)), 5.0f);
    EXPECT_EQ(cVector2(0, 0).distanceTo(cVector2(3, 4)), 5.0f);
    EXPECT_EQ(cVector2(3, 4).distanceTo(cVector2(0, 0)), 5.0f);
    EXPECT_EQ(distance(cVector3(1, 2, 3), cVector3(3, 5, 9)), 7.0f);
    EXPECT_EQ(distance(cVector3(3, 5, 9), cVector3(1, 2, 3)), 7.0f);
    EXPECT_EQ(cVector3(1, 2, 3).distanceTo(cVector3(3, 5, 9)), 7.0f);
    EXPECT_EQ(cVector3(3, 5, 9).distanceTo(cVector3(1, 2, 3)), 7.0f);

    // Unrounded differences would give 7.11862183 and 0.735333800.
    const cVector2 a2(0.0767713413f, -7.15775013f), p2(-0.234507263f, -0.0459373891f);
    // The right and the wrong result are neighbouring floats, 4.8e-7 apart, so a comparison with a
    // tolerance would not tell them apart.
    EXPECT_EQ(distance(a2, p2), 7.11862135f);
    EXPECT_EQ(a2.distanceTo(p2), 7.11862135f);
    const cVector3 a3(-0.00778342318f, -0.346762657f, -0.92868489f), p3(-0.297800332f, 0.325048f, -0.856046021f);
    EXPECT_EQ(distance(a3, p3), 0.735333741f);
    EXPECT_EQ(a3.distanceTo(p3), 0.735333741f);
}

// -- cAxisAngle --

TEST(AxisAngle, ConstructorsNormaliseTheAxisWithFallBackUnitX) {
    // The angle is kept as given or, for a lone vector, is its length; −7 and 100 are not reduced
    // to one turn. A length below the threshold still becomes the angle, as with 5e-6, although
    // the axis falls back to unit X. The dimension follows the constructor and not the axis:
    // cAxisAngle(0.5f) and a rotation given the z axis explicitly differ in it.
    const struct {
        cAxisAngle rotation;
        float angle;
        cVector3 axis;
        int dimension;
    } cases[] = {
        {cAxisAngle(0.5f), 0.5f, {0, 0, 1}, 2},
        {cAxisAngle(cVector3(3, 4, 0)), 5, {0.6f, 0.8f, 0}, 3},
        {cAxisAngle(cVector3(0, 0, 2)), 2, {0, 0, 1}, 3},
        {cAxisAngle(cVector3(0, 0, 0)), 0, {1, 0, 0}, 3},
        {cAxisAngle(cVector3(0, 5e-6f, 0)), 5e-6f, {1, 0, 0}, 3},
        {cAxisAngle(cVector3(0, 0, FLOAT_NEAREST_THRESHOLD)), FLOAT_NEAREST_THRESHOLD, {1, 0, 0}, 3},
        {cAxisAngle(cVector3(0, 0, FLOAT_ABOVE_THRESHOLD)), FLOAT_ABOVE_THRESHOLD, {0, 0, 1}, 3},
        {cAxisAngle(1, cVector3(0, 0, 0)), 1, {1, 0, 0}, 3},
        {cAxisAngle(-7, cVector3(0, 2, 0)), -7, {0, 1, 0}, 3},
        {cAxisAngle(0.3f, cVector3(0, 0, 5)), 0.3f, {0, 0, 1}, 3},
        {cAxisAngle(100, cVector3(1, 0, 4)), 100, {0.242535636f, 0, 0.970142543f}, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rotation.angle(), c.angle);
        EXPECT_TRUE(isVector(c.rotation.axis(), c.axis.x(), c.axis.y(), c.axis.z())) << c.rotation;
        // dimension has no accessor; the stream form is the one place that shows it.
        EXPECT_EQ(words(written(c.rotation)).back(), std::to_string(c.dimension)) << c.rotation;
    }
}

TEST(AxisAngle, AxisReturnsACopy) {
    const cAxisAngle rotation(2, cVector3(0, 3, 0));
    cVector3 axis = rotation.axis();
    // This turns the local copy into the zero vector, which as an axis would be useless; the
    // rotation must still report (0, 1, 0).
    axis -= cVector3(0, 1, 0);
    EXPECT_TRUE(isVector(rotation.axis(), 0, 1, 0));
}

// -- Random unit vectors --

TEST(Vector, RandomUnitTakesOneDrawFromTheSharedGenerator) {
    // This must be a copy, not a reference: it starts in the same state as the shared generator
    // and then moves separately, predicting each result. The predictions below must follow the
    // order of the randomUnit calls, circle before sphere, or the two states drift apart.
    cRandomSource expected = cRandomSource::shared();
    float x = 0, y = 0, z = 0;
    expected.randomUnitCirclePoint(x, y);
    EXPECT_TRUE(isVector(cVector2::randomUnit(), x, y));
    expected.randomUnitSpherePoint(x, y, z);
    EXPECT_TRUE(isVector(cVector3::randomUnit(), x, y, z));
    // Nothing else drew from the shared generator.
    EXPECT_EQ(cRandomSource::shared().randomWord(), expected.randomWord());
}
