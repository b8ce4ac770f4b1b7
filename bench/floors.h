// The floor forms: for each operation that the benchmarks time, the fastest form known that gives the library's bits
// for every input, written out here as the contender that says how close the library's own form comes. A form that is
// faster only by giving other bits is not a floor. With the plain (portable) kernels the floors are those kernels.
#ifndef VANTREL_BENCH_FLOORS_H
#define VANTREL_BENCH_FLOORS_H

#include <cstdint>
#include <cstring>

#include "geometry/vectortransformation.h"

namespace floors {

/// The one-comparison range test: the bits of the usual lengths, as unsigned integers, are one interval.
inline bool usual(float length) {
    std::uint32_t bits;
    std::memcpy(&bits, &length, sizeof bits);
    return bits - 0x3727c5adu <= 0x7f7fffffu - 0x3727c5adu;
}

/// v.normalize() out of line: the rare lengths of the floor forms, which need not be fast.
cVector3 normalizedOutOfLine(cVector3 v);
/// v.normalize() out of line, in the plane.
cVector2 normalizedOutOfLine(cVector2 v);

#if VANTREL_USE_SSE2
/// normalize() of v[0..2] in place: one sqrtsd of the squares summed in double, one range test, one divps; any other
/// length out of line.
inline void normalize3(float* v) {
    const __m128 xy = _mm_setr_ps(v[0], v[1], 0.0f, 0.0f);
    const __m128 z = _mm_set_ss(v[2]);
    const __m128d squares = _mm_mul_pd(_mm_cvtps_pd(xy), _mm_cvtps_pd(xy));
    const __m128d wideZ = _mm_cvtps_pd(z);
    const __m128d sum = _mm_add_sd(_mm_add_sd(squares, _mm_unpackhi_pd(squares, squares)), _mm_mul_sd(wideZ, wideZ));
    const __m128 length = _mm_cvtsd_ss(z, _mm_sqrt_sd(sum, sum));
    const float l = _mm_cvtss_f32(length);
    if (__builtin_expect(!usual(l), 0)) {
        const cVector3 r = normalizedOutOfLine(cVector3(v[0], v[1], v[2]));
        v[0] = r.x();
        v[1] = r.y();
        v[2] = r.z();
        return;
    }
    const __m128 q = _mm_div_ps(_mm_movelh_ps(xy, z), _mm_shuffle_ps(length, length, 0));
    v[0] = _mm_cvtss_f32(q);
    v[1] = _mm_cvtss_f32(_mm_shuffle_ps(q, q, 1));
    v[2] = _mm_cvtss_f32(_mm_movehl_ps(q, q));
}

/// normalize() of v[0..1] in place, as normalize3 in the plane.
inline void normalize2(float* v) {
    const __m128 xy = _mm_setr_ps(v[0], v[1], 0.0f, 0.0f);
    const __m128d squares = _mm_mul_pd(_mm_cvtps_pd(xy), _mm_cvtps_pd(xy));
    const __m128d sum = _mm_add_sd(squares, _mm_unpackhi_pd(squares, squares));
    const __m128 length = _mm_cvtsd_ss(xy, _mm_sqrt_sd(sum, sum));
    const float l = _mm_cvtss_f32(length);
    if (__builtin_expect(!usual(l), 0)) {
        const cVector2 r = normalizedOutOfLine(cVector2(v[0], v[1]));
        v[0] = r.x();
        v[1] = r.y();
        return;
    }
    const __m128 q = _mm_div_ps(xy, _mm_shuffle_ps(length, length, 0));
    v[0] = _mm_cvtss_f32(q);
    v[1] = _mm_cvtss_f32(_mm_shuffle_ps(q, q, 1));
}

/// The floor of normalize() for either vector.
inline void normalize(cVector3& v) { normalize3(reinterpret_cast<float*>(&v)); }
inline void normalize(cVector2& v) { normalize2(reinterpret_cast<float*>(&v)); }

/// The cells of rows 0 to 2 of a cMatrix3 widened to double once, for a loop of point transforms: rows 0 and 1 side
/// by side, column by column, and row 2 as scalars.
struct WideMatrix3 {
    __m128d c0, c1, c2, c3;  // (m(0,c), m(1,c))
    double r2[4];            // m(2,0) … m(2,3)

    explicit WideMatrix3(const cMatrix3& m)
        : c0(_mm_setr_pd(m.m[0][0], m.m[1][0])),
          c1(_mm_setr_pd(m.m[0][1], m.m[1][1])),
          c2(_mm_setr_pd(m.m[0][2], m.m[1][2])),
          c3(_mm_setr_pd(m.m[0][3], m.m[1][3])),
          r2{m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3]} {}
};

/// m * p with the matrix already widened: ((x·m(r,0) + y·m(r,1)) + z·m(r,2)) + m(r,3) in double, rounded once.
inline cVector3 transform(const WideMatrix3& w, const cVector3& p) {
    const double x = p.x(), y = p.y(), z = p.z();
    const __m128d xx = _mm_set1_pd(x), yy = _mm_set1_pd(y), zz = _mm_set1_pd(z);
    const __m128d rows01 =
        _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(xx, w.c0), _mm_mul_pd(yy, w.c1)), _mm_mul_pd(zz, w.c2)), w.c3);
    const __m128 xy = _mm_cvtpd_ps(rows01);
    const float row2 = static_cast<float>(((x * w.r2[0] + y * w.r2[1]) + z * w.r2[2]) + w.r2[3]);
    return cVector3(_mm_cvtss_f32(xy), _mm_cvtss_f32(_mm_shuffle_ps(xy, xy, 1)), row2);
}
#endif

}  // namespace floors

#endif  // VANTREL_BENCH_FLOORS_H
