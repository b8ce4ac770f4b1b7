// Geometry library: 2D and 3D vectors, axis-angle rotations, homogeneous matrices, planes,
// and a plain-text stream form of these values.
//
// Conventions (read these once; the briefs below rely on them):
//
// - Matrices store their cells row by row. The translation sits in the last column, and the
//   bottom row of a transform is (0, ..., 0, 1).
// - M * v transforms the point v, translation included. M * N composes right to left: N is
//   applied first, then M.
// - The matrix constructors from nine or sixteen floats and set() take the cells column by
//   column, while << writes (and >> reads) them row by row.
// - Angles are in radians.
// - Between vectors, % is the dot product and * is the cross product (some libraries read
//   these two the other way round). The * of two cVector2 yields a cVector3: cVector3::ZERO
//   when either operand is zero and (0, 0, 1) otherwise. A scalar * a vector scales it.
// - Assignment and the compound operators of the vectors return a copy of the new value,
//   not a reference to the receiver.
// - Number rule: components are 32-bit floats; arithmetic is carried in double and rounded
//   to float where a value is stored in a component, a cell or a float variable. The
//   briefs name the few places where an intermediate is rounded before further use.
// - Zero rule: a length, the absolute value of a /= divisor, or the absolute value of a
//   component in roundOff() counts as zero unless it is at least the double 0.00001. So the
//   float nearest 0.00001 (just below it) counts as zero, the next float up does not, and a
//   NaN counts as zero. Normalising a vector whose length counts as zero gives (1, 0) or
//   (1, 0, 0). PRACTICALLY_ZERO (0.001) is only the tolerance of the orthonormalize checks.
// - Failures are never reported: degenerate inputs get the fixed fall-backs the briefs name.
//
// Small operations are defined here, inline, only where floating-point contraction cannot
// change their result: a product of two floats is exact in double, so a fused multiply-add
// leaves sums of such products unchanged. Longer chains of double arithmetic live in the
// .cpp, which is compiled with -ffp-contract=off. A single +, −, ·, / of two floats is
// written in float: double carries more than twice float's precision, so the operation in
// double rounded to float gives the same bits as the float operation.
#ifndef VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
#define VANTREL_GEOMETRY_VECTORTRANSFORMATION_H

#include <cmath>
#include <cstdint>
#include <iosfwd>

class cVector3;
class cMatrix2;
class cMatrix3;
class cAxisAngle;

namespace vectortransformation_detail {
/// The zero rule: true unless |value| is at least the double 0.00001; a NaN counts as zero.
inline bool countsAsZero(double value) { return !(std::fabs(value) >= 0.00001); }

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
}  // namespace vectortransformation_detail

// ---------------------------------------------------------------------------------------
// cVector2: a point or a direction in the plane.
// ---------------------------------------------------------------------------------------
class cVector2 {
public:
    // -- Construction --

    /// The zero vector (0, 0).
    constexpr cVector2() : coord{0.0f, 0.0f} {}
    /// (x, y).
    constexpr cVector2(float x, float y) : coord{x, y} {}
    /// (x, y); the third coordinate is accepted and dropped.
    constexpr cVector2(float x, float y, float /*z*/) : coord{x, y} {}
    /// (v.x(), v.y()); z is dropped.
    explicit cVector2(const cVector3& v);
    /// The same two components, bit for bit.
    constexpr cVector2(const cVector2& v) = default;

    // -- Components --

    /// The x component.
    float x() const { return coord[0]; }
    /// The y component.
    float y() const { return coord[1]; }

    // -- Queries --

    /// Length sqrt(x² + y²), the sum formed in double.
    float magnitude() const {
        return static_cast<float>(std::sqrt(double(coord[0]) * coord[0] + double(coord[1]) * coord[1]));
    }
    /// True exactly when x and y are both 0 (−0 counts as 0); no tolerance.
    bool isZero() const { return coord[0] == 0.0f && coord[1] == 0.0f; }
    /// Polar angle in [0, 2π); 0 for the zero vector and for directions whose angle rounds up to 2π.
    float angle() const;
    /// Unit vector in the same direction; (1, 0) when the length counts as zero.
    cVector2 normalized() const {
        cVector2 copy(*this);
        copy.normalize();
        return copy;
    }
    /// Distance to the point p; each difference is rounded to float before squaring.
    float distanceTo(const cVector2& p) const;
    /// (−y, x), the quarter turn counter-clockwise; (0, 1) when x and y are both exactly 0.
    cVector2 perpendicular() const {
        if (coord[0] != 0.0f || coord[1] != 0.0f) return cVector2(-coord[1], coord[0]);
        return cVector2(0.0f, 1.0f);
    }

    // -- Changes in place --

    /// Scales to unit length, dividing by the float-rounded length; (1, 0) when the length counts as zero.
    cVector2 normalize() {
        normalizeAndGetMagnitude();
        return *this;
    }
    /// As normalize(); returns the float-rounded former length, or 0 when the fall-back (1, 0) was taken.
    float normalizeAndGetMagnitude() {
        const float length = magnitude();
        if (vectortransformation_detail::countsAsZero(length)) {
            coord[0] = 1.0f;
            coord[1] = 0.0f;
            return 0.0f;
        }
        // A float divided by a float in double and rounded to float is the correctly rounded
        // float quotient, so the float division gives the same bits.
        coord[0] /= length;
        coord[1] /= length;
        return length;
    }
    /// Normalises (with the fall-back), then scales by length; (length, 0) when the length counts as zero.
    void setMagnitude(float length);
    /// Sets every component whose absolute value counts as zero (NaN included) to exactly 0; returns the new value.
    cVector2 roundOff();
    /// Copies both components; returns a copy of the new value, not a reference.
    cVector2 operator=(const cVector2& v) {
        coord[0] = v.coord[0];
        coord[1] = v.coord[1];
        return *this;
    }
    /// Subtracts v componentwise; returns a copy of the new value.
    cVector2 operator-=(const cVector2& v) {
        coord[0] -= v.coord[0];
        coord[1] -= v.coord[1];
        return *this;
    }
    /// Divides both components by s; leaves the vector unchanged when |s| counts as zero; returns a copy.
    cVector2 operator/=(float s) {
        if (!vectortransformation_detail::countsAsZero(s)) {
            coord[0] /= s;
            coord[1] /= s;
        }
        return *this;
    }

    // -- Random and constants --

    /// A random unit vector (cos a, sin a) from one randomUnitCirclePoint draw of cRandomSource::shared().
    static cVector2 randomUnit();

    /// (0, 0).
    static const cVector2 ZERO;
    /// (1, 0).
    static const cVector2 UNIT_X;
    /// (0, 1).
    static const cVector2 UNIT_Y;
    /// Built as (0, 0, 1) by the three-coordinate constructor, which drops z, so it equals ZERO.
    static const cVector2 UNIT_Z;
    /// 0.001: the tolerance of cMatrix2::orthonormalize's check; no vector operation reads it.
    static const float PRACTICALLY_ZERO;

private:
    friend std::istream& operator>>(std::istream& in, cVector2& v);
    friend std::ostream& operator<<(std::ostream& out, const cVector2& v);

    float coord[2];  // x, y
};

/// (s·x, s·y).
inline cVector2 operator*(const cVector2& v, float s) { return cVector2(v.x() * s, v.y() * s); }
/// (s·x, s·y).
inline cVector2 operator*(float s, const cVector2& v) { return v * s; }
/// (x / s, y / s) with no guard: a zero s gives infinite or NaN components.
inline cVector2 operator/(const cVector2& v, float s) { return cVector2(v.x() / s, v.y() / s); }
/// Componentwise sum.
inline cVector2 operator+(const cVector2& a, const cVector2& b) { return cVector2(a.x() + b.x(), a.y() + b.y()); }
/// Componentwise difference a − b.
inline cVector2 operator-(const cVector2& a, const cVector2& b) { return cVector2(a.x() - b.x(), a.y() - b.y()); }
/// Dot product, formed in double and rounded once.
inline float operator%(const cVector2& a, const cVector2& b) {
    return static_cast<float>(double(a.x()) * b.x() + double(a.y()) * b.y());
}
/// cVector3::ZERO when either operand isZero(), otherwise (0, 0, 1) whatever the operands' lengths and order.
cVector3 operator*(const cVector2& a, const cVector2& b);
/// Distance between the points a and b; (0, 0) and (3, 4) are 5 apart.
float distance(const cVector2& a, const cVector2& b);
/// Unsigned angle in [0, π]: the float lengths multiplied in double, the cosine rounded and clamped to [−1, 1];
/// 0 when either length is exactly 0.
inline float angleBetween(const cVector2& a, const cVector2& b) {
    return vectortransformation_detail::angleFromDot(a % b, a.magnitude(), b.magnitude());
}

// ---------------------------------------------------------------------------------------
// cVector3: a point or a direction in space.
// ---------------------------------------------------------------------------------------
class cVector3 {
public:
    // -- Construction --

    /// The zero vector (0, 0, 0).
    constexpr cVector3() : coord{0.0f, 0.0f, 0.0f} {}
    /// (x, y, z).
    constexpr cVector3(float x, float y, float z) : coord{x, y, z} {}
    /// The same three components, bit for bit.
    constexpr cVector3(const cVector3& v) = default;

    // -- Components --

    /// The x component.
    float x() const { return coord[0]; }
    /// The y component.
    float y() const { return coord[1]; }
    /// The z component.
    float z() const { return coord[2]; }

    // -- Queries --

    /// Length sqrt(x² + y² + z²), the sum formed in double.
    float magnitude() const {
        return static_cast<float>(
            std::sqrt(double(coord[0]) * coord[0] + double(coord[1]) * coord[1] + double(coord[2]) * coord[2]));
    }
    /// Polar angle of (x, y) in [0, 2π), z ignored; 0 when x and y are 0 and for angles that round up to 2π.
    float angle() const;
    /// Unit vector in the same direction; (1, 0, 0) when the length counts as zero.
    cVector3 normalized() const {
        cVector3 copy(*this);
        copy.normalize();
        return copy;
    }
    /// Distance to the point p; each difference is rounded to float before squaring.
    float distanceTo(const cVector3& p) const;
    /// (−y, x, 0), at right angles in the xy plane; (1, 0, 0) when x and y are both exactly 0.
    cVector3 perpendicular() const {
        if (coord[0] != 0.0f || coord[1] != 0.0f) return cVector3(-coord[1], coord[0], 0.0f);
        return cVector3(1.0f, 0.0f, 0.0f);
    }

    // -- Changes in place --

    /// Scales to unit length, dividing by the float-rounded length; (1, 0, 0) when the length counts as zero.
    cVector3 normalize() {
        normalizeAndGetMagnitude();
        return *this;
    }
    /// As normalize(); returns the float-rounded former length, or 0 when the fall-back (1, 0, 0) was taken.
    float normalizeAndGetMagnitude() {
        const float length = magnitude();
        if (vectortransformation_detail::countsAsZero(length)) {
            coord[0] = 1.0f;
            coord[1] = 0.0f;
            coord[2] = 0.0f;
            return 0.0f;
        }
        // A float divided by a float in double and rounded to float is the correctly rounded
        // float quotient, so the float division gives the same bits.
        coord[0] /= length;
        coord[1] /= length;
        coord[2] /= length;
        return length;
    }
    /// Normalises (with the fall-back), then scales by length; (length, 0, 0) when the length counts as zero.
    void setMagnitude(float length);
    /// Sets every component whose absolute value counts as zero (NaN included) to exactly 0; returns the new value.
    cVector3 roundOff();
    /// Copies the three components; returns a copy of the new value, not a reference.
    cVector3 operator=(const cVector3& v) {
        coord[0] = v.coord[0];
        coord[1] = v.coord[1];
        coord[2] = v.coord[2];
        return *this;
    }
    /// Subtracts v componentwise; returns a copy of the new value.
    cVector3 operator-=(const cVector3& v) {
        coord[0] -= v.coord[0];
        coord[1] -= v.coord[1];
        coord[2] -= v.coord[2];
        return *this;
    }
    /// Divides each component by s; leaves the vector unchanged when |s| counts as zero; returns a copy.
    cVector3 operator/=(float s) {
        if (!vectortransformation_detail::countsAsZero(s)) {
            coord[0] /= s;
            coord[1] /= s;
            coord[2] /= s;
        }
        return *this;
    }

    // -- Random and constants --

    /// A random unit vector from one randomUnitSpherePoint draw of cRandomSource::shared().
    static cVector3 randomUnit();

    /// (0, 0, 0).
    static const cVector3 ZERO;
    /// (1, 0, 0).
    static const cVector3 UNIT_X;
    /// (0, 1, 0).
    static const cVector3 UNIT_Y;
    /// (0, 0, 1).
    static const cVector3 UNIT_Z;
    /// 0.001: the tolerance of cMatrix3::orthonormalize's check; no vector operation reads it.
    static const float PRACTICALLY_ZERO;

private:
    friend std::istream& operator>>(std::istream& in, cVector3& v);
    friend std::ostream& operator<<(std::ostream& out, const cVector3& v);

    float coord[3];  // x, y, z
};

/// (s·x, s·y, s·z).
inline cVector3 operator*(const cVector3& v, float s) { return cVector3(v.x() * s, v.y() * s, v.z() * s); }
/// (s·x, s·y, s·z).
inline cVector3 operator*(float s, const cVector3& v) { return v * s; }
/// (x / s, y / s, z / s) with no guard: a zero s gives infinite or NaN components.
inline cVector3 operator/(const cVector3& v, float s) { return cVector3(v.x() / s, v.y() / s, v.z() / s); }
/// Componentwise sum.
inline cVector3 operator+(const cVector3& a, const cVector3& b) {
    return cVector3(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
}
/// Componentwise difference a − b.
inline cVector3 operator-(const cVector3& a, const cVector3& b) {
    return cVector3(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}
/// Dot product, formed in double and rounded once.
inline float operator%(const cVector3& a, const cVector3& b) {
    return static_cast<float>(double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z());
}
/// Right-handed cross product a × b, each component formed in double and rounded once; UNIT_X * UNIT_Y is UNIT_Z.
inline cVector3 operator*(const cVector3& a, const cVector3& b) {
    return cVector3(static_cast<float>(double(a.y()) * b.z() - double(a.z()) * b.y()),
                    static_cast<float>(double(a.z()) * b.x() - double(a.x()) * b.z()),
                    static_cast<float>(double(a.x()) * b.y() - double(a.y()) * b.x()));
}
/// Distance between the points a and b; each difference is rounded to float before squaring.
float distance(const cVector3& a, const cVector3& b);
/// Unsigned angle in [0, π]: the float lengths multiplied in double, the cosine rounded and clamped to [−1, 1];
/// 0 when either length is exactly 0.
inline float angleBetween(const cVector3& a, const cVector3& b) {
    return vectortransformation_detail::angleFromDot(a % b, a.magnitude(), b.magnitude());
}

inline cVector2::cVector2(const cVector3& v) : coord{v.x(), v.y()} {}

// ---------------------------------------------------------------------------------------
// cAxisAngle: a rotation by an angle about a unit axis.
// ---------------------------------------------------------------------------------------
class cAxisAngle {
public:
    /// A planar rotation by angle about z: axis exactly (0, 0, 1), dimension 2; the angle is stored unchanged.
    explicit cAxisAngle(float angle) : rotationAngle(angle), rotationAxis(0.0f, 0.0f, 1.0f), dimension(2) {}
    /// Angle = length of angular (float), axis = angular normalised; axis (1, 0, 0) when that length counts as zero.
    explicit cAxisAngle(const cVector3& angular);
    /// The angle unchanged about the axis normalised; axis (1, 0, 0) when the axis's length counts as zero.
    cAxisAngle(float angle, const cVector3& axis);

    /// The stored angle in radians, never wrapped or clamped.
    float angle() const { return rotationAngle; }
    /// A copy of the stored axis.
    cVector3 axis() const { return rotationAxis; }

private:
    friend std::istream& operator>>(std::istream& in, cAxisAngle& r);
    friend std::ostream& operator<<(std::ostream& out, const cAxisAngle& r);

    float rotationAngle;    // radians
    cVector3 rotationAxis;  // unit length when built by a constructor; as read by >>
    int32_t dimension;      // 2 for a planar rotation about z, 3 for a spatial one; read only by <<
};

// ---------------------------------------------------------------------------------------
// cPlane: a plane through point with unit normal; also read as a line (point, direction).
// ---------------------------------------------------------------------------------------
class cPlane {
public:
    /// Stores point and normal as given; nothing is normalised, and the queries assume a unit normal.
    cPlane(const cVector3& point, const cVector3& normal) : point(point), normal(normal) {}

    /// A point on the plane; for a value read as a line, a point on the line.
    cVector3 point;
    /// The unit normal, pointing to the positive side; for a value read as a line, its direction.
    cVector3 normal;

    /// (p − point) % normal: positive on the side the normal points to.
    float signedDistance(const cVector3& p) const;
    /// Distance of p from the line through point along normal (not from the plane).
    float distanceFromNormalLine(const cVector3& p) const;
    /// Foot of the perpendicular from p onto the plane; a point on the plane projects onto itself.
    cVector3 project(const cVector3& p) const;
    /// Where the line (line.point, direction line.normal) meets the plane, projected onto it; for a line that
    /// counts as parallel the factor 1/d becomes −1e9 (d < 0) or +1e9, so the result lies far out along the line.
    cVector3 intersectLine(const cPlane& line) const;
};

// ---------------------------------------------------------------------------------------
// Text stream form: the stored fields as numbers in field order, white space between them,
// nothing before the first or after the last. The stream's own formatting settings apply.
// A reader extracts straight into the fields; after a failed extraction the stream stays
// failed and the later fields keep their values.
// ---------------------------------------------------------------------------------------

/// Writes x y.
std::ostream& operator<<(std::ostream& out, const cVector2& v);
/// Reads x y; after a failed extraction the later fields keep their values.
std::istream& operator>>(std::istream& in, cVector2& v);
/// Writes x y z.
std::ostream& operator<<(std::ostream& out, const cVector3& v);
/// Reads x y z; after a failed extraction the later fields keep their values.
std::istream& operator>>(std::istream& in, cVector3& v);
/// Writes the angle, the axis's x y z, then dimension as an int.
std::ostream& operator<<(std::ostream& out, const cAxisAngle& r);
/// Reads the angle and the axis as written (unnormalised); dimension is stored only when its integer was read.
std::istream& operator>>(std::istream& in, cAxisAngle& r);

#endif  // VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
