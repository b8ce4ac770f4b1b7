// cQuaternion: normalisation, rotating vectors, the conversions to and from axis-angle rotations, matrices and
// Euler angles, slerp and nlerp; and cMatrix3::rotation(q) and cMatrix3::decompose.

#include "geometry/quaternion.h"

#include "geometry/detail/trigonometry.h"

#include <cfloat>
#include <cmath>

using vectortransformation_detail::arcTangent2;
using vectortransformation_detail::cosine;
using vectortransformation_detail::countsAsZero;
using vectortransformation_detail::sine;

namespace {

// A quaternion normalised in double, not rounded.
struct UnitQuaternion {
    double w, x, y, z;
};

// w² + x² + y² + z² in double: each square of a float is exact there, so only the three additions round.
double squaredMagnitude(const cQuaternion& q) {
    return ((double(q.w()) * q.w() + double(q.x()) * q.x()) + double(q.y()) * q.y()) + double(q.z()) * q.z();
}

// Whether a quaternion of squared magnitude n counts as zero: its magnitude below the double 0.00001, or NaN. The
// square root is taken only near the threshold, where it decides.
bool countsAsZeroSquared(double n) { return !(n >= 1.1e-10) && countsAsZero(std::sqrt(n)); }

// q divided by its magnitude in double; the identity when the magnitude counts as zero (NaN included).
UnitQuaternion unitInDouble(const cQuaternion& q) {
    const double length = std::sqrt(squaredMagnitude(q));
    if (countsAsZero(length)) return {1.0, 0.0, 0.0, 0.0};
    return {q.w() / length, q.x() / length, q.y() / length, q.z() / length};
}

// (w, x, y, z) rounded to floats. With SSE2 through one 16-byte store, from which the caller's wider loads of the
// result forward: separate float stores there would make such a load wait until they reach the cache.
cQuaternion roundedQuaternion(double w, double x, double y, double z) {
#if VANTREL_USE_SSE2
    cQuaternion q;
    _mm_storeu_ps(reinterpret_cast<float*>(&q),  // cQuaternion is its four floats
                  _mm_movelh_ps(_mm_cvtpd_ps(_mm_set_pd(x, w)), _mm_cvtpd_ps(_mm_set_pd(z, y))));
    return q;
#else
    return cQuaternion(static_cast<float>(w), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
#endif
}

// The unit quaternion of (w, x, y, z), rounded once per component; the identity when its length counts as zero.
cQuaternion roundedUnit(double w, double x, double y, double z) {
    const double length = std::sqrt(((w * w + x * x) + y * y) + z * z);
    if (countsAsZero(length)) return cQuaternion();
    const double inverse = 1.0 / length;
    return roundedQuaternion(w * inverse, x * inverse, y * inverse, z * inverse);
}

// q.normalized(), here where interpolate() can have it inline.
inline cQuaternion normalizedOf(const cQuaternion& q) {
    // A quaternion normalised and rounded to floats keeps w² + x² + y² + z² within about 2^−22 of 1; dividing it
    // again would only move last bits, so it is kept, and normalized() of normalized() is the same bits.
    if (std::fabs(squaredMagnitude(q) - 1.0) <= 0x1p-21) return q;
    const UnitQuaternion u = unitInDouble(q);
    return roundedQuaternion(u.w, u.x, u.y, u.z);
}

// The vector (x, y, z) rounded to floats. With SSE2, x and y in one 8-byte store, from which the caller's load of the
// pair forwards: two float stores there would make that load wait until they reach the cache.
cVector3 roundedVector(double x, double y, double z) {
#if VANTREL_USE_SSE2
    cVector3 v;
    float* out = reinterpret_cast<float*>(&v);  // cVector3 is its three floats
    _mm_storel_pi(reinterpret_cast<__m64*>(out), _mm_cvtpd_ps(_mm_set_pd(y, x)));
    _mm_store_ss(out + 2, _mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(z)));
    return v;
#else
    return cVector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
#endif
}

// Stores the row (a, b, c, d) of a matrix rounded to floats. With SSE2 in one 16-byte store, from which the caller's
// loads of the same width forward: four float stores there would make each such load wait until they reach the cache.
void storeRoundedRow(float* row, double a, double b, double c, double d) {
#if VANTREL_USE_SSE2
    _mm_storeu_ps(row, _mm_movelh_ps(_mm_cvtpd_ps(_mm_set_pd(b, a)), _mm_cvtpd_ps(_mm_set_pd(d, c))));
#else
    row[0] = static_cast<float>(a), row[1] = static_cast<float>(b), row[2] = static_cast<float>(c);
    row[3] = static_cast<float>(d);
#endif
}

// The rotation matrix of q / |q| in double, from the floats and s = 2 / |q|² without normalising q first: each
// product of two components is exact, so one division is the only rounding before the sums. The identity when the
// magnitude counts as zero.
inline void rotationCells(const cQuaternion& q, double (&r)[3][3]) {
    const double n = squaredMagnitude(q);
    const double s = countsAsZeroSquared(n) ? 0.0 : 2.0 / n;
    const double w = q.w(), x = q.x(), y = q.y(), z = q.z();
    const double xx = x * x, yy = y * y, zz = z * z;
    const double xy = x * y, xz = x * z, yz = y * z;
    const double wx = w * x, wy = w * y, wz = w * z;
    r[0][0] = 1.0 - s * (yy + zz);
    r[0][1] = s * (xy - wz);
    r[0][2] = s * (xz + wy);
    r[1][0] = s * (xy + wz);
    r[1][1] = 1.0 - s * (xx + zz);
    r[1][2] = s * (yz - wx);
    r[2][0] = s * (xz - wy);
    r[2][1] = s * (yz + wx);
    r[2][2] = 1.0 - s * (xx + yy);
}

// The unit quaternion, w ≥ 0, of a rotation matrix given in double, by the largest of the trace and the diagonal
// cells: the square root is then taken of a number of at least 1, and no component comes from the difference of two
// nearly equal ones, so rotations near π are as accurate as the others. Ties go to the trace, then x, y, z.
cQuaternion quaternionOfRotation(const double (&r)[3][3]) {
    const double trace = (r[0][0] + r[1][1]) + r[2][2];
    int largest = -1;  // -1 for the trace, else the index of the diagonal cell
    double largestValue = trace;
    for (int i = 0; i < 3; ++i)
        if (r[i][i] > largestValue) largest = i, largestValue = r[i][i];
    double q[4];  // w, x, y, z
    if (largest < 0) {
        const double t = 1.0 + trace;
        if (!(t > 0.0)) return cQuaternion();  // only columns that are no rotation get here
        const double s = 0.5 / std::sqrt(t);
        q[0] = 0.25 / s;
        q[1] = (r[2][1] - r[1][2]) * s;
        q[2] = (r[0][2] - r[2][0]) * s;
        q[3] = (r[1][0] - r[0][1]) * s;
    } else {
        const int i = largest, j = (i + 1) % 3, k = (i + 2) % 3;
        const double t = ((1.0 + r[i][i]) - r[j][j]) - r[k][k];
        if (!(t > 0.0)) return cQuaternion();
        const double s = 0.5 / std::sqrt(t);
        q[0] = (r[k][j] - r[j][k]) * s;
        q[1 + i] = 0.25 / s;
        q[1 + j] = (r[j][i] + r[i][j]) * s;
        q[1 + k] = (r[k][i] + r[i][k]) * s;
    }
    if (q[0] < 0.0)
        for (double& component : q) component = -component;
    return roundedUnit(q[0], q[1], q[2], q[3]);
}

// Column j of the upper 3 × 3 of m in double.
void columnInDouble(const cMatrix3& m, int j, double (&c)[3]) {
    for (int i = 0; i < 3; ++i) c[i] = m.m[i][j];
}

double dot3(const double (&a)[3], const double (&b)[3]) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; }

// The determinant of the three columns u[0], u[1], u[2]: u[0] · (u[1] × u[2]).
double determinantOfColumns(const double (&u)[3][3]) {
    const double cross[3] = {u[1][1] * u[2][2] - u[1][2] * u[2][1], u[1][2] * u[2][0] - u[1][0] * u[2][2],
                             u[1][0] * u[2][1] - u[1][1] * u[2][0]};
    return dot3(u[0], cross);
}

// The axis whose column is mirrored in a matrix of negative determinant: the one whose unit column has the smallest
// diagonal cell, so that a plain mirror along one axis comes back as that axis; the first on a tie.
int mirroredAxis(const double (&u)[3][3]) {
    int axis = 0;
    for (int j = 1; j < 3; ++j)
        if (u[j][j] < u[axis][axis]) axis = j;
    return axis;
}

// The rotation matrix with the unit columns u[0], u[1], u[2].
void cellsOfColumns(const double (&u)[3][3], double (&r)[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = u[j][i];
}

// Interpolation between a and b along the shorter arc: by angle (slerp) or along the chord (nlerp), the result
// normalised. The endpoints are the normalised inputs themselves, so t = 0 and t = 1 give them bit for bit.
cQuaternion interpolate(const cQuaternion& a, const cQuaternion& b, float t, bool spherical) {
    const cQuaternion from = normalizedOf(a);
    if (t == 0.0f) return from;
    cQuaternion to = normalizedOf(b);
    // q and −q are the same rotation; the one nearer from gives the shorter arc. Negation is exact.
    if (from % to < 0.0f) to = cQuaternion(-to.w(), -to.x(), -to.y(), -to.z());
    if (t == 1.0f) return to;
    const double f[4] = {from.w(), from.x(), from.y(), from.z()};
    const double g[4] = {to.w(), to.x(), to.y(), to.z()};
    double weightFrom = 1.0 - double(t), weightTo = t;
    if (spherical) {
        // The angle between the two as unit 4-vectors from half the chords: θ/2 = atan2(|f − g|, |f + g|) is
        // accurate at every angle, where acos of the dot product loses half its digits near 0.
        double difference = 0.0, sum = 0.0;
        for (int i = 0; i < 4; ++i) {
            difference += (f[i] - g[i]) * (f[i] - g[i]);
            sum += (f[i] + g[i]) * (f[i] + g[i]);
        }
        const double chord = std::sqrt(difference), across = std::sqrt(sum);
        const double angle = 2.0 * arcTangent2(chord, across);
        // Below the zero rule's 0.00001 the chord and the arc differ by less than float rounding: nlerp's weights.
        // Above it sin((1 − t)θ) and sin(tθ) over sin θ = 2 sin(θ/2) cos(θ/2) = |f − g|·|f + g| / 2, which saves a
        // sine; what rounding leaves of the inputs' length scales both weights alike, and the normalisation below
        // takes it out.
        if (!countsAsZero(angle)) {
            const double inverseSine = 2.0 / (chord * across);
            weightFrom = sine(weightFrom * angle) * inverseSine;
            weightTo = sine(double(t) * angle) * inverseSine;
        }
    }
    // With the shorter arc the blend never vanishes: its squared length is at least 1/2 for t in [0, 1] and at least
    // 1 outside, so roundedUnit's fall-back is not reached from finite input.
    return roundedUnit(weightFrom * f[0] + weightTo * g[0], weightFrom * f[1] + weightTo * g[1],
                       weightFrom * f[2] + weightTo * g[2], weightFrom * f[3] + weightTo * g[3]);
}

// The three axes of an order: first, middle, last (0 is x, 1 is y, 2 is z).
struct OrderAxes {
    int first, middle, last;
};

OrderAxes axesOf(cEulerOrder order) {
    switch (order) {
        case cEulerOrder::xyz:
            return {0, 1, 2};
        case cEulerOrder::xzy:
            return {0, 2, 1};
        case cEulerOrder::yxz:
            return {1, 0, 2};
        case cEulerOrder::yzx:
            return {1, 2, 0};
        case cEulerOrder::zxy:
            return {2, 0, 1};
        case cEulerOrder::zyx:
            return {2, 1, 0};
    }
    return {0, 1, 2};
}

// The cosine of the middle angle below which euler() takes the order as locked: 2^−22, so that the floats nearest
// ±π/2 count as the lock. Above it, the first and last angles come from cells of at least this size computed to
// double precision, so they lose no float digit; below it, setting the last angle to 0 moves the rotation by at most
// about this cosine.
constexpr double GIMBAL_LOCK_COSINE = 0x1p-22;

}  // namespace

// -- cQuaternion --

cQuaternion::cQuaternion(const cAxisAngle& r) {
    const cVector3 axis = r.axis();
    const double ax = axis.x(), ay = axis.y(), az = axis.z();
    const double length = std::sqrt((ax * ax + ay * ay) + az * az);
    const double half = 0.5 * double(r.angle());
    const double s = sine(half);
    q[0] = static_cast<float>(cosine(half));
    if (countsAsZero(length)) {
        q[1] = static_cast<float>(s), q[2] = 0.0f, q[3] = 0.0f;
    } else {
        q[1] = static_cast<float>(s * (ax / length));
        q[2] = static_cast<float>(s * (ay / length));
        q[3] = static_cast<float>(s * (az / length));
    }
}

cAxisAngle cQuaternion::axisAngle() const {
    UnitQuaternion u = unitInDouble(*this);
    // The turn by a and the one by 2π − a about the opposite axis are one rotation: w ≥ 0 keeps the angle in [0, π].
    if (u.w < 0.0) u = {-u.w, -u.x, -u.y, -u.z};
    const double s = std::sqrt((u.x * u.x + u.y * u.y) + u.z * u.z);
    // sin(a/2) = s exactly for any s > 0: a small angle is a rotation too, so no zero rule applies to it here.
    if (s == 0.0) return cAxisAngle(0.0f, cVector3(1.0f, 0.0f, 0.0f));
    return cAxisAngle(static_cast<float>(2.0 * arcTangent2(s, u.w)),
                      cVector3(static_cast<float>(u.x / s), static_cast<float>(u.y / s), static_cast<float>(u.z / s)));
}

float cQuaternion::magnitude() const {
    const double length = std::sqrt(squaredMagnitude(*this));
    return length > FLT_MAX ? FLT_MAX : static_cast<float>(length);
}

cQuaternion cQuaternion::normalized() const { return normalizedOf(*this); }

cQuaternion cQuaternion::inverse() const {
    const double n = squaredMagnitude(*this);
    if (countsAsZeroSquared(n)) return cQuaternion();
    return cQuaternion(static_cast<float>(q[0] / n), static_cast<float>(-q[1] / n), static_cast<float>(-q[2] / n),
                       static_cast<float>(-q[3] / n));
}

cVector3 cQuaternion::euler(cEulerOrder order) const {
    double r[3][3];
    rotationCells(*this, r);
    const OrderAxes axes = axesOf(order);
    const int i = axes.first, j = axes.middle, k = axes.last;
    // The formulas are those of the order x, y, z; for the other orders the axes are renamed, and for an odd
    // permutation of them (xzy, yxz, zyx) the signs of the cells that carry a sine turn round.
    const double sign = (j == (i + 1) % 3) ? 1.0 : -1.0;
    const double middleCosine = std::sqrt(r[i][i] * r[i][i] + r[j][i] * r[j][i]);
    double angle[3];
    angle[j] = arcTangent2(-sign * r[k][i], middleCosine);
    if (middleCosine > GIMBAL_LOCK_COSINE) {
        angle[i] = arcTangent2(sign * r[k][j], r[k][k]);
        angle[k] = arcTangent2(sign * r[j][i], r[i][i]);
    } else {
        // Locked: the first and last axes line up, and the whole turn about them goes to the first.
        angle[i] = arcTangent2(-sign * r[j][k], r[j][j]);
        angle[k] = 0.0;
    }
    return cVector3(static_cast<float>(angle[0]), static_cast<float>(angle[1]), static_cast<float>(angle[2]));
}

cQuaternion cQuaternion::fromEuler(const cVector3& angles, cEulerOrder order) {
    const OrderAxes axes = axesOf(order);
    // The turn about each axis as a unit quaternion in double, composed last * middle * first.
    double turn[3][4];  // by axis index: w, x, y, z
    for (int a = 0; a < 3; ++a) {
        const double half = 0.5 * double(angles[a]);
        turn[a][0] = cosine(half);
        turn[a][1] = turn[a][2] = turn[a][3] = 0.0;
        turn[a][1 + a] = sine(half);
    }
    const auto product = [](const double(&p)[4], const double(&s)[4], double(&out)[4]) {
        out[0] = ((p[0] * s[0] - p[1] * s[1]) - p[2] * s[2]) - p[3] * s[3];
        out[1] = ((p[0] * s[1] + p[1] * s[0]) + p[2] * s[3]) - p[3] * s[2];
        out[2] = ((p[0] * s[2] - p[1] * s[3]) + p[2] * s[0]) + p[3] * s[1];
        out[3] = ((p[0] * s[3] + p[1] * s[2]) - p[2] * s[1]) + p[3] * s[0];
    };
    double lastMiddle[4], all[4];
    product(turn[axes.last], turn[axes.middle], lastMiddle);
    product(lastMiddle, turn[axes.first], all);
    return cQuaternion(static_cast<float>(all[0]), static_cast<float>(all[1]), static_cast<float>(all[2]),
                       static_cast<float>(all[3]));
}

cQuaternion cQuaternion::fromMatrix(const cMatrix3& m) {
    double u[3][3];  // the columns, normalised where they are not zero
    for (int j = 0; j < 3; ++j) {
        columnInDouble(m, j, u[j]);
        const double length = std::sqrt(dot3(u[j], u[j]));
        if (length > 0.0)
            for (double& cell : u[j]) cell /= length;
    }
    const double det = determinantOfColumns(u);
    if (countsAsZero(det)) return cQuaternion();
    if (det < 0.0)
        for (double& cell : u[mirroredAxis(u)]) cell = -cell;
    double r[3][3];
    cellsOfColumns(u, r);
    return quaternionOfRotation(r);
}

// -- Free functions --

cVector3 operator*(const cQuaternion& q, const cVector3& v) {
    // v + (2/n)·(w·(u × v) + u × (u × v)) with u = (x, y, z) and n = |q|²: the rotation of q / |q| without forming it.
    const double n = squaredMagnitude(q);
    if (countsAsZeroSquared(n)) return v;
    const double s = 2.0 / n;
    const double w = q.w(), ux = q.x(), uy = q.y(), uz = q.z();
    const double vx = v.x(), vy = v.y(), vz = v.z();
    const double tx = uy * vz - uz * vy, ty = uz * vx - ux * vz, tz = ux * vy - uy * vx;
    return roundedVector(vx + s * (w * tx + (uy * tz - uz * ty)), vy + s * (w * ty + (uz * tx - ux * tz)),
                         vz + s * (w * tz + (ux * ty - uy * tx)));
}

cQuaternion slerp(const cQuaternion& a, const cQuaternion& b, float t) { return interpolate(a, b, t, true); }

cQuaternion nlerp(const cQuaternion& a, const cQuaternion& b, float t) { return interpolate(a, b, t, false); }

// -- cMatrix3 members --

cMatrix3 cMatrix3::rotation(const cQuaternion& q) {
    double r[3][3];
    rotationCells(q, r);
    cMatrix3 a;
    storeRoundedRow(a.m[0], r[0][0], r[0][1], r[0][2], 0.0);
    storeRoundedRow(a.m[1], r[1][0], r[1][1], r[1][2], 0.0);
    storeRoundedRow(a.m[2], r[2][0], r[2][1], r[2][2], 0.0);
    storeRoundedRow(a.m[3], 0.0, 0.0, 0.0, 1.0);
    return a;
}

bool cMatrix3::decompose(cVector3& translation, cQuaternion& rotation, cVector3& scale) const {
    if (m[3][0] != 0.0f || m[3][1] != 0.0f || m[3][2] != 0.0f || m[3][3] != 1.0f) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m[i][j])) return false;
    double u[3][3], length[3];
    for (int j = 0; j < 3; ++j) {
        columnInDouble(*this, j, u[j]);
        length[j] = std::sqrt(dot3(u[j], u[j]));
        if (length[j] == 0.0) return false;
        for (double& cell : u[j]) cell /= length[j];
    }
    // A shear: columns further from perpendicular than rounding to float leaves those of a built transform.
    constexpr double SHEAR_COSINE = 0x1p-20;
    if (std::fabs(dot3(u[0], u[1])) > SHEAR_COSINE || std::fabs(dot3(u[0], u[2])) > SHEAR_COSINE ||
        std::fabs(dot3(u[1], u[2])) > SHEAR_COSINE)
        return false;
    if (determinantOfColumns(u) < 0.0) {
        const int axis = mirroredAxis(u);
        for (double& cell : u[axis]) cell = -cell;
        length[axis] = -length[axis];
    }
    double r[3][3];
    cellsOfColumns(u, r);
    translation = cVector3(m[0][3], m[1][3], m[2][3]);
    rotation = quaternionOfRotation(r);
    scale = cVector3(static_cast<float>(length[0]), static_cast<float>(length[1]), static_cast<float>(length[2]));
    return true;
}
