// The array operations transformPoints and normalizeEach: portable, SSE2 and AVX2 forms, and the choice of form.

#include "geometry/vectortransformation.h"

#include <atomic>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// The AVX2 forms of the array operations, chosen at run time, where the compiler can build single functions for
// AVX2 and fused multiply-add.
#if VANTREL_USE_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANTREL_HAVE_AVX2_FORM 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define VANTREL_HAVE_AVX2_FORM 0
#endif

// -- Array operations --
//
// Each form works on several elements at a time and performs, for every element, the IEEE operations of the single
// operation in the same order (the AVX2 forms fuse an exact product of two floats with the addition that follows
// it, which rounds the same), so its bits are those of the single operation. Elements left over after the last
// whole block, and blocks holding an element outside the usual range, take the single operation itself.

namespace {

using vectortransformation_detail::ArrayForm;

#if VANTREL_HAVE_AVX2_FORM
bool runsAvx2() {
    __builtin_cpu_init();  // safe even before the run-time library has set up its processor data
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// The maker, family and model of this processor, as cpuid reports them (no maker where it cannot).
struct Processor {
    bool intel = false, amd = false, hygon = false;
    unsigned family = 0, model = 0;
};

Processor processor() {
    Processor p;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return p;
    p.intel = ebx == 0x756e6547u && edx == 0x49656e69u && ecx == 0x6c65746eu;  // "GenuineIntel"
    p.amd = ebx == 0x68747541u && edx == 0x69746e65u && ecx == 0x444d4163u;    // "AuthenticAMD"
    p.hygon = ebx == 0x6f677948u && edx == 0x6e65476eu && ecx == 0x656e6975u;  // "HygonGenuine"
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return p;
    const unsigned baseFamily = (eax >> 8) & 0xfu;
    p.family = baseFamily + (baseFamily == 0xfu ? (eax >> 20) & 0xffu : 0u);
    p.model = ((eax >> 4) & 0xfu) | (baseFamily == 0xfu ? ((eax >> 16) & 0xfu) << 4 : 0u);
    return p;
}

// Processors whose vector units are 128 bits wide run each 256-bit instruction as two halves, so that the AVX2 forms
// are no faster than the SSE2 ones there (measured on a first-generation EPYC, family 0x17 model 1: transformPoints
// in the AVX2 form no faster than in SSE2), and the SSE2 forms are taken: AMD's family 0x15 (the last of which have
// AVX2) and family 0x17 before model 0x30 (Zen and Zen+; Zen 2, from model 0x30, has 256-bit units), and Hygon's
// family 0x18, built on Zen. Every processor with AVX2 and 256-bit units takes the AVX2 forms.
bool halfWidthVectorUnits() {
    const Processor p = processor();
    if (p.amd) return p.family == 0x15u || (p.family == 0x17u && p.model < 0x30u);
    return p.hygon && p.family == 0x18u;
}

// Streaming stores pay on some processors and cost on others, as measured: on a Xeon streaming stores with
// prefetching took an out-of-place transformPoints of 2·10^7 points from 2.41 to 1.63 times memcpy of its bytes, and
// on an AMD EPYC of family 0x19 (Zen 3, under KVM) they made it slower (34.7 against 29.2 ms) while its arithmetic
// took 1.30 ns a point, and a little faster once that took 0.97 (1.24 against 1.27 ns a point, medians of eight
// alternated pinned runs, though some rounds were even; memcpy of the same bytes took 0.85 to 0.9). So Intel's
// processors and AMD's of family 0x19 take them, and the others, which were not measured, do not.
bool streamingStoresPay() {
    const Processor p = processor();
    return p.intel || (p.amd && p.family == 0x19u);
}

std::atomic<bool>& streamingStores() {
    static std::atomic<bool> stream(streamingStoresPay());
    return stream;
}
#endif

// The form that runs fastest on this processor, among those this build has.
ArrayForm fastestForm() {
#if VANTREL_HAVE_AVX2_FORM
    if (runsAvx2() && !halfWidthVectorUnits()) return ArrayForm::avx2;
#endif
    return VANTREL_USE_SSE2 ? ArrayForm::sse2 : ArrayForm::portable;
}

// The form every call takes: the fastest the processor runs unless useArrayForm chose another.
std::atomic<ArrayForm>& chosenForm() {
    static std::atomic<ArrayForm> form(fastestForm());
    return form;
}

// -- The portable forms: the single operations, with the matrix copied once so that no store can change it.

void transformPointsPortable(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count) {
    const cMatrix2 copy = m;
    for (std::size_t i = 0; i < count; ++i) out[i] = vectortransformation_detail::transformPortable(copy, in[i]);
}

void transformPointsPortable(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count) {
    const cMatrix3 copy = m;
    for (std::size_t i = 0; i < count; ++i) out[i] = vectortransformation_detail::transformPortable(copy, in[i]);
}

template <class Vector>
void normalizeEachPortable(Vector* v, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) v[i].normalize();
}

#if VANTREL_USE_SSE2
// -- SSE2: four elements a block, their components transposed into one register of four floats each and widened
// to two registers of two doubles; the transform in space widens its points two floats a load instead.

// The vectors' components as one array of floats: a vector holds nothing but its components.
static_assert(std::is_standard_layout<cVector2>::value && sizeof(cVector2) == 2 * sizeof(float), "packed cVector2");
static_assert(std::is_standard_layout<cVector3>::value && sizeof(cVector3) == 3 * sizeof(float), "packed cVector3");
const float* floatsOf(const void* vectors) { return static_cast<const float*>(vectors); }
float* floatsOf(void* vectors) { return static_cast<float*>(vectors); }

// Four points (x, y) as their four x and their four y.
struct Planar2 {
    __m128 x, y;
};

Planar2 loadPlanar(const cVector2* v) {
    const __m128 a = _mm_loadu_ps(floatsOf(v)), b = _mm_loadu_ps(floatsOf(v) + 4);  // x0 y0 x1 y1, x2 y2 x3 y3
    return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
}

void storePlanar(const Planar2& p, cVector2* v) {
    _mm_storeu_ps(floatsOf(v), _mm_unpacklo_ps(p.x, p.y));
    _mm_storeu_ps(floatsOf(v) + 4, _mm_unpackhi_ps(p.x, p.y));
}

// Four points (x, y, z) as their four x, four y and four z.
struct Planar3 {
    __m128 x, y, z;
};

Planar3 loadPlanar(const cVector3* v) {
    const float* f = floatsOf(v);
    const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);  // x0 y0 z0 x1 ...
    const __m128 x2y2x3y3 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));
    const __m128 y0z0y1z1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));
    return {_mm_shuffle_ps(a, x2y2x3y3, _MM_SHUFFLE(2, 0, 3, 0)),
            _mm_shuffle_ps(y0z0y1z1, x2y2x3y3, _MM_SHUFFLE(3, 1, 2, 0)),
            _mm_shuffle_ps(y0z0y1z1, c, _MM_SHUFFLE(3, 0, 3, 1))};
}

// Four points as their twelve floats in memory order (x0 y0 z0 x1, y1 z1 x2 y2, z2 x3 y3 z3).
struct Interleaved3 {
    __m128 f0, f4, f8;
};

Interleaved3 interleaved(const Planar3& p) {
    const __m128 x0x2y0y2 = _mm_shuffle_ps(p.x, p.y, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 y1y3z1z3 = _mm_shuffle_ps(p.y, p.z, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 z0z2x1x3 = _mm_shuffle_ps(p.z, p.x, _MM_SHUFFLE(3, 1, 2, 0));
    return {_mm_shuffle_ps(x0x2y0y2, z0z2x1x3, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm_shuffle_ps(y1y3z1z3, x0x2y0y2, _MM_SHUFFLE(3, 1, 2, 0)),
            _mm_shuffle_ps(z0z2x1x3, y1y3z1z3, _MM_SHUFFLE(3, 1, 3, 1))};
}

void storePlanar(const Planar3& p, cVector3* v) {
    float* f = floatsOf(v);
    const Interleaved3 r = interleaved(p);
    _mm_storeu_ps(f, r.f0);
    _mm_storeu_ps(f + 4, r.f4);
    _mm_storeu_ps(f + 8, r.f8);
}

// Floats 0–1 and 2–3 of v widened exactly to double.
__m128d widenLow(__m128 v) { return _mm_cvtps_pd(v); }
__m128d widenHigh(__m128 v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); }
// Two pairs of doubles rounded to four floats.
__m128 narrow(__m128d low, __m128d high) { return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)); }

// The cells of rows 0 to rows − 1 of a matrix, each widened to double in both halves of a register.
template <int rows, int columns>
struct WideCells {
    __m128d cell[rows][columns];

    explicit WideCells(const float (*m)[columns]) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) cell[r][c] = _mm_set1_pd(m[r][c]);
    }
};

// One row of the transforms of two points x, y: (x·m(r,0) + y·m(r,1)) + m(r,2), as transformSse2 sums it.
__m128d transformRow(const __m128d* row, __m128d x, __m128d y) {
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, row[0]), _mm_mul_pd(y, row[1])), row[2]);
}

// One row of the transforms of two points x, y, z: ((x·m(r,0) + y·m(r,1)) + z·m(r,2)) + m(r,3).
__m128d transformRow(const __m128d* row, __m128d x, __m128d y, __m128d z) {
    return _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, row[0]), _mm_mul_pd(y, row[1])), _mm_mul_pd(z, row[2])),
                      row[3]);
}

void transformPointsSse2(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count) {
    const WideCells<2, 3> w(m.m);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Planar2 p = loadPlanar(in + i);
        const __m128d x01 = widenLow(p.x), x23 = widenHigh(p.x), y01 = widenLow(p.y), y23 = widenHigh(p.y);
        storePlanar({narrow(transformRow(w.cell[0], x01, y01), transformRow(w.cell[0], x23, y23)),
                     narrow(transformRow(w.cell[1], x01, y01), transformRow(w.cell[1], x23, y23))},
                    out + i);
    }
    const cMatrix2 copy = m;
    for (; i < count; ++i) out[i] = vectortransformation_detail::transformSse2(copy, in[i]);
}

// The points two by two widened as they are loaded, two floats a load, and paired by one shuffle of doubles for each
// coordinate; the rows' results, narrowed, put in memory order by unpacking and one shuffle for each store. On the
// AMD EPYC here, forced, 2.04 → 1.85 ns a point against the four floats of each coordinate transposed first and
// widened from registers.
void transformPointsSse2(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count) {
    using vectortransformation_detail::widenPair;
    const WideCells<3, 4> w(m.m);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const float* f = floatsOf(in + i);
        // Points 0 and 1 (x0 y0, z0 x1, y1 z1), 2 and 3 widened two floats a load, then paired.
        const __m128d x0y0 = widenPair(f), z0x1 = widenPair(f + 2), y1z1 = widenPair(f + 4);
        const __m128d x2y2 = widenPair(f + 6), z2x3 = widenPair(f + 8), y3z3 = widenPair(f + 10);
        const __m128d x01 = _mm_shuffle_pd(x0y0, z0x1, 2), y01 = _mm_shuffle_pd(x0y0, y1z1, 1);
        const __m128d z01 = _mm_shuffle_pd(z0x1, y1z1, 2);
        const __m128d x23 = _mm_shuffle_pd(x2y2, z2x3, 2), y23 = _mm_shuffle_pd(x2y2, y3z3, 1);
        const __m128d z23 = _mm_shuffle_pd(z2x3, y3z3, 2);
        const __m128 a01 = _mm_cvtpd_ps(transformRow(w.cell[0], x01, y01, z01));
        const __m128 b01 = _mm_cvtpd_ps(transformRow(w.cell[1], x01, y01, z01));
        const __m128 c01 = _mm_cvtpd_ps(transformRow(w.cell[2], x01, y01, z01));
        const __m128 a23 = _mm_cvtpd_ps(transformRow(w.cell[0], x23, y23, z23));
        const __m128 b23 = _mm_cvtpd_ps(transformRow(w.cell[1], x23, y23, z23));
        const __m128 c23 = _mm_cvtpd_ps(transformRow(w.cell[2], x23, y23, z23));
        float* o = floatsOf(out + i);
        // a0 b0 c0 a1, b1 c1 a2 b2, c2 a3 b3 c3
        _mm_storeu_ps(o, _mm_shuffle_ps(_mm_unpacklo_ps(a01, b01), _mm_unpacklo_ps(c01, a01), _MM_SHUFFLE(3, 0, 1, 0)));
        _mm_storeu_ps(o + 4,
                      _mm_shuffle_ps(_mm_unpacklo_ps(b01, c01), _mm_unpacklo_ps(a23, b23), _MM_SHUFFLE(1, 0, 3, 2)));
        _mm_storeu_ps(o + 8,
                      _mm_shuffle_ps(_mm_unpacklo_ps(c23, a23), _mm_unpacklo_ps(b23, c23), _MM_SHUFFLE(3, 2, 3, 0)));
    }
    const cMatrix3 copy = m;
    for (; i < count; ++i) out[i] = vectortransformation_detail::transformSse2(copy, in[i]);
}

// The lanes whose float length does not count as zero, as a mask. The other lanes divide by a length that counts
// as zero, and their quotients give way to the fall-back.
__m128 usable(__m128 lengths) { return _mm_cmpge_ps(lengths, _mm_set1_ps(vectortransformation_detail::LEAST_LENGTH)); }

// True when a length is infinite: such a block takes the single operation for each of its elements.
bool anyInfinite(__m128 lengths) {
    return _mm_movemask_ps(_mm_cmpeq_ps(lengths, _mm_set1_ps(std::numeric_limits<float>::infinity()))) != 0;
}

// sqrt(x² + y²) of four vectors in double, rounded to float, as magnitude() forms it.
__m128 lengths(const Planar2& p) {
    const __m128d x01 = widenLow(p.x), x23 = widenHigh(p.x), y01 = widenLow(p.y), y23 = widenHigh(p.y);
    return narrow(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x01, x01), _mm_mul_pd(y01, y01))),
                  _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x23, x23), _mm_mul_pd(y23, y23))));
}

// sqrt((x² + y²) + z²) of four vectors in double, rounded to float, as magnitude() forms it.
__m128 lengths(const Planar3& p) {
    const __m128d x01 = widenLow(p.x), x23 = widenHigh(p.x), y01 = widenLow(p.y), y23 = widenHigh(p.y);
    const __m128d z01 = widenLow(p.z), z23 = widenHigh(p.z);
    const __m128d sum01 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x01, x01), _mm_mul_pd(y01, y01)), _mm_mul_pd(z01, z01));
    const __m128d sum23 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x23, x23), _mm_mul_pd(y23, y23)), _mm_mul_pd(z23, z23));
    return narrow(_mm_sqrt_pd(sum01), _mm_sqrt_pd(sum23));
}

// True when all four lengths are in the usual range: none counts as zero or is NaN, none is infinite. Such blocks
// divide with no fall-back to choose.
bool allUsual(__m128 lengths) {
    const __m128 finite = _mm_cmple_ps(lengths, _mm_set1_ps(FLT_MAX));
    return _mm_movemask_ps(_mm_and_ps(usable(lengths), finite)) == 0xF;
}

// Four vectors divided by their lengths.
Planar2 divided(const Planar2& p, __m128 l) { return {_mm_div_ps(p.x, l), _mm_div_ps(p.y, l)}; }
Planar3 divided(const Planar3& p, __m128 l) { return {_mm_div_ps(p.x, l), _mm_div_ps(p.y, l), _mm_div_ps(p.z, l)}; }

// Each quotient where its length is usable (u), else the fall-back's component: 1 for x, 0 for the others.
__m128 fallBackX(__m128 usable, __m128 quotient) {
    return _mm_or_ps(_mm_and_ps(usable, quotient), _mm_andnot_ps(usable, _mm_set1_ps(1.0f)));
}
__m128 fallBackZero(__m128 usable, __m128 quotient) { return _mm_and_ps(usable, quotient); }
Planar2 orFallBack(__m128 u, const Planar2& q) { return {fallBackX(u, q.x), fallBackZero(u, q.y)}; }
Planar3 orFallBack(__m128 u, const Planar3& q) {
    return {fallBackX(u, q.x), fallBackZero(u, q.y), fallBackZero(u, q.z)};
}

// A block of four vectors as loaded, their lengths, and whether all of these are usual.
template <class Planar>
struct Measured4 {
    Planar p;
    __m128 lengths;
    bool usual;
};

template <class Vector>
inline auto measured4(const Vector* v) {
    using Planar = decltype(loadPlanar(v));
    const Planar p = loadPlanar(v);
    const __m128 l = lengths(p);
    return Measured4<Planar>{p, l, allUsual(l)};
}

// The four vectors at v normalized: the usual blocks divide with no fall-back to choose, blocks with an infinite
// length take the single operation, the others divide and choose the fall-back where a length counts as zero.
template <class Planar, class Vector>
inline void finish4(const Measured4<Planar>& m, Vector* v) {
    if (m.usual) {
        storePlanar(divided(m.p, m.lengths), v);
    } else if (anyInfinite(m.lengths)) {
        normalizeEachPortable(v, 4);
    } else {
        storePlanar(orFallBack(usable(m.lengths), divided(m.p, m.lengths)), v);
    }
}

// Software-pipelined as the AVX2 form below: each step measures the block two ahead before it divides the current
// one, so that the square roots of later blocks and the divisions of this one are in flight together. On the AMD
// EPYC here, in cache: 2.48 → 2.27 ns a vector in space, 2.01 → 1.97 in the plane. The steps are left to the
// compiler's inlining: forcing it (always_inline) made the loop slower with g++ 12, 2.43 ns in space.
template <class Vector>
void normalizeEachSse2(Vector* v, std::size_t count) {
    std::size_t i = 0;
    if (count >= 12) {
        auto current = measured4(v), next = measured4(v + 4);
        for (; i + 12 <= count; i += 4) {
            const auto later = measured4(v + i + 8);
            finish4(current, v + i);
            current = next;
            next = later;
        }
        finish4(current, v + i);
        finish4(next, v + i + 4);
        i += 8;
    }
    for (; i + 4 <= count; i += 4) finish4(measured4(v + i), v + i);
    normalizeEachPortable(v + i, count - i);
}
#endif  // VANTREL_USE_SSE2

#if VANTREL_HAVE_AVX2_FORM
// -- AVX2 with fused multiply-add, chosen at run time on processors that have both: the doubles four to a
// register; the vectors widened as they are loaded (their lanes hold elements 0, 2, 1, 3), which on Zen 3 costs less
// than transposing them, or, for the transform in the plane, not transposed at all. A
// fused multiply-add is used only where its product is of two floats, so exact in double, and it then rounds as the
// separate steps do. Each form clears the registers' upper halves (vzeroupper) before the SSE2 form takes the last
// elements: SSE2 code that runs while they are dirty, there and in the caller, is slowed down, by about 110 ns a
// call as measured here, and g++ 12 left the clearing out before the jump to the SSE2 form of the plane transform.
#define VANTREL_AVX2 __attribute__((target("avx2,fma")))

// Cell (r, c) of m widened to double in all four lanes.
template <class Matrix>
VANTREL_AVX2 __m256d wideCell(const Matrix& m, int r, int c) {
    return _mm256_set1_pd(m.m[r][c]);
}

// A row of four point transforms, ((x·m0 + y·m1) + z·m2) + m3 as transformSse2 sums it, in double. Every product is
// of two floats, so exact in double (24-bit significands give at most 48 bits, and no exponent of such a product
// leaves double's range): a fused multiply-add of y·m1 onto x·m0 rounds the exact sum once, as the addition of the
// separately rounded (so unchanged) product does, and likewise z·m2. So one multiplication, two fused multiply-adds
// and one addition give the bits of three multiplications and three additions (a NaN's sign and payload aside, which
// are the processor's choice in either form), in fewer operations.
VANTREL_AVX2 __m256d transformRow(__m256d x, __m256d y, __m256d z, __m256d m0, __m256d m1, __m256d m2, __m256d m3) {
    return _mm256_add_pd(_mm256_fmadd_pd(z, m2, _mm256_fmadd_pd(y, m1, _mm256_mul_pd(x, m0))), m3);
}

// Eight floats from the four of the first block and the four of the second.
VANTREL_AVX2 __m256 joined(__m128 first, __m128 second) { return _mm256_set_m128(second, first); }

// Two points a register as they lie in memory, (x0, y0, x1, y1) widened: each x and each y doubled within its half
// (x0, x0, x1, x1 and y0, y0, y1, y1) and multiplied by the columns' cells (m00, m10, m00, m10 and m01, m11, m01,
// m11) give (x, y) of both results in place, so that nothing is transposed. The products are exact, as in the
// transform in space, so the fused multiply-add of the y terms onto the x terms has the bits of their sum.
VANTREL_AVX2 void transformPointsAvx2(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count) {
    const __m256d column0 = _mm256_setr_pd(m.m[0][0], m.m[1][0], m.m[0][0], m.m[1][0]);
    const __m256d column1 = _mm256_setr_pd(m.m[0][1], m.m[1][1], m.m[0][1], m.m[1][1]);
    const __m256d translation = _mm256_setr_pd(m.m[0][2], m.m[1][2], m.m[0][2], m.m[1][2]);
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m256d p = _mm256_cvtps_pd(_mm_loadu_ps(floatsOf(in + i)));
        // (x0·m00 + y0·m01, x0·m10 + y0·m11, the same for point 1)
        const __m256d sums =
            _mm256_fmadd_pd(_mm256_permute_pd(p, 0xF), column1, _mm256_mul_pd(_mm256_movedup_pd(p), column0));
        _mm_storeu_ps(floatsOf(out + i), _mm256_cvtpd_ps(_mm256_add_pd(sums, translation)));
    }
    _mm256_zeroupper();
    transformPointsSse2(m, in + i, out + i, count - i);
}

// Arrays whose elements, in and out together, take more than this many bytes leave the last-level cache, and take the
// paths that overlap the arithmetic with the memory traffic: prefetching ahead, and, out of place, streaming
// (non-temporal) stores, which write the results to memory without first reading their lines into the cache. The
// last-level caches of the processors these forms are tuned for hold 8 to 32 MB for a core; smaller arrays keep the
// in-cache paths, which the streaming stores would slow down where the results are read again soon. A fixed size,
// as what the system reports is not always the cache's (a virtual machine here reports 256 MB for a 32 MB cache).
constexpr std::size_t kLargeArrayBytes = std::size_t(32) << 20;
// How far ahead the large paths prefetch their input.
constexpr std::size_t kPrefetchBytes = 4096;

// Four points (x, y, z) as their x, y and z widened to double, the lanes holding points 0, 2, 1 and 3. Each
// register comes from two loads of four floats widened as they are loaded, at floats 0 and 6 for x (x0 y0 z0 x1 and
// x2 y2 z2 x3, so x0 and x1 stand in the first and last lanes of one, x2 and x3 of the other), 1 and 7 for y, 2 and 8
// for z, and one shuffle within the 128-bit halves. On AMD's Zen 3 this is the cheapest transpose measured (0.97 ns a
// point in the whole transform, 1.27 with the four-float transpose of SSE2 before widening, 1.03 with three loads
// transposed in double): there widening a register, narrowing and permuting 128-bit halves run one a cycle and
// contend with each other, while widening as part of a load ran two a cycle, so six such loads cost less than three
// plain loads, their shuffles and three widenings of registers.
struct Wide3 {
    __m256d x, y, z;
};

VANTREL_AVX2 __m256d widenPair(const float* first, const float* second) {
    return _mm256_shuffle_pd(_mm256_cvtps_pd(_mm_loadu_ps(first)), _mm256_cvtps_pd(_mm_loadu_ps(second)), 0xC);
}

VANTREL_AVX2 Wide3 loadWide(const cVector3* v) {
    const float* f = floatsOf(v);
    return {widenPair(f, f + 6), widenPair(f + 1, f + 7), widenPair(f + 2, f + 8)};
}

// The rows' results of four points, narrowed to float, their lanes holding points 0, 2, 1 and 3 (a0 a2 a1 a3,
// b0 b2 b1 b3, c0 c2 c1 c3), as their twelve floats in memory order.
VANTREL_AVX2 Interleaved3 interleavedCrossed(__m128 a, __m128 b, __m128 c) {
    const __m128 a0a2b0b2 = _mm_movelh_ps(a, b), b1b3c1c3 = _mm_movehl_ps(c, b), c0c2a1a3 = _mm_blend_ps(c, a, 0xC);
    return {_mm_shuffle_ps(a0a2b0b2, c0c2a1a3, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm_shuffle_ps(b1b3c1c3, a0a2b0b2, _MM_SHUFFLE(3, 1, 2, 0)),
            _mm_shuffle_ps(c0c2a1a3, b1b3c1c3, _MM_SHUFFLE(3, 1, 3, 1))};
}

// Four transformed points, as three stores of four floats to out (streaming where stream is set: out is then 16-byte
// aligned).
template <bool stream>
VANTREL_AVX2 void storeFour(const Interleaved3& r, cVector3* out) {
    float* f = floatsOf(out);
    if (stream) {
        _mm_stream_ps(f, r.f0);
        _mm_stream_ps(f + 4, r.f4);
        _mm_stream_ps(f + 8, r.f8);
    } else {
        _mm_storeu_ps(f, r.f0);
        _mm_storeu_ps(f + 4, r.f4);
        _mm_storeu_ps(f + 8, r.f8);
    }
}

// The blocks of four points from i on, while whole ones remain; returns where they end.
template <bool prefetch, bool stream>
VANTREL_AVX2 std::size_t transformBlocksAvx2(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t i,
                                             std::size_t count) {
    const __m256d m00 = wideCell(m, 0, 0), m01 = wideCell(m, 0, 1), m02 = wideCell(m, 0, 2), m03 = wideCell(m, 0, 3);
    const __m256d m10 = wideCell(m, 1, 0), m11 = wideCell(m, 1, 1), m12 = wideCell(m, 1, 2), m13 = wideCell(m, 1, 3);
    const __m256d m20 = wideCell(m, 2, 0), m21 = wideCell(m, 2, 1), m22 = wideCell(m, 2, 2), m23 = wideCell(m, 2, 3);
    for (; i + 4 <= count; i += 4) {
        if (prefetch) _mm_prefetch(reinterpret_cast<const char*>(in + i) + kPrefetchBytes, _MM_HINT_T0);
        const Wide3 p = loadWide(in + i);
        storeFour<stream>(interleavedCrossed(_mm256_cvtpd_ps(transformRow(p.x, p.y, p.z, m00, m01, m02, m03)),
                                             _mm256_cvtpd_ps(transformRow(p.x, p.y, p.z, m10, m11, m12, m13)),
                                             _mm256_cvtpd_ps(transformRow(p.x, p.y, p.z, m20, m21, m22, m23))),
                          out + i);
    }
    return i;
}

VANTREL_AVX2 void transformPointsAvx2(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count) {
    std::size_t i = 0;
    const bool large = count > kLargeArrayBytes / (in == out ? 1 : 2) / sizeof(cVector3);
    if (!large) {
        i = transformBlocksAvx2<false, false>(m, in, out, i, count);
    } else if (in == out) {
        i = transformBlocksAvx2<true, false>(m, in, out, i, count);
    } else {
        // The points one by one until out is 16-byte aligned, as streaming stores need: at most three of them, as a
        // point takes 12 bytes, unless out is not aligned to its floats.
        const cMatrix3 copy = m;
        for (; i < 3 && (reinterpret_cast<std::uintptr_t>(out + i) & 15u) != 0; ++i)
            out[i] = vectortransformation_detail::transformSse2(copy, in[i]);
        if (streamingStores().load(std::memory_order_relaxed) &&
            (reinterpret_cast<std::uintptr_t>(out + i) & 15u) == 0) {
            i = transformBlocksAvx2<true, true>(m, in, out, i, count);
            _mm_sfence();  // the streamed results reach memory before any later store
        } else {
            i = transformBlocksAvx2<true, false>(m, in, out, i, count);
        }
    }
    _mm256_zeroupper();
    transformPointsSse2(m, in + i, out + i, count - i);
}

// Eight float lengths from the sums of squares of two blocks, each square root and rounding as magnitude()'s.
VANTREL_AVX2 __m256 lengthsFromSums(__m256d first, __m256d second) {
    return joined(_mm256_cvtpd_ps(_mm256_sqrt_pd(first)), _mm256_cvtpd_ps(_mm256_sqrt_pd(second)));
}

VANTREL_AVX2 bool anyInfinite(__m256 lengths) {
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    return _mm256_movemask_ps(_mm256_cmp_ps(lengths, infinity, _CMP_EQ_OQ)) != 0;
}

// As usable, eight lanes.
VANTREL_AVX2 __m256 usable(__m256 lengths) {
    return _mm256_cmp_ps(lengths, _mm256_set1_ps(vectortransformation_detail::LEAST_LENGTH), _CMP_GE_OS);
}

// True when all eight lengths are in the usual range: none counts as zero or is NaN, none is infinite. Such blocks
// divide without choosing the fall-back for each quotient, which cost 2 to 3 % of the loop.
VANTREL_AVX2 bool allUsual(__m256 lengths) {
    const __m256 finite = _mm256_cmp_ps(lengths, _mm256_set1_ps(FLT_MAX), _CMP_LE_OQ);
    return _mm256_movemask_ps(_mm256_and_ps(usable(lengths), finite)) == 0xFF;
}

// The steps of the pipelined loop of normalizeEach below, inlined even where they appear several times: g++ 12 made
// calls of them that passed the blocks through memory, which made the loop twice as slow.
#define VANTREL_AVX2_STEP VANTREL_AVX2 __attribute__((always_inline)) inline

// normalizeEach transposes nothing. The sums of squares take the coordinates of four vectors widened as they are
// loaded, the vectors in the order 0, 2, 1, 3 in the lanes. The divisions take the vectors' floats as they lie in
// memory, registers of eight (three for eight vectors in space, two in the plane), each divided by its lanes'
// lengths, which one permutation of the eight lengths gives, and are stored as they are. Measured in cache on the
// AMD EPYC of family 0x19 here (10^5 vectors in space, both forms pipelined as below): 1.14 ns a vector, against
// 1.26 with the three coordinates transposed into registers of eight for the divisions and back for the stores.

// (x² + y²) + z² in double, as magnitude() sums it. Every square is of a float, so exact in double (at most 48
// significant bits, and no exponent of such a square leaves double's range): a fused multiply-add of y² onto x²
// rounds the exact sum once, as the addition of the separately rounded (so unchanged) square does, and likewise z².
// So one multiplication and two fused multiply-adds give the bits of three multiplications and two additions (a
// NaN's sign and payload aside, which are the processor's choice in either form).
VANTREL_AVX2_STEP __m256d sumOfSquares(__m256d x, __m256d y, __m256d z) {
    return _mm256_fmadd_pd(z, z, _mm256_fmadd_pd(y, y, _mm256_mul_pd(x, x)));
}

// The sums of squares of the four vectors at v, vectors 0, 2, 1 and 3 in the lanes.
VANTREL_AVX2_STEP __m256d sumsOfSquaresOfFour(const cVector3* v) {
    const Wide3 w = loadWide(v);
    return sumOfSquares(w.x, w.y, w.z);
}

// The sums x² + y² of the four vectors at v, vectors 0, 2, 1 and 3 in the lanes, as magnitude() forms them: two
// vectors a load, (x0, y0, x1, y1) widened, the x and the y of both loads side by side within the halves. The
// squares are exact, so the fused multiply-add rounds their sum once, as the addition does.
VANTREL_AVX2_STEP __m256d sumsOfSquaresOfFour(const cVector2* v) {
    const float* f = floatsOf(v);
    const __m256d first = _mm256_cvtps_pd(_mm_loadu_ps(f)), second = _mm256_cvtps_pd(_mm_loadu_ps(f + 4));
    const __m256d x = _mm256_unpacklo_pd(first, second), y = _mm256_unpackhi_pd(first, second);
    return _mm256_fmadd_pd(y, y, _mm256_mul_pd(x, x));
}

// The float lengths of eight vectors, each the square root in double of the sum of squares rounded to float, as
// magnitude() forms it, vectors 0, 2, 1, 3, 4, 6, 5 and 7 in the lanes; usual marks the blocks whose lengths are all
// in the usual range (none counts as zero or is NaN, none is infinite), which divide with no fall-back to choose.
struct Lengths8 {
    __m256 lengths;
    bool usual;
};

template <class Vector>
VANTREL_AVX2_STEP Lengths8 lengths8(const Vector* v) {
    const __m256 l = lengthsFromSums(sumsOfSquaresOfFour(v), sumsOfSquaresOfFour(v + 4));
    return {l, allUsual(l)};
}

// The eight floats at f divided by their vectors' lengths; where checked, the fall-back's floats where the length
// counts as zero (or is NaN). lanes picks each float's length from l; fallBack holds the fall-back's floats at the
// same places.
template <bool checked>
VANTREL_AVX2_STEP void divide8(float* f, __m256 l, __m256i lanes, __m256 fallBack) {
    const __m256 lengths = _mm256_permutevar8x32_ps(l, lanes);
    const __m256 quotients = _mm256_div_ps(_mm256_loadu_ps(f), lengths);
    _mm256_storeu_ps(f, checked ? _mm256_blendv_ps(fallBack, quotients, usable(lengths)) : quotients);
}

// The eight vectors at v divided by their lengths l, in place. The lanes of l hold the lengths in the order of
// lengths8; in space, those of the vectors of floats 0–7 (vectors 0 0 0 1 1 1 2 2), 8–15 (2 3 3 3 4 4 4 5) and 16–23
// (5 5 6 6 6 7 7 7); in the plane, of floats 0–7 (vectors 0 0 1 1 2 2 3 3) and 8–15 (4 4 5 5 6 6 7 7).
template <bool checked>
VANTREL_AVX2_STEP void divideEight(__m256 l, cVector3* v) {
    float* f = floatsOf(v);
    divide8<checked>(f, l, _mm256_setr_epi32(0, 0, 0, 2, 2, 2, 1, 1), _mm256_setr_ps(1, 0, 0, 1, 0, 0, 1, 0));
    divide8<checked>(f + 8, l, _mm256_setr_epi32(1, 3, 3, 3, 4, 4, 4, 6), _mm256_setr_ps(0, 1, 0, 0, 1, 0, 0, 1));
    divide8<checked>(f + 16, l, _mm256_setr_epi32(6, 6, 5, 5, 5, 7, 7, 7), _mm256_setr_ps(0, 0, 1, 0, 0, 1, 0, 0));
}

template <bool checked>
VANTREL_AVX2_STEP void divideEight(__m256 l, cVector2* v) {
    float* f = floatsOf(v);
    divide8<checked>(f, l, _mm256_setr_epi32(0, 0, 2, 2, 1, 1, 3, 3), _mm256_setr_ps(1, 0, 1, 0, 1, 0, 1, 0));
    divide8<checked>(f + 8, l, _mm256_setr_epi32(4, 4, 6, 6, 5, 5, 7, 7), _mm256_setr_ps(1, 0, 1, 0, 1, 0, 1, 0));
}

// The eight vectors at v normalized: the usual blocks divide with no fall-back to choose, blocks with an infinite
// length take the single operation, the others divide and choose the fall-back where a length counts as zero.
template <class Vector>
VANTREL_AVX2_STEP void finish8(const Lengths8& l, Vector* v) {
    if (l.usual) {
        divideEight<false>(l.lengths, v);
    } else if (anyInfinite(l.lengths)) {
        normalizeEachPortable(v, 8);
    } else {
        divideEight<true>(l.lengths, v);
    }
}

// The blocks of eight vectors while whole ones remain; returns where they end. Software-pipelined: each step
// measures the block two ahead before it divides the current one, so that the square roots of later blocks, whose
// latency is long, and the divisions of this one, which share one divider, are both in flight when the processor
// takes them in program order. Each block is read and written apart from the others, so that measuring ahead reads
// nothing that a store not yet made would change. On the AMD EPYC here, in cache, measuring and dividing each block
// in one step took 1.25 ns a vector in space (the loop waiting on square roots with nothing to overlap), one block
// ahead 1.19, two 1.14 and three 1.14.
template <bool prefetch, class Vector>
VANTREL_AVX2 std::size_t normalizeBlocksAvx2(Vector* v, std::size_t count) {
    if (count < 16) {
        if (count < 8) return 0;
        finish8(lengths8(v), v);
        return 8;
    }
    Lengths8 current = lengths8(v), next = lengths8(v + 8);
    std::size_t i = 0;
    for (; i + 24 <= count; i += 8) {
        if (prefetch) {
            _mm_prefetch(reinterpret_cast<const char*>(v + i + 16) + kPrefetchBytes, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(v + i + 16) + kPrefetchBytes + 64, _MM_HINT_T0);
        }
        const Lengths8 later = lengths8(v + i + 16);
        finish8(current, v + i);
        current = next;
        next = later;
    }
    finish8(current, v + i);
    finish8(next, v + i + 8);
    return i + 16;
}

// In place, so without streaming stores (they made the in-place form slower where they were tried): prefetching
// alone for arrays that leave the last-level cache.
template <class Vector>
VANTREL_AVX2 void normalizeEachAvx2(Vector* v, std::size_t count) {
    const std::size_t i = count > kLargeArrayBytes / sizeof(Vector) ? normalizeBlocksAvx2<true>(v, count)
                                                                    : normalizeBlocksAvx2<false>(v, count);
    _mm256_zeroupper();
    normalizeEachSse2(v + i, count - i);
}
#endif  // VANTREL_HAVE_AVX2_FORM

}  // namespace

namespace vectortransformation_detail {

bool useArrayForm(ArrayForm form) {
    const ArrayForm fastest = fastestForm();
    if (form == ArrayForm::automatic) form = fastest;
#if VANTREL_HAVE_AVX2_FORM
    const bool avx2 = runsAvx2();
#else
    const bool avx2 = false;
#endif
    const bool available = form == ArrayForm::portable || (form == ArrayForm::sse2 && VANTREL_USE_SSE2) ||
                           (form == ArrayForm::avx2 && avx2);
    if (available) chosenForm().store(form, std::memory_order_relaxed);
    return available;
}

void useStreamingStores(StreamingStores choice) {
#if VANTREL_HAVE_AVX2_FORM
    const bool stream = choice == StreamingStores::automatic ? streamingStoresPay() : choice == StreamingStores::always;
    streamingStores().store(stream, std::memory_order_relaxed);
#else
    (void)choice;
#endif
}

ArrayForm arrayFormInUse() { return chosenForm().load(std::memory_order_relaxed); }

}  // namespace vectortransformation_detail

// Each call takes the chosen form for all its elements.

void transformPoints(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count) {
    switch (chosenForm().load(std::memory_order_relaxed)) {
#if VANTREL_HAVE_AVX2_FORM
        case ArrayForm::avx2:
            return transformPointsAvx2(m, in, out, count);
#endif
#if VANTREL_USE_SSE2
        case ArrayForm::sse2:
            return transformPointsSse2(m, in, out, count);
#endif
        default:
            return transformPointsPortable(m, in, out, count);
    }
}

void transformPoints(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count) {
    switch (chosenForm().load(std::memory_order_relaxed)) {
#if VANTREL_HAVE_AVX2_FORM
        case ArrayForm::avx2:
            return transformPointsAvx2(m, in, out, count);
#endif
#if VANTREL_USE_SSE2
        case ArrayForm::sse2:
            return transformPointsSse2(m, in, out, count);
#endif
        default:
            return transformPointsPortable(m, in, out, count);
    }
}

void normalizeEach(cVector2* v, std::size_t count) {
    switch (chosenForm().load(std::memory_order_relaxed)) {
#if VANTREL_HAVE_AVX2_FORM
        case ArrayForm::avx2:
            return normalizeEachAvx2(v, count);
#endif
#if VANTREL_USE_SSE2
        case ArrayForm::sse2:
            return normalizeEachSse2(v, count);
#endif
        default:
            return normalizeEachPortable(v, count);
    }
}

void normalizeEach(cVector3* v, std::size_t count) {
    switch (chosenForm().load(std::memory_order_relaxed)) {
#if VANTREL_HAVE_AVX2_FORM
        case ArrayForm::avx2:
            return normalizeEachAvx2(v, count);
#endif
#if VANTREL_USE_SSE2
        case ArrayForm::sse2:
            return normalizeEachSse2(v, count);
#endif
        default:
            return normalizeEachPortable(v, count);
    }
}
