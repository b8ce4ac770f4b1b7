// Quaternions: rotations of space as four floats (w, x, y, z), their products, interpolation (slerp and nlerp),
// Euler angles, and the conversions to and from axis-angle rotations and matrices.
//
// Conventions (beside those at the head of geometry/vectortransformation.h, which hold here too):
//
// - q = (w, x, y, z) = w + xi + yj + zk; the unit quaternion (cos(a/2), sin(a/2)·axis) turns by the angle a about
//   the unit axis, right-handed, as cMatrix3::rotation(cAxisAngle(a, axis)) does.
// - a * b is the Hamilton product and composes right to left as the matrices do: (a * b) * v turns v by b, then
//   by a, and cMatrix3::rotation(a * b) equals rotation(a) * rotation(b) to rounding.
// - A quaternion that is not of unit length rotates as its normalised form, whatever its magnitude up to the
//   largest float: rotation(q), q * v, axisAngle(), euler(), slerp() and nlerp() all read it so. One whose
//   magnitude counts as zero (the zero rule: below the double 0.00001) rotates as the identity.
// - Euler angles: angles.x() is always the angle about x, .y() about y, .z() about z, whatever the order. The order
//   names the axes in the order the turns are made, each about the fixed axes of space (extrinsic): xyz turns about
//   x first, then about y, then about z, so fromEuler(a, xyz) is rotationZ(a.z()) * rotationY(a.y()) *
//   rotationX(a.x()). Read about axes that move with the body (intrinsic), the same rotation is the reverse order:
//   z, then the turned y, then the twice-turned x.
// - euler() gives the first and last angles of the order in [−π, π] and the middle one in [−π/2, π/2]. At gimbal
//   lock (the middle angle at ±π/2, where the first and last axes line up) it gives the last angle 0 and the whole
//   turn about those axes to the first; "at" means within 2^−22 (2.4e-7) of the lock, which takes in the floats
//   nearest ±π/2. The round trip fromEuler(q.euler(o), o) gives q's rotation to within 5e-7 per matrix cell
//   everywhere, at the lock too.
// - Everything is computed in double from the floats and rounded to float once per stored component; the results
//   are the same bits in every build, and no finite input gives a NaN or an infinite result.
#ifndef VANTREL_GEOMETRY_QUATERNION_H
#define VANTREL_GEOMETRY_QUATERNION_H

#include "geometry/vectortransformation.h"

#include <iosfwd>

/// The six orders of three distinct axes for Euler angles, named in the order the turns are made about fixed axes.
enum class cEulerOrder { xyz, xzy, yxz, yzx, zxy, zyx };

/// A rotation of space as a quaternion (w, x, y, z) of floats; the identity (1, 0, 0, 0) when default-built.
class cQuaternion {
public:
    // -- Construction --

    /// The identity (1, 0, 0, 0).
    constexpr cQuaternion() : q{1.0f, 0.0f, 0.0f, 0.0f} {}
    /// (w, x, y, z), stored as given, not normalised.
    constexpr cQuaternion(float w, float x, float y, float z) : q{w, x, y, z} {}
    /// The unit quaternion turning by r.angle() about r.axis() normalised (a planar r turns about z); about (1, 0, 0)
    /// when the axis's length counts as zero.
    explicit cQuaternion(const cAxisAngle& r);

    // -- Components --

    /// The scalar part w.
    float w() const { return q[0]; }
    /// The i part x.
    float x() const { return q[1]; }
    /// The j part y.
    float y() const { return q[2]; }
    /// The k part z.
    float z() const { return q[3]; }

    // -- Queries --

    /// The turn as an angle in [0, π] about a unit axis, accurate for small angles too (from atan2, not acos); the
    /// identity, and a quaternion whose magnitude counts as zero, give 0 about (1, 0, 0).
    cAxisAngle axisAngle() const;
    /// sqrt(w² + x² + y² + z²), the sum formed in double; the largest float where the length exceeds it.
    float magnitude() const;
    /// The unit quaternion in the same direction; the identity when the magnitude counts as zero, and the
    /// quaternion itself, bit for bit, when w² + x² + y² + z² is within 2^−21 of 1 (as unit as floats hold it).
    cQuaternion normalized() const;
    /// (w, −x, −y, −z): the inverse rotation, of the same magnitude.
    cQuaternion conjugate() const { return cQuaternion(q[0], -q[1], -q[2], -q[3]); }
    /// conjugate() / (w² + x² + y² + z²), so that q * q.inverse() is the identity to rounding; the identity when the
    /// magnitude counts as zero.
    cQuaternion inverse() const;
    /// The Euler angles of the rotation in the given order (see the conventions above); (0, 0, 0) for the identity
    /// and for a quaternion whose magnitude counts as zero.
    cVector3 euler(cEulerOrder order) const;

    // -- Changes in place --

    /// Becomes normalized() and returns a copy of the new value.
    cQuaternion normalize() { return *this = normalized(); }

    // -- Builders --

    /// The unit quaternion turning by angles.x() about x, .y() about y and .z() about z, in the given order about
    /// the fixed axes (see the conventions above); computed for every finite angle.
    static cQuaternion fromEuler(const cVector3& angles, cEulerOrder order);
    /// The unit quaternion of the rotation in m's upper 3 × 3, by the largest of the trace and the diagonal cells (so
    /// turns near π are as accurate as the others); each column is normalised first, so a rotation times positive
    /// scales gives the rotation, and a mirrored one (negative determinant) the rotation decompose() gives; the
    /// identity where the columns leave no rotation (a zero or singular 3 × 3).
    static cQuaternion fromMatrix(const cMatrix3& m);

private:
    float q[4];  // w, x, y, z
};

/// The Hamilton product, turning by b, then by a; each component a sum of four products in double, rounded once.
inline cQuaternion operator*(const cQuaternion& a, const cQuaternion& b) {
    // Each product of two floats is exact in double, so a fused multiply-add leaves these sums unchanged. Both forms
    // add the same four terms in the same order (x − y is x + (−y) in IEEE arithmetic), so they give the same bits.
#if VANTREL_USE_SSE2
    const __m128d wx = _mm_set_pd(b.x(), b.w()), yz = _mm_set_pd(b.z(), b.y());  // (low, high) = (w, x), (y, z)
    const __m128d negateLow = _mm_set_pd(0.0, -0.0), negateHigh = _mm_set_pd(-0.0, 0.0);
    const __m128d xw = _mm_shuffle_pd(wx, wx, 1), zy = _mm_shuffle_pd(yz, yz, 1);
    const __m128d aw = _mm_set1_pd(a.w()), ax = _mm_set1_pd(a.x()), ay = _mm_set1_pd(a.y()), az = _mm_set1_pd(a.z());
    // Components w and x: aw·(bw, bx) + ax·(−bx, bw) + ay·(−by, bz) + az·(−bz, −by).
    __m128d low = _mm_add_pd(_mm_mul_pd(aw, wx), _mm_mul_pd(ax, _mm_xor_pd(xw, negateLow)));
    low = _mm_add_pd(low, _mm_mul_pd(ay, _mm_xor_pd(yz, negateLow)));
    low = _mm_add_pd(low, _mm_mul_pd(az, _mm_xor_pd(zy, _mm_set1_pd(-0.0))));
    // Components y and z: aw·(by, bz) + ax·(−bz, by) + ay·(bw, −bx) + az·(bx, bw).
    __m128d high = _mm_add_pd(_mm_mul_pd(aw, yz), _mm_mul_pd(ax, _mm_xor_pd(zy, negateLow)));
    high = _mm_add_pd(high, _mm_mul_pd(ay, _mm_xor_pd(wx, negateHigh)));
    high = _mm_add_pd(high, _mm_mul_pd(az, xw));
    float out[4];
    _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
    return cQuaternion(out[0], out[1], out[2], out[3]);
#else
    const double aw = a.w(), ax = a.x(), ay = a.y(), az = a.z();
    return cQuaternion(static_cast<float>(((aw * b.w() - ax * b.x()) - ay * b.y()) - az * b.z()),
                       static_cast<float>(((aw * b.x() + ax * b.w()) + ay * b.z()) - az * b.y()),
                       static_cast<float>(((aw * b.y() - ax * b.z()) + ay * b.w()) + az * b.x()),
                       static_cast<float>(((aw * b.z() + ax * b.y()) - ay * b.x()) + az * b.w()));
#endif
}
/// v turned by the rotation of q (q normalised in double first; the identity when q's magnitude counts as zero).
cVector3 operator*(const cQuaternion& q, const cVector3& v);
/// The dot product w·w' + x·x' + y·y' + z·z', formed in double and rounded once.
inline float operator%(const cQuaternion& a, const cQuaternion& b) {
    return static_cast<float>(((double(a.w()) * b.w() + double(a.x()) * b.x()) + double(a.y()) * b.y()) +
                              double(a.z()) * b.z());
}
/// Componentwise float comparison: −0 equals 0, and a NaN component equals nothing; q and −q, the same rotation,
/// differ.
inline bool operator==(const cQuaternion& a, const cQuaternion& b) {
    return a.w() == b.w() && a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
/// !(a == b).
inline bool operator!=(const cQuaternion& a, const cQuaternion& b) { return !(a == b); }

/// Spherical interpolation along the shorter arc at constant angular speed: a.normalized() at t = 0 and ±b.normalized()
/// at t = 1 bit for bit, a unit result for every finite t (extrapolating outside [0, 1]); nlerp where the two, as
/// unit 4-vectors, are less than 0.00001 rad apart (turns 0.00002 rad apart), so b = −a, the same rotation, gives a
/// for every t; a zero-magnitude input as the identity.
cQuaternion slerp(const cQuaternion& a, const cQuaternion& b, float t);
/// Normalised linear interpolation along the shorter arc: a.normalized() at t = 0 and ±b.normalized() at t = 1 bit
/// for bit, a unit result for every finite t (never the zero quaternion, as the arc is the shorter one); a
/// zero-magnitude input as the identity.
cQuaternion nlerp(const cQuaternion& a, const cQuaternion& b, float t);

/// Writes w x y z, separated by single spaces, with the stream's own number settings.
std::ostream& operator<<(std::ostream& out, const cQuaternion& q);
/// Reads w x y z; after a failed extraction the later components keep their values.
std::istream& operator>>(std::istream& in, cQuaternion& q);

#endif  // VANTREL_GEOMETRY_QUATERNION_H
