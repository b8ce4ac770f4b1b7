// The library's own sine, cosine and atan2 against the long double functions over the ranges the quaternion layer
// uses (half angles, angles times an interpolation parameter, Euler angles of any size, the cells of rotations) and
// beyond: the error in units in the last place of the double result.
#include "geometry/detail/trigonometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace {

using vectortransformation_detail::arcTangent2;
using vectortransformation_detail::cosine;
using vectortransformation_detail::sine;

// The error of value against the long double reference in units of the double step at the reference; values below
// 2^-60 in size count in steps at 2^-60, as an error of that size in the reduced argument gives them.
double ulpsOff(double value, long double reference) {
    const long double scale = std::fmax(std::fabs(reference), std::ldexp(1.0L, -60));
    int exponent = 0;
    std::frexp(double(scale), &exponent);
    return double(std::fabs(value - reference) / std::ldexp(1.0L, exponent - 53));
}

// The bounds measured here with room to spare: the polynomials are within about a unit, the reduction and the
// quotient of atan2 add up to about one more.
constexpr double SINE_ULPS = 3.0, ARC_TANGENT_ULPS = 2.0;

struct Range {
    const char* name;
    double lo, hi;
};

TEST(Trigonometry, SineAndCosineWithinThreeUnitsInTheLastPlace) {
    std::mt19937_64 engine(17);
    const Range ranges[] = {{"quarter turn", -0.8, 0.8}, {"one turn", -7.0, 7.0},
                            {"hundreds", -500.0, 500.0}, {"the edge of the short reduction", 1.5e6, 1.8e6},
                            {"large", -1e9, 1e9},        {"float angles", -3.5e38, 3.5e38}};
    for (const Range& range : ranges) {
        std::uniform_real_distribution<double> draw(range.lo, range.hi);
        double worst = 0.0;
        for (int i = 0; i < 200000; ++i) {
            double x = draw(engine);
            if (i % 2 == 0) x = double(float(x));  // float angles and their halves are the common inputs
            if (i % 4 == 1) x *= 0.5;
            worst = std::fmax(worst, ulpsOff(sine(x), std::sin(static_cast<long double>(x))));
            worst = std::fmax(worst, ulpsOff(cosine(x), std::cos(static_cast<long double>(x))));
        }
        EXPECT_LE(worst, SINE_ULPS) << range.name;
    }
    // Near the multiples of π/2, where the reduction cancels, and at the far end of the doubles.
    double worst = 0.0;
    for (int k = -2000; k <= 2000; ++k) {
        for (double x : {double(float(k * 1.5707963267948966)), k * 1.5707963267948966, std::ldexp(double(k), 1000)}) {
            worst = std::fmax(worst, ulpsOff(sine(x), std::sin(static_cast<long double>(x))));
            worst = std::fmax(worst, ulpsOff(cosine(x), std::cos(static_cast<long double>(x))));
        }
    }
    EXPECT_LE(worst, SINE_ULPS);
    EXPECT_EQ(sine(0.0), 0.0);
    EXPECT_TRUE(std::signbit(sine(-0.0)));
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(std::isnan(sine(INFINITY)) && std::isnan(cosine(NAN)));
}

TEST(Trigonometry, ArcTangentWithinTwoUnitsInTheLastPlaceInEveryQuadrant) {
    std::mt19937_64 engine(19);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    double worst = 0.0;
    for (int i = 0; i < 400000; ++i) {
        const double y = std::ldexp(unit(engine), i % 3 == 0 ? exponent(engine) : 0);
        const double x = std::ldexp(unit(engine), i % 5 == 0 ? exponent(engine) : 0);
        worst = std::fmax(worst, ulpsOff(arcTangent2(y, x), std::atan2(static_cast<long double>(y), x)));
    }
    EXPECT_LE(worst, ARC_TANGENT_ULPS);
    // The signs of zero and the axes.
    EXPECT_EQ(arcTangent2(0.0, 1.0), 0.0);
    EXPECT_TRUE(std::signbit(arcTangent2(-0.0, 1.0)));
    EXPECT_EQ(arcTangent2(0.0, -1.0), M_PI);
    EXPECT_EQ(arcTangent2(-0.0, -1.0), -M_PI);
    EXPECT_EQ(arcTangent2(0.0, 0.0), 0.0);
    EXPECT_EQ(arcTangent2(1.0, 0.0), M_PI / 2);
    EXPECT_EQ(arcTangent2(-1.0, 0.0), -M_PI / 2);
    EXPECT_EQ(arcTangent2(1.0, 1.0), M_PI / 4);
}

}  // namespace
