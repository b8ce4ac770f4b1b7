// Cameras: the projections and the view transform of OpenGL's conventions, and the projected point transform.

#include "geometry/vectortransformation.h"

#include "geometry/detail/trigonometry.h"

#include <cfloat>
#include <cmath>

using vectortransformation_detail::countsAsZero;

namespace {

// A double rounded to float, a value beyond the float range becoming the largest float of its sign, so that no
// finite input gives an infinite result; a NaN stays NaN.
float saturated(double value) {
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

// A cell of a built matrix: saturated, and a −0 made +0, so that a cell that is zero has the identity's bits.
float cell(double value) { return saturated(value + 0.0); }

// cot(fovY/2) as cos/sin of the half angle, both the library's own (the same bits with every C library); 1, the
// cotangent of π/4, when either counts as zero: a field of view of 0 or π (or a multiple of 2π) has no usable
// projection.
double cotangentOfHalf(float fovY) {
    const double half = 0.5 * double(fovY);
    const double sine = vectortransformation_detail::sine(half), cosine = vectortransformation_detail::cosine(half);
    if (countsAsZero(sine) || countsAsZero(cosine)) return 1.0;
    return cosine / sine;
}

// The aspect ratio, 1 when it counts as zero.
double usableAspect(float aspect) { return countsAsZero(aspect) ? 1.0 : double(aspect); }

// The extent hi − lo of a view volume along one axis, 2 when it counts as zero (the volume then spans 2 about the
// same centre).
double usableSpan(float lo, float hi) {
    const double span = double(hi) - double(lo);
    return countsAsZero(span) ? 2.0 : span;
}

// Rows 2 and 3 of a perspective projection with OpenGL's depth −1 at the near plane and 1 at the far one, the far
// plane at infinity (the limit of the cells as zFar grows) when zFar is infinite or zFar − zNear counts as zero.
void setPerspectiveDepth(cMatrix3& p, float zNear, float zFar) {
    const double n = zNear, f = zFar;
    if (std::isinf(f) || countsAsZero(f - n)) {
        p.m[2][2] = -1.0f;
        p.m[2][3] = cell(-2.0 * n);
    } else {
        p.m[2][2] = cell(-(f + n) / (f - n));
        p.m[2][3] = cell(-(2.0 * f * n) / (f - n));
    }
    p.m[3][2] = -1.0f;
    p.m[3][3] = 0.0f;
}

// A matrix of zeros, which the projections fill.
cMatrix3 zeroMatrix() {
    cMatrix3 p;
    p.m[0][0] = p.m[1][1] = p.m[2][2] = p.m[3][3] = 0.0f;
    return p;
}

// The up of the default camera, +y, turned by the shortest turn taking its line of sight −z onto the unit direction
// f: (−fx·fy·k, fx²·k − fz, fy) with k = 1 / (1 − fz), which is perpendicular to f and of unit length. Where fz > 0
// the equal (1 + fz) / (fx² + fy²) stands in for k, which cancels nothing as fz nears 1; straight along +z (no
// shortest turn) the half turn about x gives −y.
void upTurnedOnto(const double (&f)[3], double (&up)[3]) {
    const double across = f[0] * f[0] + f[1] * f[1];
    if (across == 0.0) {
        up[0] = 0.0, up[1] = f[2] > 0.0 ? -1.0 : 1.0, up[2] = 0.0;
        return;
    }
    const double k = f[2] <= 0.0 ? 1.0 / (1.0 - f[2]) : (1.0 + f[2]) / across;
    up[0] = -f[0] * f[1] * k;
    up[1] = f[0] * f[0] * k - f[2];
    up[2] = f[1];
}

void cross(const double (&a)[3], const double (&b)[3], double (&out)[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double squaredLength(const double (&v)[3]) { return (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]; }

// Stores a row of four cells. With SSE2 in one store, which a caller copying the matrix reads back with loads of
// the same width: four separate stores there would make each such load wait until they reach the cache.
void storeRow(float* row, float a, float b, float c, float d) {
#if VANTREL_USE_SSE2
    _mm_storeu_ps(row, _mm_setr_ps(a, b, c, d));
#else
    row[0] = a, row[1] = b, row[2] = c, row[3] = d;
#endif
}

}  // namespace

cVector3 cMatrix3::transformProjected(const cVector3& p) const {
    const double x = p.x(), y = p.y(), z = p.z();
    double out[4];
    for (int r = 0; r < 4; ++r) out[r] = ((x * m[r][0] + y * m[r][1]) + z * m[r][2]) + m[r][3];
    double w = out[3];
    if (countsAsZero(w)) w = w < 0.0 ? -0.00001 : 0.00001;
    return cVector3(saturated(out[0] / w), saturated(out[1] / w), saturated(out[2] / w));
}

cMatrix3 cMatrix3::perspective(float fovY, float aspect, float zNear, float zFar) {
    const double f = cotangentOfHalf(fovY);
    cMatrix3 p = zeroMatrix();
    p.m[0][0] = cell(f / usableAspect(aspect));
    p.m[1][1] = cell(f);
    setPerspectiveDepth(p, zNear, zFar);
    return p;
}

cMatrix3 cMatrix3::perspectiveReversedZ(float fovY, float aspect, float zNear) {
    // Clip z is zNear whatever the depth, and w the distance: z / w is 1 at the near plane and falls towards 0.
    const double f = cotangentOfHalf(fovY);
    cMatrix3 p = zeroMatrix();
    p.m[0][0] = cell(f / usableAspect(aspect));
    p.m[1][1] = cell(f);
    p.m[2][3] = cell(zNear);
    p.m[3][2] = -1.0f;
    return p;
}

cMatrix3 cMatrix3::frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
    const double width = usableSpan(left, right), height = usableSpan(bottom, top);
    const double n2 = 2.0 * double(zNear);
    cMatrix3 p = zeroMatrix();
    p.m[0][0] = cell(n2 / width);
    p.m[0][2] = cell((double(right) + left) / width);
    p.m[1][1] = cell(n2 / height);
    p.m[1][2] = cell((double(top) + bottom) / height);
    setPerspectiveDepth(p, zNear, zFar);
    return p;
}

cMatrix3 cMatrix3::orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    const double width = usableSpan(left, right), height = usableSpan(bottom, top), depth = usableSpan(zNear, zFar);
    cMatrix3 p;
    p.m[0][0] = cell(2.0 / width);
    p.m[0][3] = cell(-(double(right) + left) / width);
    p.m[1][1] = cell(2.0 / height);
    p.m[1][3] = cell(-(double(top) + bottom) / height);
    p.m[2][2] = cell(-2.0 / depth);
    p.m[2][3] = cell(-(double(zFar) + zNear) / depth);
    return p;
}

cMatrix3 cMatrix3::lookAt(const cVector3& eye, const cVector3& target, const cVector3& up) {
    // With d = target − eye: the line of sight f = d / |d|, the camera's right s = r / |r| for r = d × up, and its up
    // u = s × f = (r × d) / (|r| |d|), all in double. The products with the eye are formed from d, r and r × d
    // before their lengths are known, so that two square roots and divisions side by side are all the cells wait on.
    const double ex = eye.x(), ey = eye.y(), ez = eye.z();
    double d[3] = {target.x() - ex, target.y() - ey, target.z() - ez};
    double dSquared = squaredLength(d), dLength = std::sqrt(dSquared);
    if (countsAsZero(dLength)) {
        d[0] = 0.0, d[1] = 0.0, d[2] = -1.0;
        dSquared = dLength = 1.0;
    }
    double upward[3] = {up.x(), up.y(), up.z()}, r[3];
    cross(d, upward, r);
    double rSquared = squaredLength(r);
    // |r|² is |d|² |up|² sin² of their angle; the up's length plays no part, as for any direction. Compared squared,
    // so that no square root waits on the test.
    if (!(rSquared > 1e-10 * (dSquared * squaredLength(upward)))) {
        const double toUnit = 1.0 / dLength;
        for (double& c : d) c *= toUnit;
        dLength = 1.0;
        upTurnedOnto(d, upward);
        cross(d, upward, r);
        rSquared = squaredLength(r);
    }
    double w[3];
    cross(r, d, w);
    const double dToUnit = 1.0 / dLength, rToUnit = 1.0 / std::sqrt(rSquared);
    const double wToUnit = rToUnit * dToUnit;
    // The rows s, u and −f and their products with the eye, unscaled. A cell whose value is 0 may be −0 here (as in
    // GLM): making it +0 cost a tenth of the time.
    const auto withEye = [ex, ey, ez](const double(&v)[3]) { return (v[0] * ex + v[1] * ey) + v[2] * ez; };
    const double row0[4] = {r[0], r[1], r[2], -withEye(r)};
    const double row1[4] = {w[0], w[1], w[2], -withEye(w)};
    const double row2[4] = {-d[0], -d[1], -d[2], withEye(d)};

    // Only the translation can leave the float range, where the eye is near its end.
    const auto scaled = [](const double(&row)[4], double scale, float* out) {
        storeRow(out, static_cast<float>(row[0] * scale), static_cast<float>(row[1] * scale),
                 static_cast<float>(row[2] * scale), saturated(row[3] * scale));
    };
    cMatrix3 view;
    scaled(row0, rToUnit, view.m[0]);
    scaled(row1, wToUnit, view.m[1]);
    scaled(row2, dToUnit, view.m[2]);
    storeRow(view.m[3], 0.0f, 0.0f, 0.0f, 1.0f);
    return view;
}

cMatrix2 cMatrix2::orthographic(float left, float right, float bottom, float top) {
    const double width = usableSpan(left, right), height = usableSpan(bottom, top);
    cMatrix2 p;
    p.m[0][0] = cell(2.0 / width);
    p.m[0][2] = cell(-(double(right) + left) / width);
    p.m[1][1] = cell(2.0 / height);
    p.m[1][2] = cell(-(double(top) + bottom) / height);
    return p;
}
