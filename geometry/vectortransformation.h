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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class cVector3;
class cMatrix2;
class cMatrix3;
class cAxisAngle;

namespace vectortransformation_detail {
/// The zero rule: true unless |value| is at least the double 0.00001; a NaN counts as zero.
inline bool countsAsZero(double value) { return !(std::fabs(value) >= 0.00001); }

#if defined(__SSE2__)
/// Two adjacent floats widened exactly to two doubles, from one 8-byte load.
inline __m128d widenPair(const float* pair) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair))));
}
#endif

/// x·x' + y·y' of two pairs of adjacent floats, in double (each product of two floats is exact there).
inline double dotOfPairs(const float* a, const float* b) {
#if defined(__SSE2__)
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

    // -- Transforms (defined with cMatrix2) --

    /// Becomes the point a · v, translation included.
    void operator*=(const cMatrix2& a);
    /// Turns by angle (radians, counterclockwise) and returns a copy; unchanged, with no arithmetic, for exactly 0.
    cVector2 rotate(float angle);
    /// Turns by r.angle() whatever r's axis and returns a copy; unchanged, with no arithmetic, for exactly 0.
    cVector2 rotate(const cAxisAngle& r);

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
    friend float operator%(const cVector2& a, const cVector2& b);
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
    return static_cast<float>(vectortransformation_detail::dotOfPairs(a.coord, b.coord));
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

    // -- Transforms (defined with cMatrix3) --

    /// Becomes the point a · v, translation included.
    void operator*=(const cMatrix3& a);
    /// Turns about z by angle through the planar cAxisAngle(angle) and returns a copy; unchanged for exactly 0.
    cVector3 rotate(float angle);
    /// Turns by r.angle() about r.axis() and returns a copy; unchanged, with no arithmetic, for exactly 0.
    cVector3 rotate(const cAxisAngle& r);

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
    friend float operator%(const cVector3& a, const cVector3& b);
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
    return static_cast<float>(vectortransformation_detail::dotOfPairs(a.coord, b.coord) +
                              double(a.coord[2]) * b.coord[2]);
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

// ---------------------------------------------------------------------------------------
// cMatrix2: a homogeneous transform of the plane.
// ---------------------------------------------------------------------------------------

/// A 3 × 3 homogeneous transform of the plane acting on points (x, y, 1); the identity when default-built.
class cMatrix2 {
public:
    /// Cells row by row, m[row][column]; column 2 is the translation, row 2 is (0, 0, 1) in built matrices.
    float m[3][3];

    /// The identity.
    cMatrix2() : m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}
    /// Cells given column by column (x column, y column, translation column, each rows 0 to 2), stored as given.
    cMatrix2(float xx, float xy, float xw, float yx, float yy, float yw, float tx, float ty, float tw)
        : m{{xx, yx, tx}, {xy, yy, ty}, {xw, yw, tw}} {}
    /// Columns (xColumn, 0), (yColumn, 0) and (translation, 1).
    cMatrix2(cVector2 xColumn, cVector2 yColumn, cVector2 translation)
        : m{{xColumn.x(), yColumn.x(), translation.x()}, {xColumn.y(), yColumn.y(), translation.y()}, {0, 0, 1}} {}
    /// As the three-column form with the fourth vector as translation; the third vector is not read.
    cMatrix2(cVector2 xColumn, cVector2 yColumn, cVector2 /*unused*/, cVector2 translation)
        : cMatrix2(xColumn, yColumn, translation) {}

    /// Stores nine cells given column by column, exactly as the nine-float constructor; nothing is checked.
    void set(float xx, float xy, float xw, float yx, float yy, float yw, float tx, float ty, float tw) {
        *this = cMatrix2(xx, xy, xw, yx, yy, yw, tx, ty, tw);
    }
    /// Becomes the identity.
    void setIdentity() { *this = cMatrix2(); }
    /// Rows 0 and 1 of column i (2 is the translation); asserts 0 ≤ i ≤ 2, unchecked: ZERO if out of range.
    cVector2 column(int i) const;
    /// Writes v into rows 0 and 1 of column i, leaving row 2; asserts 0 ≤ i ≤ 2, unchecked: nothing if out of range.
    void setColumn(int i, const cVector2& v);
    /// Gram–Schmidt on columns 0 and 1 keeping the orientation; asserts the result is orthogonal, which parallel
    /// or zero columns fail (a zero column becomes (1, 0)).
    void orthonormalize();
    /// Linear part becomes scale times the rotation by angle; translation and row 2 keep their values.
    void setRotationScale(float angle, float scale);
    /// Rotation by angle and scaling about a fixed centre; the old translation is discarded, row 2 is kept.
    void setRotationScaleAbout(cVector2 centre, float angle, float scale);
    /// Adds t to the translation.
    void translate(cVector2 t) {
        m[0][2] += t.x();
        m[1][2] += t.y();
    }
    /// Becomes this · b (b applied first); safe when b is this matrix.
    cMatrix2& operator*=(const cMatrix2& b);
    /// The transposed matrix, so a translation moves into row 2.
    cMatrix2 transpose() const;
    /// [Rᵀ, −Rᵀ·t] of the linear part R and translation t: the inverse only when R is a rotation, never checked.
    cMatrix2 rigidInverse() const;
    /// transpose() of rigidInverse(): linear part R again, zero translation, −Rᵀ·t in row 2.
    cMatrix2 inverseTranspose() const;
    /// Length of column 0.
    float scaleFactor() const;

    /// Rotation by angle (radians, counterclockwise) about the origin, computed for every angle.
    static cMatrix2 rotation(float angle);
    /// Rotation by r.angle() whatever its axis; the identity when the angle is exactly 0.
    static cMatrix2 rotation(const cAxisAngle& r);
    /// Rows (c, −s, 0), (s, c, 0) from the dot and cross products: for unit vectors the turn taking from onto to,
    /// for others that turn scaled by |from|·|to|.
    static cMatrix2 rotationOnto(cVector2 from, cVector2 to);
    /// Identity with translation t.
    static cMatrix2 translation(cVector2 t) { return cMatrix2(cVector2(1, 0), cVector2(0, 1), t); }
    /// Identity with s in cells (0, 0) and (1, 1).
    static cMatrix2 scaling(float s) { return cMatrix2(cVector2(s, 0), cVector2(0, s), cVector2(0, 0)); }
};

// The products and point transforms are inline for speed, and their results do not depend on whether the including
// program lets the compiler contract: every multiplication carried in double is of two floats and so exact, which
// a fused multiply-add leaves as the separate steps do, and the one float multiplication is followed only by the
// addition of a zero.

namespace vectortransformation_detail {

// The products and point transforms come in two forms that perform the same IEEE operations in the same order and
// so give the same bits: plain loops for any target, and SSE2 for x86-64, up to twice as fast as what the compilers
// make of the loops there. A test compares the two.

/// The first term of a product's cell, a · b added to the 0 the cell starts from, in float. The float product is
/// the exact product rounded once, as in double; adding 0 then only changes a −0, and only where the rule does:
/// an exactly zero product (a factor is 0) gives 0 + (−0) = +0, while a nonzero product too small for a float
/// keeps the −0 it rounds to. So +0 is added in the first case, and −0, which changes nothing, in the other.
inline float firstTerm(float a, float b) { return a * b + (a == 0.0f || b == 0.0f ? 0.0f : -0.0f); }

/// The product a · b as plain loops: each cell sums its three terms in order, rounding the running sum to float
/// after every term; row 2 is the identity's.
inline cMatrix2 productPortable(const cMatrix2& a, const cMatrix2& b) {
    cMatrix2 t;
    for (int i = 0; i < 2; ++i) {
        float* row = t.m[i];
        for (int j = 0; j < 3; ++j) row[j] = firstTerm(a.m[i][0], b.m[0][j]);
        for (int k = 1; k < 3; ++k) {
            const double aik = a.m[i][k];
            for (int j = 0; j < 3; ++j) row[j] = static_cast<float>(row[j] + aik * b.m[k][j]);
        }
    }
    return t;
}

/// The point a · p as plain arithmetic: (x·m(r,0) + y·m(r,1)) + m(r,2) in double, rounded once.
inline cVector2 transformPortable(const cMatrix2& a, const cVector2& p) {
    const double x = p.x(), y = p.y();
    return cVector2(static_cast<float>((x * a.m[0][0] + y * a.m[0][1]) + a.m[0][2]),
                    static_cast<float>((x * a.m[1][0] + y * a.m[1][1]) + a.m[1][2]));
}

#if defined(__SSE2__)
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

/// The point a · p with SSE2, bit for bit as transformPortable: rows 0 and 1 transposed into columns of two
/// doubles; row 2 is not read.
inline cVector2 transformSse2(const cMatrix2& a, const cVector2& p) {
    // Each load takes a row and the first cell of the next one, which the unpacking below leaves out.
    const __m128 row0 = _mm_loadu_ps(a.m[0]), row1 = _mm_loadu_ps(a.m[1]);
    const __m128 columns01 = _mm_unpacklo_ps(row0, row1), columns2 = _mm_unpackhi_ps(row0, row1);
    const __m128d xTerms = _mm_mul_pd(_mm_set1_pd(p.x()), _mm_cvtps_pd(columns01));
    const __m128d yTerms = _mm_mul_pd(_mm_set1_pd(p.y()), _mm_cvtps_pd(_mm_movehl_ps(columns01, columns01)));
    const __m128 xy = _mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(xTerms, yTerms), _mm_cvtps_pd(columns2)));
    return cVector2(_mm_cvtss_f32(xy), _mm_cvtss_f32(_mm_shuffle_ps(xy, xy, 0x55)));
}
#endif

}  // namespace vectortransformation_detail

/// The product a · b (b applied first): each cell sums its three terms in order, rounding the running sum to float
/// after every term; row 2 is (0, 0, 1) whatever rows 2 of a and b hold.
inline cMatrix2 operator*(const cMatrix2& a, const cMatrix2& b) {
#if defined(__SSE2__)
    return vectortransformation_detail::productSse2(a, b);
#else
    return vectortransformation_detail::productPortable(a, b);
#endif
}

inline cMatrix2& cMatrix2::operator*=(const cMatrix2& b) { return *this = *this * b; }

/// The point a · p, translation included: (x·m(r,0) + y·m(r,1)) + m(r,2) in double, rounded once; row 2 is not read.
inline cVector2 operator*(const cMatrix2& a, const cVector2& p) {
#if defined(__SSE2__)
    return vectortransformation_detail::transformSse2(a, p);
#else
    return vectortransformation_detail::transformPortable(a, p);
#endif
}

inline void cVector2::operator*=(const cMatrix2& a) { *this = a * *this; }

inline cMatrix2 cMatrix2::transpose() const {
    cMatrix2 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = m[c][r];
    return t;
}

/// Writes the nine cells row by row, separated by single spaces, with the stream's own number settings.
std::ostream& operator<<(std::ostream& out, const cMatrix2& a);
/// Reads nine cells row by row across any white space; after a failed extraction the later cells keep their values.
std::istream& operator>>(std::istream& in, cMatrix2& a);

// ---------------------------------------------------------------------------------------
// cMatrix3: a homogeneous transform of space.
// ---------------------------------------------------------------------------------------

/// A 4 × 4 homogeneous transform of space acting on points (x, y, z, 1); the identity when default-built.
class cMatrix3 {
public:
    /// Cells row by row, m[row][column]; column 3 is the translation, row 3 is (0, 0, 0, 1) in built matrices.
    float m[4][4];

    /// The identity.
    cMatrix3() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    /// Cells given column by column (x, y, z and translation columns, each rows 0 to 3), stored as given.
    cMatrix3(float xx, float xy, float xz, float xw, float yx, float yy, float yz, float yw, float zx, float zy,
             float zz, float zw, float tx, float ty, float tz, float tw)
        : m{{xx, yx, zx, tx}, {xy, yy, zy, ty}, {xz, yz, zz, tz}, {xw, yw, zw, tw}} {}
    /// Sixteen cells from an array, column by column (elements 0–3 are column 0), stored as given.
    explicit cMatrix3(const float* columnMajor16) { set(columnMajor16); }
    /// Columns (xColumn, 0), (yColumn, 0), (zColumn, 0) and (translation, 1).
    cMatrix3(cVector3 xColumn, cVector3 yColumn, cVector3 zColumn, cVector3 translation)
        : m{{xColumn.x(), yColumn.x(), zColumn.x(), translation.x()},
            {xColumn.y(), yColumn.y(), zColumn.y(), translation.y()},
            {xColumn.z(), yColumn.z(), zColumn.z(), translation.z()},
            {0, 0, 0, 1}} {}
    /// The plane transform a with z passed through: its linear part upper left, its translation in column 3; row 2
    /// of a is not read.
    explicit cMatrix3(const cMatrix2& a)
        : m{{a.m[0][0], a.m[0][1], 0, a.m[0][2]}, {a.m[1][0], a.m[1][1], 0, a.m[1][2]}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}

    /// Stores sixteen cells given column by column, exactly as the sixteen-float constructor; nothing is checked.
    void set(float xx, float xy, float xz, float xw, float yx, float yy, float yz, float yw, float zx, float zy,
             float zz, float zw, float tx, float ty, float tz, float tw) {
        *this = cMatrix3(xx, xy, xz, xw, yx, yy, yz, yw, zx, zy, zz, zw, tx, ty, tz, tw);
    }
    /// Stores sixteen cells from an array, column by column (elements 0–3 are column 0); nothing is checked.
    void set(const float* columnMajor16) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[r][c] = columnMajor16[c * 4 + r];
    }
    /// Becomes the identity.
    void setIdentity() { *this = cMatrix3(); }
    /// Rows 0 to 2 of column i (3 is the translation); asserts 0 ≤ i ≤ 3, unchecked: ZERO if out of range.
    cVector3 column(int i) const;
    /// Writes v into rows 0 to 2 of column i, leaving row 3; asserts 0 ≤ i ≤ 3, unchecked: nothing if out of range.
    void setColumn(int i, const cVector3& v);
    /// Gram–Schmidt on columns 0 and 1, column 2 their cross product (always right-handed); asserts the result is
    /// orthogonal, which parallel or zero columns fail (a zero column becomes (1, 0, 0)).
    void orthonormalize();
    /// Adds t to the translation.
    void translate(const cVector3& t) {
        m[0][3] += t.x();
        m[1][3] += t.y();
        m[2][3] += t.z();
    }
    /// Becomes this · b (b applied first); safe when b is this matrix.
    cMatrix3& operator*=(const cMatrix3& b);
    /// The transposed matrix, so a translation moves into row 3.
    cMatrix3 transpose() const;
    /// [Rᵀ, −Rᵀ·t] of the linear part R and translation t: the inverse only when R is a rotation, never checked.
    cMatrix3 rigidInverse() const;
    /// transpose() of rigidInverse(): linear part R again, zero translation, −Rᵀ·t in row 3.
    cMatrix3 inverseTranspose() const;
    /// Length of column 0.
    float scaleFactor() const;

    /// Right-handed rotation by angle (radians) about the x axis, computed for every angle.
    static cMatrix3 rotationX(float angle);
    /// Right-handed rotation by angle (radians) about the y axis, computed for every angle.
    static cMatrix3 rotationY(float angle);
    /// Right-handed rotation by angle (radians) about the z axis, computed for every angle.
    static cMatrix3 rotationZ(float angle);
    /// Right-handed rotation by r.angle() about r.axis() as stored; the identity when the angle is exactly 0.
    static cMatrix3 rotation(const cAxisAngle& r);
    /// Turn about the common normal taking the direction of from onto that of to; the identity when their angle is
    /// exactly 0 (a zero vector included), and a turn about an axis perpendicular to from when they are parallel.
    static cMatrix3 rotationOnto(const cVector3& from, const cVector3& to);
    /// Identity with translation t.
    static cMatrix3 translation(const cVector3& t) {
        return cMatrix3(cVector3(1, 0, 0), cVector3(0, 1, 0), cVector3(0, 0, 1), t);
    }
    /// Identity with s in cells (0, 0), (1, 1) and (2, 2).
    static cMatrix3 scaling(float s) { return scaling(s, s, s); }
    /// Identity with sx, sy and sz in cells (0, 0), (1, 1) and (2, 2).
    static cMatrix3 scaling(float sx, float sy, float sz) {
        return cMatrix3(cVector3(sx, 0, 0), cVector3(0, sy, 0), cVector3(0, 0, sz), cVector3(0, 0, 0));
    }
};

namespace vectortransformation_detail {

/// The product a · b as plain loops: each cell sums its four terms in order, rounding the running sum to float
/// after every term; row 3 is the identity's.
inline cMatrix3 productPortable(const cMatrix3& a, const cMatrix3& b) {
    cMatrix3 t;
    for (int i = 0; i < 3; ++i) {
        float* row = t.m[i];
        for (int j = 0; j < 4; ++j) row[j] = firstTerm(a.m[i][0], b.m[0][j]);
        for (int k = 1; k < 4; ++k) {
            const double aik = a.m[i][k];
            for (int j = 0; j < 4; ++j) row[j] = static_cast<float>(row[j] + aik * b.m[k][j]);
        }
    }
    return t;
}

/// The point a · p as plain arithmetic: ((x·m(r,0) + y·m(r,1)) + z·m(r,2)) + m(r,3) in double, rounded once.
inline cVector3 transformPortable(const cMatrix3& a, const cVector3& p) {
    const double x = p.x(), y = p.y(), z = p.z();
    float out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = static_cast<float>(((x * a.m[r][0] + y * a.m[r][1]) + z * a.m[r][2]) + a.m[r][3]);
    return cVector3(out[0], out[1], out[2]);
}

#if defined(__SSE2__)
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

/// Rows r0 and r1 of a point transform as two doubles: the rows transposed into columns, then summed as in
/// transformPortable.
inline __m128d transformRowPairSse2(const float* r0, const float* r1, __m128d x, __m128d y, __m128d z) {
    const __m128 first = _mm_loadu_ps(r0), second = _mm_loadu_ps(r1);
    const __m128 columns01 = _mm_unpacklo_ps(first, second), columns23 = _mm_unpackhi_ps(first, second);
    const __m128d xTerms = _mm_mul_pd(x, _mm_cvtps_pd(columns01)), yTerms = _mm_mul_pd(y, widenHigh(columns01));
    const __m128d zTerms = _mm_mul_pd(z, _mm_cvtps_pd(columns23));
    return _mm_add_pd(_mm_add_pd(_mm_add_pd(xTerms, yTerms), zTerms), widenHigh(columns23));
}

/// The point a · p with SSE2, bit for bit as transformPortable; row 3 is not read.
inline cVector3 transformSse2(const cMatrix3& a, const cVector3& p) {
    const __m128d x = _mm_set1_pd(p.x()), y = _mm_set1_pd(p.y()), z = _mm_set1_pd(p.z());
    const __m128 xy = _mm_cvtpd_ps(transformRowPairSse2(a.m[0], a.m[1], x, y, z));
    // Row 2 twice, so that nothing but rows 0 to 2 is read.
    const __m128 zz = _mm_cvtpd_ps(transformRowPairSse2(a.m[2], a.m[2], x, y, z));
    return cVector3(_mm_cvtss_f32(xy), _mm_cvtss_f32(_mm_shuffle_ps(xy, xy, 0x55)), _mm_cvtss_f32(zz));
}
#endif

}  // namespace vectortransformation_detail

/// The product a · b (b applied first): each cell sums its four terms in order, rounding the running sum to float
/// after every term; row 3 is (0, 0, 0, 1) whatever rows 3 of a and b hold.
inline cMatrix3 operator*(const cMatrix3& a, const cMatrix3& b) {
#if defined(__SSE2__)
    return vectortransformation_detail::productSse2(a, b);
#else
    return vectortransformation_detail::productPortable(a, b);
#endif
}

inline cMatrix3& cMatrix3::operator*=(const cMatrix3& b) { return *this = *this * b; }

/// The point a · p, translation included: ((x·m(r,0) + y·m(r,1)) + z·m(r,2)) + m(r,3) in double, rounded once;
/// row 3 is not read.
inline cVector3 operator*(const cMatrix3& a, const cVector3& p) {
#if defined(__SSE2__)
    return vectortransformation_detail::transformSse2(a, p);
#else
    return vectortransformation_detail::transformPortable(a, p);
#endif
}

inline void cVector3::operator*=(const cMatrix3& a) { *this = a * *this; }

inline cMatrix3 cMatrix3::transpose() const {
    cMatrix3 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[r][c] = m[c][r];
    return t;
}

/// Writes the sixteen cells row by row, separated by single spaces, with the stream's own number settings.
std::ostream& operator<<(std::ostream& out, const cMatrix3& a);
/// Reads sixteen cells row by row across any white space; after a failed extraction the later cells keep their
/// values.
std::istream& operator>>(std::istream& in, cMatrix3& a);

#endif  // VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
