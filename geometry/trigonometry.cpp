// Sine, cosine and atan2 in double as fixed sequences of IEEE operations (geometry/detail/trigonometry.h says why).
// The polynomials are the minimax ones of the classic freely distributable math library on [−π/4, π/4] and, for the
// arc tangent, on the intervals between its breakpoints; the library is compiled without contraction, so each
// product and sum rounds as written.

#include "geometry/detail/trigonometry.h"

#include <cmath>
#include <cstdint>

namespace {

// π/2 in three 33-bit parts and a tail, so that k times each of the first three is exact in double for k < 2^20.
constexpr double PIO2_1 = 1.57079632673412561417e+00;
constexpr double PIO2_2 = 6.07710050630396597660e-11;
constexpr double PIO2_3 = 2.02226624871116645580e-21;
constexpr double PIO2_3T = 8.47842766036889956997e-32;
constexpr double TWO_OVER_PI = 6.36619772367581382433e-01;
// π/2 and π as a double and the rest.
constexpr double PIO2_HI = 1.57079632679489655800e+00, PIO2_LO = 6.12323399573676603587e-17;
constexpr double PI_HI = 3.14159265358979311600e+00, PI_LO = 1.22464679914735317720e-16;

// The bits of 2/π after the binary point, 32 a word, for the reduction of large arguments: enough for the largest
// double, whose window of six words starts at word 31.
constexpr uint32_t TWO_OVER_PI_BITS[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};

// sin and cos of r in [−π/4, π/4] (a little beyond is fine).
double sineKernel(double r) {
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    const double z = r * r;
    const double p = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return r + (z * r) * (S1 + z * p);
}
double cosineKernel(double r) {
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03, C3 = 2.48015872894767294178e-05,
                     C4 = -2.75573143513906633035e-07, C5 = 2.08757232129817482790e-09,
                     C6 = -1.13596475577881948265e-11;
    const double z = r * r;
    const double p = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    // 1 − z/2 rounded, then what that rounding lost, then the higher terms.
    return w + (((1.0 - w) - half) + z * p);
}

// |x| = (4n + quadrant)·π/2 + r with r in about [−π/4, π/4]; x ≥ 0 and finite.
struct Reduced {
    int quadrant;
    double r;
};

// Large arguments: x = M·2^e with M a 53-bit integer, and x·2/π mod 4 taken exactly from M times a window of six
// words of 2/π (the words above it add multiples of 4), in 32-bit limbs, so that no rounding enters but the last.
Reduced reduceLarge(double x) {
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);  // x = fraction·2^exponent, fraction in [0.5, 1)
    const uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int e = exponent - 53;  // x = m·2^e, e ≥ −33 here
    // Word i (from 1) of 2/π weighs 2^(−32i); with the factor 2^e, words with 32i ≤ e − 2 only add multiples of 4.
    int first = e >= 2 ? (e - 2) / 32 + 1 : 1;
    constexpr int WORDS = 6;
    uint32_t product[WORDS + 2] = {};  // m × window, least significant limb first
    const uint64_t mLimb[2] = {m & 0xFFFFFFFFu, m >> 32};
    for (int j = 0; j < WORDS; ++j) {
        const uint64_t word = TWO_OVER_PI_BITS[first - 1 + (WORDS - 1 - j)];  // limb j from the bottom
        uint64_t carry = 0;
        for (int k = 0; k < 2; ++k) {
            const uint64_t t = word * mLimb[k] + product[j + k] + carry;
            product[j + k] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        for (int k = j + 2; carry != 0 && k < WORDS + 2; ++k) {
            const uint64_t t = uint64_t(product[k]) + carry;
            product[k] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    // The binary point lies `point` bits above the bottom of the product.
    const int point = 32 * (first - 1 + WORDS) - e;
    const auto bitsAt = [&](int lowest, int count) {  // count ≤ 32 bits from bit `lowest` up
        uint64_t value = 0;
        for (int b = count - 1; b >= 0; --b) {
            const int bit = lowest + b;
            value = (value << 1) | ((product[bit / 32] >> (bit % 32)) & 1u);
        }
        return value;
    };
    int quadrant = static_cast<int>(bitsAt(point, 2));
    // The 64 bits after the point as a fraction in [−1/2, 1/2) of a quarter turn: a fraction of 1/2 or more is one
    // quarter turn on less its complement, taken in integers so that a remainder near a whole quarter keeps its digits.
    const uint64_t bits = (bitsAt(point - 32, 32) << 32) | bitsAt(point - 64, 32);
    if ((bits >> 63) != 0) quadrant = (quadrant + 1) & 3;
    // The next 32 bits keep a small remainder's digits: of the first 64, a remainder of 2^−20 has only 44 left.
    const double f = std::ldexp(static_cast<double>(static_cast<int64_t>(bits)), -64) +
                     std::ldexp(static_cast<double>(bitsAt(point - 96, 32)), -96);
    return {quadrant, f * PIO2_HI + f * PIO2_LO};
}

Reduced reduce(double x) {
    if (x <= 0.78539816339744830962) return {0, x};
    if (x < 1647099.0) {  // about 2^20·π/2: k < 2^20
        const double k = std::floor(x * TWO_OVER_PI + 0.5);
        // x − k·PIO2_1 is exact (the two are within a factor of 2, and k·PIO2_1 is exact); the later parts are
        // small beside it and round once each.
        const double r = (((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3) - k * PIO2_3T;
        return {static_cast<int>(static_cast<int64_t>(k) & 3), r};
    }
    return reduceLarge(x);
}

// atan(t) for t in [0, 1], by the breakpoints 7/16 and 11/16 and 19/16 and the values of atan at 1/2 and 1.
double arcTangentOfRatio(double t) {
    constexpr double AT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
                             -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                             6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
                             -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    constexpr double ATAN_HI[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01};
    constexpr double ATAN_LO[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17};
    int id = -1;
    if (t >= 0.6875) {
        id = 1;
        t = (t - 1.0) / (t + 1.0);
    } else if (t >= 0.4375) {
        id = 0;
        t = (2.0 * t - 1.0) / (2.0 + t);
    }
    const double z = t * t, w = z * z;
    const double s1 = z * (AT[0] + w * (AT[2] + w * (AT[4] + w * (AT[6] + w * (AT[8] + w * AT[10])))));
    const double s2 = w * (AT[1] + w * (AT[3] + w * (AT[5] + w * (AT[7] + w * AT[9]))));
    if (id < 0) return t - t * (s1 + s2);
    return ATAN_HI[id] - ((t * (s1 + s2) - ATAN_LO[id]) - t);
}

}  // namespace

namespace vectortransformation_detail {

double sine(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN
    const Reduced a = reduce(std::fabs(x));
    double s = 0.0;
    switch (a.quadrant) {
        case 0:
            s = sineKernel(a.r);
            break;
        case 1:
            s = cosineKernel(a.r);
            break;
        case 2:
            s = -sineKernel(a.r);
            break;
        default:
            s = -cosineKernel(a.r);
            break;
    }
    return std::signbit(x) ? -s : s;
}

double cosine(double x) {
    if (!std::isfinite(x)) return x - x;
    const Reduced a = reduce(std::fabs(x));
    switch (a.quadrant) {
        case 0:
            return cosineKernel(a.r);
        case 1:
            return -sineKernel(a.r);
        case 2:
            return -cosineKernel(a.r);
        default:
            return sineKernel(a.r);
    }
}

double arcTangent2(double y, double x) {
    const double ay = std::fabs(y), ax = std::fabs(x);
    double a;
    if (ay == 0.0) {
        a = 0.0;
    } else if (ay <= ax) {
        a = arcTangentOfRatio(ay / ax);
    } else {
        a = PIO2_HI - (arcTangentOfRatio(ax / ay) - PIO2_LO);
    }
    if (std::signbit(x)) a = PI_HI - (a - PI_LO);
    return std::copysign(a, y);
}

}  // namespace vectortransformation_detail
