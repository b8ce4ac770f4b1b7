// Inline definitions behind geometry/vectortransformation.h: the dot and cross products, the angle between two
// vectors, and the matrix products and point transforms, each in a plain form and, where the target has SSE2, an
// SSE2 form that gives the same bits. That header includes this one at its end; include that header, not this.
#ifndef VANTREL_GEOMETRY_DETAIL_VECTORTRANSFORMATION_SIMD_H
#define VANTREL_GEOMETRY_DETAIL_VECTORTRANSFORMATION_SIMD_H

#ifndef VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
#error "include geometry/vectortransformation.h, which includes this header"
#endif

#include <cstdint>
#include <cstring>

// The SSE2 forms wherever the target has SSE2 (every x86-64), unless VANTREL_PORTABLE asks for the plain forms
// everywhere. Both give the same bits; only their speed differs.
#if defined(__SSE2__) && !defined(VANTREL_PORTABLE)
#define VANTREL_USE_SSE2 1
#include <emmintrin.h>
#else
#define VANTREL_USE_SSE2 0
#endif

namespace vectortransformation_detail {

#if VANTREL_USE_SSE2
/// Two adjacent floats widened exactly to two doubles, from one 8-byte load.
inline __m128d widenPair(const float* pair) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair))));
}
#endif

/// x·x' + y·y' of two pairs of adjacent floats, in double (each product of two floats is exact there).
inline double dotOfPairs(const float* a, const float* b) {
#if VANTREL_USE_SSE2
    // Both pairs widened by one conversion each and multiplied in one instruction: the widening, not the
    // arithmetic, is what a dot product in double spends its time on.
    const __m128d products = _mm_mul_pd(widenPair(a), widenPair(b));
    return _mm_cvtsd_f64(_mm_add_sd(products, _mm_unpackhi_pd(products, products)));
#else
    return double(a[0]) * b[0] + double(a[1]) * b[1];
#endif
}

/// acos of dot / (lengthA·lengthB), the cosine rounded to float and clamped to [−1, 1]; 0 when a length is exactly 0.
inline float angleFromDot(float dot, float lengthA, float lengthB) {
    if (lengthA == 0.0f || lengthB == 0.0f) return 0.0f;
    // The lengths are floats, so their product is exact in double and no contraction can
    // change this one division.
    float cosine = static_cast<float>(double(dot) / (double(lengthA) * lengthB));
    // Rounding can push the cosine of (anti)parallel vectors just past ±1.
    if (cosine < -1.0f) {
        cosine = -1.0f;
    } else if (cosine > 1.0f) {
        cosine = 1.0f;
    }
    return static_cast<float>(std::acos(double(cosine)));
}

/// The cross product a × b as plain arithmetic: each component a difference of two products in double, rounded once.
inline cVector3 crossPortable(const cVector3& a, const cVector3& b) {
    return cVector3(static_cast<float>(double(a.y()) * b.z() - double(a.z()) * b.y()),
                    static_cast<float>(double(a.z()) * b.x() - double(a.x()) * b.z()),
                    static_cast<float>(double(a.x()) * b.y() - double(a.y()) * b.x()));
}

#if VANTREL_USE_SSE2
/// The components of v as the floats they are stored as (a vector holds nothing else).
inline const float* componentsOf(const cVector3& v) { return reinterpret_cast<const float*>(&v); }

/// The cross product with SSE2, bit for bit as crossPortable. The pairs (x, y) and (y, z) of both operands, widened
/// as they lie in memory, give z and x of the result with no shuffle; y takes two shuffles of the same pairs.
inline cVector3 crossSse2(const cVector3& a, const cVector3& b) {
    const float* pa = componentsOf(a);
    const float* pb = componentsOf(b);
    const __m128d aXY = widenPair(pa), aYZ = widenPair(pa + 1), bXY = widenPair(pb), bYZ = widenPair(pb + 1);
    // (x·y' − y·x', y·z' − z·y')
    const __m128 zx = _mm_cvtpd_ps(_mm_sub_pd(_mm_mul_pd(aXY, bYZ), _mm_mul_pd(aYZ, bXY)));
    // (z·x', x·z'), then their difference
    const __m128d yTerms = _mm_mul_pd(_mm_shuffle_pd(aYZ, aXY, 1), _mm_shuffle_pd(bXY, bYZ, 2));
    const __m128d y = _mm_sub_sd(yTerms, _mm_unpackhi_pd(yTerms, yTerms));
    return cVector3(_mm_cvtss_f32(_mm_shuffle_ps(zx, zx, 1)), static_cast<float>(_mm_cvtsd_f64(y)), _mm_cvtss_f32(zx));
}
#endif

/// False for the rare lengths of normalizing: one that counts as zero (NaN included) and one that overflows a float.
/// One comparison: the bits of the floats from LEAST_LENGTH to the largest float, read as unsigned integers, are one
/// interval, and every other float (the smaller ones, infinity, a NaN of either sign, −0) lies outside it.
inline bool usualLength(float length) {
    std::uint32_t bits;
    std::memcpy(&bits, &length, sizeof bits);
    constexpr std::uint32_t least = 0x3727c5adu, largest = 0x7f7fffffu;  // LEAST_LENGTH and 0x1.fffffep127f
    return bits - least <= largest - least;
}

/// What normalizeAndGetMagnitude() returns once the rare cases have been dealt with: 0 for the fall-back.
inline float lengthOfUnusual(float length) { return countsAsZero(length) ? 0.0f : length; }

// The common path of normalizing: the float length, then each component divided by it. A float divided by a float
// in double and rounded to float is the correctly rounded float quotient, so the float division gives the same bits.
// With SSE2 the length is the square root (sqrtsd) of the squares summed in double in the order of magnitude(), and
// the quotients are one division (divps); the lanes beyond the components hold 0, divided by a length that never
// counts as zero there. The components are read and written one by one: a load or store of several through a
// pointer would make the compiler keep a caller's vector in memory instead of registers.

inline float normalizeTwo(float* v) {
#if VANTREL_USE_SSE2
    const __m128 xy = _mm_setr_ps(v[0], v[1], 0.0f, 0.0f);
    const __m128d squares = _mm_mul_pd(_mm_cvtps_pd(xy), _mm_cvtps_pd(xy));
    const __m128d sum = _mm_add_sd(squares, _mm_unpackhi_pd(squares, squares));
    const float length = _mm_cvtss_f32(_mm_cvtsd_ss(xy, _mm_sqrt_sd(sum, sum)));
#else
    const float length = cVector2(v[0], v[1]).magnitude();
#endif
    if (!usualLength(length)) {
        const cVector2 direction = directionOfUnusualLength(cVector2(v[0], v[1]), length);
        v[0] = direction.x();
        v[1] = direction.y();
        return lengthOfUnusual(length);
    }
#if VANTREL_USE_SSE2
    const __m128 quotients = _mm_div_ps(xy, _mm_set1_ps(length));
    v[0] = _mm_cvtss_f32(quotients);
    v[1] = _mm_cvtss_f32(_mm_shuffle_ps(quotients, quotients, 1));
#else
    v[0] /= length;
    v[1] /= length;
#endif
    return length;
}

inline float normalizeThree(float* v) {
#if VANTREL_USE_SSE2
    const __m128 xy = _mm_setr_ps(v[0], v[1], 0.0f, 0.0f);
    const __m128 z = _mm_set_ss(v[2]);
    const __m128d squares = _mm_mul_pd(_mm_cvtps_pd(xy), _mm_cvtps_pd(xy));
    const __m128d wideZ = _mm_cvtps_pd(z);
    const __m128d sum = _mm_add_sd(_mm_add_sd(squares, _mm_unpackhi_pd(squares, squares)), _mm_mul_sd(wideZ, wideZ));
    const float length = _mm_cvtss_f32(_mm_cvtsd_ss(z, _mm_sqrt_sd(sum, sum)));
#else
    const float length = cVector3(v[0], v[1], v[2]).magnitude();
#endif
    if (!usualLength(length)) {
        const cVector3 direction = directionOfUnusualLength(cVector3(v[0], v[1], v[2]), length);
        v[0] = direction.x();
        v[1] = direction.y();
        v[2] = direction.z();
        return lengthOfUnusual(length);
    }
#if VANTREL_USE_SSE2
    const __m128 quotients = _mm_div_ps(_mm_movelh_ps(xy, z), _mm_set1_ps(length));
    v[0] = _mm_cvtss_f32(quotients);
    v[1] = _mm_cvtss_f32(_mm_shuffle_ps(quotients, quotients, 1));
    v[2] = _mm_cvtss_f32(_mm_movehl_ps(quotients, quotients));
#else
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
#endif
    return length;
}

// The products and point transforms come in two forms that perform the same IEEE operations in the same order and
// so give the same bits: plain loops for any target, and SSE2 for x86-64, up to twice as fast as what the compilers
// make of the loops there. A test compares the two.

/// The first term of a product's cell, a · b added to the 0 the cell starts from, in float. The float product is
/// the exact product rounded once, as in double; adding 0 then only changes a −0, and only where the rule does:
/// an exactly zero product (a factor is 0) gives 0 + (−0) = +0, while a nonzero product too small for a float
/// keeps the −0 it rounds to. So +0 is added in the first case, and −0, which changes nothing, in the other.
inline float firstTerm(float a, float b) { return a * b + (a == 0.0f || b == 0.0f ? 0.0f : -0.0f); }

/// The product a · b as plain loops: each cell sums its three terms in order, rounding the running sum to float
/// after every term; row 2 is the identity's. Out of line, in the library, which is compiled with g++'s vectorisers
/// off: g++ 12 vectorising these loops inside a caller built at -O3 drops the rounding of the running sums.
cMatrix2 productPortable(const cMatrix2& a, const cMatrix2& b);

/// The point a · p as plain arithmetic: (x·m(r,0) + y·m(r,1)) + m(r,2) in double, rounded once.
inline cVector2 transformPortable(const cMatrix2& a, const cVector2& p) {
    const double x = p.x(), y = p.y();
    return cVector2(static_cast<float>((x * a.m[0][0] + y * a.m[0][1]) + a.m[0][2]),
                    static_cast<float>((x * a.m[1][0] + y * a.m[1][1]) + a.m[1][2]));
}

#if VANTREL_USE_SSE2
/// Floats 2 and 3 of v widened exactly to two doubles.
inline __m128d widenHigh(__m128 v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); }

/// Float `lane` of v widened to double in both halves.
template <int lane>
inline __m128d widenLane(__m128 v) {
    return _mm_cvtps_pd(_mm_shuffle_ps(v, v, lane * 0x55));
}

/// firstTerm of four cells: a · b plus +0 where a factor is 0 and −0 elsewhere.
inline __m128 firstTerms(__m128 a, __m128 b) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 exactlyZero = _mm_or_ps(_mm_cmpeq_ps(a, zero), _mm_cmpeq_ps(b, zero));
    return _mm_add_ps(_mm_mul_ps(a, b), _mm_andnot_ps(exactlyZero, _mm_set1_ps(-0.0f)));
}

/// Two cells' running sums plus a · b, rounded to float and widened back: one term of a product.
inline __m128d addTerm(__m128d sums, __m128d a, __m128d b) {
    return _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(sums, _mm_mul_pd(a, b))));
}

/// The last term of two cells of a product, rounded to float.
inline __m128 lastTerm(__m128d sums, __m128d a, __m128d b) { return _mm_cvtpd_ps(_mm_add_pd(sums, _mm_mul_pd(a, b))); }

/// The product a · b with SSE2, bit for bit as productPortable: cells (i, 0) and (i, 1) of each row in one
/// register, cells (0, 2) and (1, 2) in a third. Every load stays inside its matrix.
inline cMatrix2 productSse2(const cMatrix2& a, const cMatrix2& b) {
    const __m128 b0 = _mm_loadu_ps(b.m[0]);      // b00 b01 b02 b10
    const __m128 b1 = _mm_loadu_ps(b.m[1]);      // b10 b11 b12 b20
    const __m128 b2 = _mm_loadu_ps(&b.m[1][2]);  // b12 b20 b21 b22
    const __m128d b1xy = _mm_cvtps_pd(b1), b1t = widenLane<2>(b1);
    const __m128d b2xy = _mm_cvtps_pd(_mm_shuffle_ps(b2, b2, 0x39)), b2t = widenLane<3>(b2);
    const __m128 a0 = _mm_loadu_ps(a.m[0]), a1 = _mm_loadu_ps(a.m[1]);  // a00 a01 a02 a10, a10 a11 a12 a20
    const __m128 first0 = firstTerms(_mm_shuffle_ps(a0, a0, 0x00), b0);
    const __m128 first1 = firstTerms(_mm_shuffle_ps(a1, a1, 0x00), b0);
    __m128d row0 = _mm_cvtps_pd(first0), row1 = _mm_cvtps_pd(first1);
    __m128d column2 = _mm_cvtps_pd(_mm_unpackhi_ps(first0, first1));
    const __m128 aColumns01 = _mm_unpacklo_ps(a0, a1), aColumns2 = _mm_unpackhi_ps(a0, a1);
    row0 = addTerm(row0, widenLane<1>(a0), b1xy);
    row1 = addTerm(row1, widenLane<1>(a1), b1xy);
    column2 = addTerm(column2, widenHigh(aColumns01), b1t);
    const __m128 last0 = lastTerm(row0, widenLane<2>(a0), b2xy), last1 = lastTerm(row1, widenLane<2>(a1), b2xy);
    const __m128 lastColumn2 = lastTerm(column2, _mm_cvtps_pd(aColumns2), b2t);
    // Two whole stores, (0, 0) to (1, 0) and (1, 1) to (2, 1), so that a copy of the result reads what they wrote
    // without waiting for smaller stores to merge.
    const __m128 column2Row1 = _mm_unpacklo_ps(lastColumn2, last1);  // (0, 2) (1, 0) (1, 2) (1, 1)
    cMatrix2 t;
    _mm_storeu_ps(t.m[0], _mm_movelh_ps(last0, column2Row1));
    _mm_storeu_ps(&t.m[1][1], _mm_shuffle_ps(column2Row1, _mm_setzero_ps(), 0x0B));
    return t;
}

/// The point a · p with SSE2, bit for bit as transformPortable: (x, y) times (m(r,0), m(r,1)) for each row, each pair
/// widened as it lies in memory, summed across, plus the translation; row 2 is not read. The cells are read from a
/// copy, as in the transform of a cVector3 below, so that g++ widens them once before a loop of such transforms.
inline cVector2 transformSse2(const cMatrix2& matrix, const cVector2& p) {
    const cMatrix2 a = matrix;
    const __m128d xy = widenPair(reinterpret_cast<const float*>(&p));
    const __m128d terms0 = _mm_mul_pd(xy, widenPair(a.m[0])), terms1 = _mm_mul_pd(xy, widenPair(a.m[1]));
    const __m128d translation = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(&a.m[0][2]), _mm_load_ss(&a.m[1][2])));
    const __m128d sums = _mm_add_pd(_mm_unpacklo_pd(terms0, terms1), _mm_unpackhi_pd(terms0, terms1));
    const __m128 result = _mm_cvtpd_ps(_mm_add_pd(sums, translation));
    return cVector2(_mm_cvtss_f32(result), _mm_cvtss_f32(_mm_shuffle_ps(result, result, 0x55)));
}
#endif

/// The product a · b as plain loops: each cell sums its four terms in order, rounding the running sum to float
/// after every term; row 3 is the identity's. Out of line, as for cMatrix2.
cMatrix3 productPortable(const cMatrix3& a, const cMatrix3& b);

/// The point a · p as plain arithmetic: ((x·m(r,0) + y·m(r,1)) + z·m(r,2)) + m(r,3) in double, rounded once.
inline cVector3 transformPortable(const cMatrix3& a, const cVector3& p) {
    const double x = p.x(), y = p.y(), z = p.z();
    float out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = static_cast<float>(((x * a.m[r][0] + y * a.m[r][1]) + z * a.m[r][2]) + a.m[r][3]);
    return cVector3(out[0], out[1], out[2]);
}

#if VANTREL_USE_SSE2
/// The right operand of a product: row 0 as floats, rows 1 to 3 widened to double (columns 0–1 and 2–3).
struct WideRows {
    __m128 row0;
    __m128d low1, high1, low2, high2, low3, high3;
};

/// Row aRow of a product with b, stored into out: as productPortable, two cells per register.
inline void productRowSse2(const float* aRow, const WideRows& b, float* out) {
    const __m128 a = _mm_loadu_ps(aRow);
    const __m128 first = firstTerms(_mm_shuffle_ps(a, a, 0x00), b.row0);
    const __m128d a01 = _mm_cvtps_pd(a), a23 = widenHigh(a);
    const __m128d a1 = _mm_unpackhi_pd(a01, a01), a2 = _mm_unpacklo_pd(a23, a23), a3 = _mm_unpackhi_pd(a23, a23);
    __m128d low = _mm_cvtps_pd(first), high = widenHigh(first);
    low = addTerm(low, a1, b.low1);
    high = addTerm(high, a1, b.high1);
    low = addTerm(low, a2, b.low2);
    high = addTerm(high, a2, b.high2);
    _mm_storeu_ps(out, _mm_movelh_ps(lastTerm(low, a3, b.low3), lastTerm(high, a3, b.high3)));
}

/// The product a · b with SSE2, bit for bit as productPortable.
inline cMatrix3 productSse2(const cMatrix3& a, const cMatrix3& b) {
    const __m128 row1 = _mm_loadu_ps(b.m[1]), row2 = _mm_loadu_ps(b.m[2]), row3 = _mm_loadu_ps(b.m[3]);
    const WideRows wide = {_mm_loadu_ps(b.m[0]), _mm_cvtps_pd(row1), widenHigh(row1), _mm_cvtps_pd(row2),
                           widenHigh(row2),      _mm_cvtps_pd(row3), widenHigh(row3)};
    cMatrix3 t;
    productRowSse2(a.m[0], wide, t.m[0]);
    productRowSse2(a.m[1], wide, t.m[1]);
    productRowSse2(a.m[2], wide, t.m[2]);
    return t;
}

/// The point a · p with SSE2, bit for bit as transformPortable; row 3 is not read. Each row's cells are widened as
/// they lie in memory, two by two (an 8-byte load and a cvtps2pd each, six for the twelve cells), and the point's
/// (x, y) by one more; the products are then paired across rows 0 and 1 for the sums.
inline cVector3 transformSse2(const cMatrix3& matrix, const cVector3& p) {
    // The cells are read from a copy: g++ turns the copy into 8-byte loads typed as the cMatrix3 they read, where the
    // intrinsics' own loads may alias anything. A loop that stores its points through a cVector3 pointer,
    // `out[i] = m * in[i]`, then cannot change m by the rules of types (neither type holds the other), and g++ reads
    // and widens the twelve cells once before the loop instead of again for every point, as for a matrix the loop
    // copied itself. Alone, the copy leaves the same six loads. clang++ tags float cells and float components alike
    // and still reads the matrix again for every point.
    const cMatrix3 a = matrix;
    const __m128d xy = widenPair(reinterpret_cast<const float*>(&p));
    const __m128d z = _mm_set1_pd(p.z());
    const __m128d row0xy = widenPair(a.m[0]), row1xy = widenPair(a.m[1]), row2xy = widenPair(a.m[2]);
    const __m128d row0zw = widenPair(&a.m[0][2]), row1zw = widenPair(&a.m[1][2]), row2zw = widenPair(&a.m[2][2]);
    // Rows 0 and 1 side by side: ((x·m(r,0) + y·m(r,1)) + z·m(r,2)) + m(r,3).
    const __m128d terms0 = _mm_mul_pd(xy, row0xy), terms1 = _mm_mul_pd(xy, row1xy);
    __m128d sums = _mm_add_pd(_mm_unpacklo_pd(terms0, terms1), _mm_unpackhi_pd(terms0, terms1));
    sums = _mm_add_pd(sums, _mm_mul_pd(z, _mm_unpacklo_pd(row0zw, row1zw)));
    sums = _mm_add_pd(sums, _mm_unpackhi_pd(row0zw, row1zw));
    // Row 2 in the low lane alone, in the same order.
    const __m128d terms2 = _mm_mul_pd(xy, row2xy);
    __m128d sum2 = _mm_add_sd(terms2, _mm_unpackhi_pd(terms2, terms2));
    sum2 = _mm_add_sd(sum2, _mm_mul_sd(z, row2zw));
    sum2 = _mm_add_sd(sum2, _mm_unpackhi_pd(row2zw, row2zw));
    const __m128 xyResult = _mm_cvtpd_ps(sums);
    return cVector3(_mm_cvtss_f32(xyResult), _mm_cvtss_f32(_mm_shuffle_ps(xyResult, xyResult, 0x55)),
                    static_cast<float>(_mm_cvtsd_f64(sum2)));
}
#endif

/// The forms of the array operations: automatic is the fastest that this build and processor run.
enum class ArrayForm { automatic, portable, sse2, avx2 };

/// Makes every later call of an array operation take form (for tests and benchmarks); false, changing nothing,
/// when this build or processor lacks it.
bool useArrayForm(ArrayForm form);

/// Whether an out-of-place transformPoints beyond the last-level cache writes with streaming stores: automatic is
/// where the processor gains by them.
enum class StreamingStores { automatic, always, never };

/// Makes every later array operation take choice (for tests and benchmarks); the results are the same either way.
void useStreamingStores(StreamingStores choice);

/// The form that the array operations take now: the one useArrayForm last took, else the automatic choice (never
/// automatic itself).
ArrayForm arrayFormInUse();

}  // namespace vectortransformation_detail

// The products and point transforms are inline for speed, and their results do not depend on whether the including
// program lets the compiler contract: every multiplication carried in double is of two floats and so exact, which
// a fused multiply-add leaves as the separate steps do, and the one float multiplication is followed only by the
// addition of a zero.

inline float operator%(const cVector2& a, const cVector2& b) {
    return static_cast<float>(vectortransformation_detail::dotOfPairs(a.coord, b.coord));
}
inline float angleBetween(const cVector2& a, const cVector2& b) {
    namespace detail = vectortransformation_detail;
    const double dot = detail::dotOfPairs(a.coord, b.coord);
    const float lengthA = a.magnitude(), lengthB = b.magnitude();
    // Where a float intermediate left the normal floats, out of line.
    if (detail::lengthOutsideNormalFloats(lengthA) || detail::lengthOutsideNormalFloats(lengthB) ||
        detail::outsideNormalFloats(dot))
        return detail::angleBeyondFloats(a.coord, b.coord, 2);
    return detail::angleFromDot(static_cast<float>(dot), lengthA, lengthB);
}

inline float operator%(const cVector3& a, const cVector3& b) {
    return static_cast<float>(vectortransformation_detail::dotOfPairs(a.coord, b.coord) +
                              double(a.coord[2]) * b.coord[2]);
}
inline cVector3 operator*(const cVector3& a, const cVector3& b) {
#if VANTREL_USE_SSE2
    return vectortransformation_detail::crossSse2(a, b);
#else
    return vectortransformation_detail::crossPortable(a, b);
#endif
}
inline float angleBetween(const cVector3& a, const cVector3& b) {
    namespace detail = vectortransformation_detail;
    const double dot = detail::dotOfPairs(a.coord, b.coord) + double(a.coord[2]) * b.coord[2];
    const float lengthA = a.magnitude(), lengthB = b.magnitude();
    // Where a float intermediate left the normal floats, out of line.
    if (detail::lengthOutsideNormalFloats(lengthA) || detail::lengthOutsideNormalFloats(lengthB) ||
        detail::outsideNormalFloats(dot))
        return detail::angleBeyondFloats(a.coord, b.coord, 3);
    return detail::angleFromDot(static_cast<float>(dot), lengthA, lengthB);
}

inline cMatrix2 operator*(const cMatrix2& a, const cMatrix2& b) {
#if VANTREL_USE_SSE2
    return vectortransformation_detail::productSse2(a, b);
#else
    return vectortransformation_detail::productPortable(a, b);
#endif
}

inline cVector2 operator*(const cMatrix2& a, const cVector2& p) {
#if VANTREL_USE_SSE2
    return vectortransformation_detail::transformSse2(a, p);
#else
    return vectortransformation_detail::transformPortable(a, p);
#endif
}

inline cMatrix3 operator*(const cMatrix3& a, const cMatrix3& b) {
#if VANTREL_USE_SSE2
    return vectortransformation_detail::productSse2(a, b);
#else
    return vectortransformation_detail::productPortable(a, b);
#endif
}

inline cVector3 operator*(const cMatrix3& a, const cVector3& p) {
#if VANTREL_USE_SSE2
    return vectortransformation_detail::transformSse2(a, p);
#else
    return vectortransformation_detail::transformPortable(a, p);
#endif
}

#endif  // VANTREL_GEOMETRY_DETAIL_VECTORTRANSFORMATION_SIMD_H
