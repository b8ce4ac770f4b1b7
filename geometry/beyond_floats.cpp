// Directions and angles of vectors whose float lengths overflow or underflow, from copies scaled by powers of two.

#include "geometry/vectortransformation.h"

#include <cmath>

// -- Lengths and angles beyond the range of floats --

namespace vectortransformation_detail {

namespace {

bool allFinite(const float* v, int dimension) {
    for (int i = 0; i < dimension; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Σ a[i]·b[i] in double in the order of the inline dot product and magnitude(): each product of two floats is exact,
// the sums are rounded in double. For finite floats nothing here overflows or underflows.
double dotInDouble(const float* a, const float* b, int dimension) {
    double sum = double(a[0]) * b[0];
    for (int i = 1; i < dimension; ++i) sum += double(a[i]) * b[i];
    return sum;
}

// A power of two 2^−e scales a double exactly, and so commutes with every rounding above: with e the exponent of the
// double length, the scaled length lies in [1, 2), its float rounding is the float rounding of the length that floats
// without limits of range would give, scaled, and each scaled component divided by it is the quotient those floats
// would give. The double products and sums are the ones the inline forms make.
void divideByLengthBeyondFloats(float* coord, int dimension) {
    const double length = std::sqrt(dotInDouble(coord, coord, dimension));
    if (!allFinite(coord, dimension)) {
        const float floatLength = static_cast<float>(length);
        for (int i = 0; i < dimension; ++i) coord[i] /= floatLength;
        return;
    }
    const int e = std::ilogb(length);
    const double scaledLength = static_cast<float>(std::ldexp(length, -e));
    for (int i = 0; i < dimension; ++i) coord[i] = static_cast<float>(std::ldexp(double(coord[i]), -e) / scaledLength);
}

}  // namespace

cVector3 directionBeyondFloats(cVector3 v) {
    float coord[3] = {v.x(), v.y(), v.z()};
    divideByLengthBeyondFloats(coord, 3);
    return cVector3(coord[0], coord[1], coord[2]);
}

cVector2 directionOfUnusualLength(cVector2 v, float length) {
    if (countsAsZero(length)) return cVector2(1.0f, 0.0f);
    float coord[2] = {v.x(), v.y()};
    divideByLengthBeyondFloats(coord, 2);
    return cVector2(coord[0], coord[1]);
}

cVector3 directionOfUnusualLength(cVector3 v, float length) {
    if (countsAsZero(length)) return cVector3(1.0f, 0.0f, 0.0f);
    return directionBeyondFloats(v);
}

// As above with one power of two for each vector: the lengths scaled into [1, 2) and the dot product by both powers.
// A scaled dot product that still underflows gives a cosine below 2^−126, whose angle is π/2 as a float anyway.
float angleBeyondFloats(const float* a, const float* b, int dimension) {
    const double dot = dotInDouble(a, b, dimension);
    const double lengthA = std::sqrt(dotInDouble(a, a, dimension));
    const double lengthB = std::sqrt(dotInDouble(b, b, dimension));
    if (!allFinite(a, dimension) || !allFinite(b, dimension) || lengthA == 0.0 || lengthB == 0.0) {
        return angleFromDot(static_cast<float>(dot), static_cast<float>(lengthA), static_cast<float>(lengthB));
    }
    const int eA = std::ilogb(lengthA), eB = std::ilogb(lengthB);
    return angleFromDot(static_cast<float>(std::ldexp(dot, -eA - eB)), static_cast<float>(std::ldexp(lengthA, -eA)),
                        static_cast<float>(std::ldexp(lengthB, -eB)));
}

}  // namespace vectortransformation_detail
