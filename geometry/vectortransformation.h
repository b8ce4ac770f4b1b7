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
//   column, while << writes (and >> reads) them row by row, and so does fromRows().
// - Angles are in radians.
// - Between vectors, % is the dot product and * is the cross product (some libraries read
//   these two the other way round). The * of two cVector2 yields a cVector3: cVector3::ZERO
//   when either operand is zero and (0, 0, 1) otherwise. A scalar * a vector scales it.
// - Assignment and the compound operators of the vectors return a copy of the new value,
//   not a reference to the receiver.
// - Number rule: components are 32-bit floats; arithmetic is carried in double and rounded
//   to float where a value is stored in a component, a cell or a float variable. The
//   briefs name the few places where an intermediate is rounded before further use.
// - Zero rule: a length, the absolute value of a /= divisor or of a component in roundOff()
//   counts as zero unless it is at least the double 0.00001.
//   So the float nearest 0.00001 (just below it) counts as zero, the next float up does not,
//   and a NaN counts as zero. Normalising a vector whose length counts as zero gives (1, 0)
//   or (1, 0, 0). PRACTICALLY_ZERO (0.001) is only the tolerance of the orthonormalize
//   checks.
// - Failures are never reported: degenerate inputs get the fixed fall-backs the briefs name.
// - "The same bits" (between builds, and between an array operation and the single one)
//   leaves out the sign and payload of a NaN: which NaN an operation gives is the
//   processor's or the compiler's choice, so it may differ between the forms of the array
//   operations and between optimisation levels (0xffc00000 in one, 0x7fc00000 in another,
//   for the same operation). That the result is a NaN holds everywhere.
//
// Small operations are defined inline (here, or in detail/vectortransformation_simd.h, which
// this header includes at its end) only where floating-point contraction cannot change their
// result: a product of two floats is exact in double, so a fused multiply-add leaves sums of
// such products unchanged. Longer chains of double arithmetic live in the library's sources
// in geometry/, which are compiled with -ffp-contract=off. A single +, −, ·, / of two floats is
// written in float: double carries more than twice float's precision, so the operation in
// double rounded to float gives the same bits as the float operation.
#ifndef VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
#define VANTREL_GEOMETRY_VECTORTRANSFORMATION_H

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

// Fast-math in the including code applies to the inline operations here. What it changes is stated in the README
// (Exactness) and in this compile-time message, which clang is kept from turning into an error under -Werror.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic warning "-W#pragma-messages"
#endif
#pragma message(                                                                                                  \
    "vantrel: with fast-math (-ffast-math, -Ofast or -ffinite-math-only) the inline operations of "               \
    "geometry/vectortransformation.h may give other results than documented: NaN and infinite values no longer "  \
    "follow the zero rule and the fall-backs, and the last bit and the sign of a zero may differ; the library's " \
    "compiled operations are unaffected (README, Exactness)")
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#endif

// So does x87 arithmetic (32-bit x86 without SSE2 arithmetic), whose 80-bit intermediates are rounded twice. The
// libraries' CMake targets and vantrel.pc give the code that uses them -msse2 -mfpmath=sse, so this message means
// that the including code was compiled without them.
#if (defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0) || (defined(__i386__) && !defined(__SSE2_MATH__))
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic warning "-W#pragma-messages"
#endif
#pragma message(                                                                                                \
    "vantrel: with x87 arithmetic (32-bit x86 without -msse2 -mfpmath=sse) the inline operations of "           \
    "geometry/vectortransformation.h may give other results than documented: intermediates carried in 80 bits " \
    "and rounded twice change the last bit, differently at each optimisation level; the library's compiled "    \
    "operations are unaffected (README, Exactness)")
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#endif

class cVector2;
class cVector3;
class cMatrix2;
class cMatrix3;
class cAxisAngle;
class cQuaternion;  // geometry/quaternion.h

// The zero rule and the helpers that the inline members below call.
#include "detail/vectortransformation_helpers.h"

// ---------------------------------------------------------------------------------------
// cVector2: a point or a direction in the plane.
// ---------------------------------------------------------------------------------------

/// A point or a direction in the plane: two float components.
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
    /// Component i (0 is x, 1 is y); asserts 0 ≤ i ≤ 1, unchecked: 0, ZERO's component, if out of range.
    float operator[](int i) const;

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

    /// Scales to unit length, dividing by the float-rounded length; (1, 0) when the length counts as zero. A length
    /// that overflows a float is taken as floats without an upper limit would give it, so (3e38, 3e38) gets a unit
    /// length too.
    cVector2 normalize() {
        normalizeAndGetMagnitude();
        return *this;
    }
    /// As normalize(); returns the float-rounded former length (infinite where it overflows), or 0 when the fall-back
    /// (1, 0) was taken.
    float normalizeAndGetMagnitude() { return vectortransformation_detail::normalizeTwo(coord); }
    /// Normalises (with the fall-back), then scales by length; (length, 0) when the length counts as zero.
    void setMagnitude(float length) {
        normalizeAndGetMagnitude();
        coord[0] *= length;
        coord[1] *= length;
    }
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
    /// Adds v componentwise; returns a copy of the new value.
    cVector2 operator+=(const cVector2& v) {
        coord[0] += v.coord[0];
        coord[1] += v.coord[1];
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
    friend float angleBetween(const cVector2& a, const cVector2& b);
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
/// (−x, −y): every sign flipped, so 0 becomes −0.
inline cVector2 operator-(const cVector2& v) { return cVector2(-v.x(), -v.y()); }
/// Componentwise float comparison: −0 equals 0, and a NaN component equals nothing, not even itself.
inline bool operator==(const cVector2& a, const cVector2& b) { return a.x() == b.x() && a.y() == b.y(); }
/// !(a == b): true when a component differs, or is NaN.
inline bool operator!=(const cVector2& a, const cVector2& b) { return !(a == b); }
/// Dot product, formed in double and rounded once.
inline float operator%(const cVector2& a, const cVector2& b);
/// cVector3::ZERO when either operand isZero(), otherwise (0, 0, 1) whatever the operands' lengths and order.
cVector3 operator*(const cVector2& a, const cVector2& b);
/// Distance between the points a and b; (0, 0) and (3, 4) are 5 apart.
float distance(const cVector2& a, const cVector2& b);
/// Unsigned angle in [0, π]: the float lengths multiplied in double, the cosine rounded and clamped to [−1, 1];
/// 0 when either length is exactly 0. Where the dot product or a length overflows or underflows a float, the angle
/// is the one floats without limits of range would give (so angleBetween(v, v) is 0 for v = (1e-25, 0) too).
inline float angleBetween(const cVector2& a, const cVector2& b);

// ---------------------------------------------------------------------------------------
// cVector3: a point or a direction in space.
// ---------------------------------------------------------------------------------------

/// A point or a direction in space: three float components.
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
    /// Component i (0 is x, 1 is y, 2 is z); asserts 0 ≤ i ≤ 2, unchecked: 0, ZERO's component, if out of range.
    float operator[](int i) const;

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

    /// Scales to unit length, dividing by the float-rounded length; (1, 0, 0) when the length counts as zero. A
    /// length that overflows a float is taken as floats without an upper limit would give it.
    cVector3 normalize() {
        normalizeAndGetMagnitude();
        return *this;
    }
    /// As normalize(); returns the float-rounded former length (infinite where it overflows), or 0 when the fall-back
    /// (1, 0, 0) was taken.
    float normalizeAndGetMagnitude() { return vectortransformation_detail::normalizeThree(coord); }
    /// Normalises (with the fall-back), then scales by length; (length, 0, 0) when the length counts as zero.
    void setMagnitude(float length) {
        normalizeAndGetMagnitude();
        coord[0] *= length;
        coord[1] *= length;
        coord[2] *= length;
    }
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
    /// Adds v componentwise; returns a copy of the new value.
    cVector3 operator+=(const cVector3& v) {
        coord[0] += v.coord[0];
        coord[1] += v.coord[1];
        coord[2] += v.coord[2];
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
    friend float angleBetween(const cVector3& a, const cVector3& b);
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
/// (−x, −y, −z): every sign flipped, so 0 becomes −0.
inline cVector3 operator-(const cVector3& v) { return cVector3(-v.x(), -v.y(), -v.z()); }
/// Componentwise float comparison: −0 equals 0, and a NaN component equals nothing, not even itself.
inline bool operator==(const cVector3& a, const cVector3& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
/// !(a == b): true when a component differs, or is NaN.
inline bool operator!=(const cVector3& a, const cVector3& b) { return !(a == b); }
/// Dot product, formed in double and rounded once.
inline float operator%(const cVector3& a, const cVector3& b);
/// Right-handed cross product a × b, each component formed in double and rounded once; UNIT_X * UNIT_Y is UNIT_Z.
inline cVector3 operator*(const cVector3& a, const cVector3& b);
/// Distance between the points a and b; each difference is rounded to float before squaring.
float distance(const cVector3& a, const cVector3& b);
/// Unsigned angle in [0, π]: the float lengths multiplied in double, the cosine rounded and clamped to [−1, 1];
/// 0 when either length is exactly 0. Where the dot product or a length overflows or underflows a float, the angle
/// is the one floats without limits of range would give.
inline float angleBetween(const cVector3& a, const cVector3& b);

inline cVector2::cVector2(const cVector3& v) : coord{v.x(), v.y()} {}

// ---------------------------------------------------------------------------------------
// cAxisAngle: a rotation by an angle about a unit axis.
// ---------------------------------------------------------------------------------------

/// A rotation by an angle in radians about a unit axis; planar (about z) when built from an angle alone.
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

/// A plane through point with unit normal; the same two vectors also serve as a line (point, direction).
class cPlane {
public:
    /// Stores point and normal as given; nothing is normalised, and the queries assume a unit normal.
    cPlane(const cVector3& pointOnPlane, const cVector3& unitNormal) : point(pointOnPlane), normal(unitNormal) {}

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
// nothing before the first or after the last. The stream's own formatting settings apply,
// its locale's decimal point included, except that digits are never grouped (a locale's
// "1 000" could not be told from two fields); the readers take no grouping either, so they
// read back what the writers wrote under the same locale. A reader extracts straight into
// the fields, and besides numbers takes the spellings of the infinities and NaN that strtod
// takes (inf, infinity, nan, nan(n-char-sequence), in any case, after a sign or none), the
// insertion's among them; after a failed extraction the stream stays failed and the later
// fields keep their values. Where the stream buffer throws, a reader sets badbit as the
// stream's own extraction does and lets the exception through only when badbit is in
// exceptions(); the stream's locale is the former one either way.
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
/// Writes the point's x y z, then the normal's x y z.
std::ostream& operator<<(std::ostream& out, const cPlane& p);
/// Reads the point, then the normal, as written (unnormalised); after a failed extraction the later fields keep
/// their values.
std::istream& operator>>(std::istream& in, cPlane& p);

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
    /// Gram–Schmidt on columns 0 and 1 keeping the orientation, twice where once leaves them short of orthogonal in
    /// float; asserts the result is orthogonal, which fails only for columns within 1e-6 rad of parallel or opposite,
    /// or whose column 1 has a part across column 0 that counts as zero (for a unit column 1, within 1e-5 rad),
    /// and so for parallel or zero columns (a zero column becomes (1, 0)).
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
    /// Determinant of all nine cells, (m(0,0)·C(0,0) + m(0,1)·C(0,1)) + m(0,2)·C(0,2) in double, rounded once, with
    /// the cofactors C(i,j) = m(i+1,j+1)·m(i+2,j+2) − m(i+1,j+2)·m(i+2,j+1) (indices mod 3).
    float determinant() const;
    /// General inverse of all nine cells: cell (r,c) = C(c,r) / det in double (both as in determinant()), rounded
    /// once, a zero cell +0; the identity when det is not finite or no larger than rounding can leave of a zero one:
    /// |det| ≤ 2^−49 times the sum of its six terms' absolute values, so the cells' size does not decide.
    cMatrix2 inverse() const;
    /// The direction v through the linear part only, no translation: x·m(r,0) + y·m(r,1) in double, rounded once.
    cVector2 transformDirection(const cVector2& v) const {
        const double x = v.x(), y = v.y();
        return cVector2(static_cast<float>(x * m[0][0] + y * m[0][1]), static_cast<float>(x * m[1][0] + y * m[1][1]));
    }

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
    /// Cells given row by row, the order << writes them (row 0 ends with the x translation), stored as given.
    static cMatrix2 fromRows(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                             float m22) {
        return cMatrix2(m00, m10, m20, m01, m11, m21, m02, m12, m22);
    }
};

/// True when all nine cells compare equal as floats: −0 equals 0, and a NaN cell equals nothing.
inline bool operator==(const cMatrix2& a, const cMatrix2& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}
/// !(a == b): true when a cell differs, or is NaN.
inline bool operator!=(const cMatrix2& a, const cMatrix2& b) { return !(a == b); }

/// The product a · b (b applied first): each cell sums its three terms in order, rounding the running sum to float
/// after every term; row 2 is (0, 0, 1) whatever rows 2 of a and b hold.
inline cMatrix2 operator*(const cMatrix2& a, const cMatrix2& b);

inline cMatrix2& cMatrix2::operator*=(const cMatrix2& b) { return *this = *this * b; }

/// The point a · p, translation included: (x·m(r,0) + y·m(r,1)) + m(r,2) in double, rounded once; row 2 is not read.
inline cVector2 operator*(const cMatrix2& a, const cVector2& p);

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
    /// Gram–Schmidt on columns 0 and 1, twice where once leaves them short of orthogonal in float, column 2 their
    /// cross product (always right-handed); asserts the result is orthogonal, which fails only for columns within
    /// 1e-6 rad of parallel or opposite, or whose column 1 has a part across column 0 that counts as zero (for a unit
    /// column 1, within 1e-5 rad), and so for parallel or zero columns (a zero column becomes (1, 0, 0)).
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
    /// Determinant of all sixteen cells, ((m(0,0)·C(0,0) + m(0,1)·C(0,1)) + m(0,2)·C(0,2)) + m(0,3)·C(0,3) in double,
    /// rounded once; C(i,j) is ±the determinant of the 3 × 3 minor, formed as cMatrix2::determinant() does.
    float determinant() const;
    /// General inverse of all sixteen cells: cell (r,c) = C(c,r) / det in double (both as in determinant()),
    /// rounded once, a zero cell +0; the identity when det is not finite or no larger than rounding can leave of a
    /// zero one: |det| ≤ 2^−49 times the sum of its 24 terms' absolute values, so the cells' size does not decide.
    cMatrix3 inverse() const;
    /// The direction v through the linear part only, no translation: (x·m(r,0) + y·m(r,1)) + z·m(r,2) in double,
    /// rounded once.
    cVector3 transformDirection(const cVector3& v) const {
        const double x = v.x(), y = v.y(), z = v.z();
        return cVector3(static_cast<float>((x * m[0][0] + y * m[0][1]) + z * m[0][2]),
                        static_cast<float>((x * m[1][0] + y * m[1][1]) + z * m[1][2]),
                        static_cast<float>((x * m[2][0] + y * m[2][1]) + z * m[2][2]));
    }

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

    // -- Quaternions and decomposition (defined with cQuaternion, in geometry/quaternion.h) --

    /// The rotation of q normalised in double, each cell rounded once; the identity when q's magnitude counts as zero.
    static cMatrix3 rotation(const cQuaternion& q);
    /// Splits an affine matrix into translation · rotation · scaling (scales along the rotated x, y, z axes); a mirror
    /// gives one negative scale, on the axis whose normalised column has the smallest diagonal cell (so scaling(1, −1,
    /// 1) comes back as it is), and a proper rotation. False, the outputs untouched, when row 3 is not exactly
    /// (0, 0, 0, 1), a cell is not finite, a column is zero, or two columns are further from perpendicular than a
    /// cosine of 2^−20 (about 1e-6); tiny scales are kept, not judged by the zero rule.
    bool decompose(cVector3& translation, cQuaternion& rotation, cVector3& scale) const;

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
    /// Cells given row by row, the order << writes them (rows 0 to 2 end with the translation), stored as given.
    static cMatrix3 fromRows(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                             float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33) {
        return cMatrix3(m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33);
    }
};

/// True when all sixteen cells compare equal as floats: −0 equals 0, and a NaN cell equals nothing.
inline bool operator==(const cMatrix3& a, const cMatrix3& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}
/// !(a == b): true when a cell differs, or is NaN.
inline bool operator!=(const cMatrix3& a, const cMatrix3& b) { return !(a == b); }

/// The product a · b (b applied first): each cell sums its four terms in order, rounding the running sum to float
/// after every term; row 3 is (0, 0, 0, 1) whatever rows 3 of a and b hold.
inline cMatrix3 operator*(const cMatrix3& a, const cMatrix3& b);

inline cMatrix3& cMatrix3::operator*=(const cMatrix3& b) { return *this = *this * b; }

/// The point a · p, translation included: ((x·m(r,0) + y·m(r,1)) + z·m(r,2)) + m(r,3) in double, rounded once;
/// row 3 is not read.
inline cVector3 operator*(const cMatrix3& a, const cVector3& p);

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

// ---------------------------------------------------------------------------------------
// Array operations: one operation on each of count elements, every element getting exactly
// the bits the single operation gives it, save a NaN's sign and payload, which may differ
// between the forms (see the conventions). They work on several elements at a time, in the
// widest form the processor runs (chosen once per call).
// ---------------------------------------------------------------------------------------

/// out[i] = m * in[i] for i < count, bit for bit but for a NaN's sign and payload; out may be in itself, and
/// otherwise must not overlap it.
void transformPoints(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count);
/// out[i] = m * in[i] for i < count, bit for bit but for a NaN's sign and payload; out may be in itself, and
/// otherwise must not overlap it.
void transformPoints(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count);
/// v[i].normalize() for i < count, the fall-back (1, 0) included, bit for bit but for a NaN's sign and payload.
void normalizeEach(cVector2* v, std::size_t count);
/// v[i].normalize() for i < count, the fall-back (1, 0, 0) included, bit for bit but for a NaN's sign and payload.
void normalizeEach(cVector3* v, std::size_t count);

// The inline definitions of the dot and cross products, angles, matrix products and point transforms.
#include "detail/vectortransformation_simd.h"

#endif  // VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
