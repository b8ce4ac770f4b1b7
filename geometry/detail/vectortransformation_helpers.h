// Helpers of the inline members in geometry/vectortransformation.h: the zero rule, the tests for values outside the
// normal floats, and the out-of-line directions and angles beyond the range of floats. That header includes this
// one before its first class; include that header, not this.
#ifndef VANTREL_GEOMETRY_DETAIL_VECTORTRANSFORMATION_HELPERS_H
#define VANTREL_GEOMETRY_DETAIL_VECTORTRANSFORMATION_HELPERS_H

#ifndef VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
#error "include geometry/vectortransformation.h, which includes this header"
#endif

#include <cmath>

namespace vectortransformation_detail {
/// The zero rule: true unless |value| is at least the double 0.00001; a NaN counts as zero.
inline bool countsAsZero(double value) { return !(std::fabs(value) >= 0.00001); }
/// The least float that does not count as zero (the float nearest 0.00001 lies just below 0.00001).
constexpr float LEAST_LENGTH = 0x1.4f8b5ap-17f;

/// True when value, not 0 and not NaN, lies outside the normal floats (below 2^−126 or above the largest float in
/// magnitude): where a float intermediate of this size overflowed to infinity or underflowed to a subnormal or 0.
inline bool outsideNormalFloats(double value) {
    const double magnitude = std::fabs(value);
    return magnitude > 0.0 && !(magnitude >= 0x1p-126 && magnitude <= 0x1.fffffep127);
}
/// True unless the float length (never negative) is a normal float: also for 0 and NaN.
inline bool lengthOutsideNormalFloats(float length) { return !(length >= 0x1p-126f && length <= 0x1.fffffep127f); }

/// v divided by its length where that length overflows a float (or is subnormal): the length and the quotients are
/// those that floats with no limits of range would give, worked out exactly on v scaled by a power of two, so the
/// result is the unit vector. Components that are not all finite are divided by the float length as they are.
cVector3 directionBeyondFloats(cVector3 v);

// Marks a function that is seldom called, so that the compiler moves the code calling it out of the common path, and
// one whose result depends on its arguments alone, which reads and writes no memory: a loop around a call of it need
// not read its pointers and counts again after the call. Valid only for a function whose arguments are values.
#if defined(__GNUC__) || defined(__clang__)
#define VANTREL_COLD __attribute__((cold))
#define VANTREL_CONST __attribute__((const))
#else
#define VANTREL_COLD
#define VANTREL_CONST
#endif

/// The rare cases of normalizing v, whose float length is length: (1, 0) or (1, 0, 0) where it counts as zero,
/// otherwise (the length overflows a float) the direction as directionBeyondFloats gives it. Out of line and cold, and
/// taking and returning the vector by value, so that the common path around the call keeps it in registers; const, as
/// it reads nothing but its arguments and changes nothing (its scalings by powers of two stay inside the doubles'
/// range, so not even errno), so that a caller's loop keeps its pointers in registers across it.
VANTREL_COLD VANTREL_CONST cVector2 directionOfUnusualLength(cVector2 v, float length);
VANTREL_COLD VANTREL_CONST cVector3 directionOfUnusualLength(cVector3 v, float length);
/// Normalises v[0] and v[1] (v[0] to v[2]) as cVector2 (cVector3) normalizeAndGetMagnitude() does and returns what it
/// returns; the rare cases through directionOfUnusualLength, and with SSE2 the quotients in one division.
inline float normalizeTwo(float* v);
inline float normalizeThree(float* v);

/// angleBetween of two vectors (dimension components each) where the dot product or a length as a float overflows
/// or underflows: the angle that floats with no limits of range would give, from the vectors scaled exactly by
/// powers of two; for components that are not all finite, the angle from the float intermediates as they are.
float angleBeyondFloats(const float* a, const float* b, int dimension);
}  // namespace vectortransformation_detail

#endif  // VANTREL_GEOMETRY_DETAIL_VECTORTRANSFORMATION_HELPERS_H
