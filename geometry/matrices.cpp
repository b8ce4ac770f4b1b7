// cMatrix2 and cMatrix3: determinants, inverses, the plain products, rotations; and the vectors' rotate().

#include "geometry/vectortransformation.h"

#include <cassert>
#include <cfloat>
#include <cmath>

using vectortransformation_detail::countsAsZero;

// -- Determinants and general inverses --

namespace {

// Cofactor C(i, j) of a 3 × 3 matrix, m(i+1, j+1)·m(i+2, j+2) − m(i+1, j+2)·m(i+2, j+1) with the indices taken mod 3:
// the cyclic order carries the sign. Each product of two floats is exact in double, so only the difference rounds.
double cofactor3(const float (&a)[3][3], int i, int j) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    return double(a[i1][j1]) * a[i2][j2] - double(a[i1][j2]) * a[i2][j1];
}

// The determinant of a 3 × 3 matrix expanded along row 0, summed left to right in double.
double determinant3(const float (&a)[3][3]) {
    return (a[0][0] * cofactor3(a, 0, 0) + a[0][1] * cofactor3(a, 0, 1)) + a[0][2] * cofactor3(a, 0, 2);
}

// The minor of a 4 × 4 matrix without row i and column j, its rows and columns kept in their order.
void minor4(const float (&a)[4][4], int i, int j, float (&minor)[3][3]) {
    for (int r = 0, mr = 0; r < 4; ++r) {
        if (r == i) continue;
        for (int c = 0, mc = 0; c < 4; ++c)
            if (c != j) minor[mr][mc++] = a[r][c];
        ++mr;
    }
}

// Cofactor C(i, j) of a 4 × 4 matrix: the determinant of its minor, negated when i + j is odd.
double cofactor4(const float (&a)[4][4], int i, int j) {
    float minor[3][3];
    minor4(a, i, j, minor);
    const double d = determinant3(minor);
    return (i + j) % 2 == 0 ? d : -d;
}

// All sixteen cofactors of a 4 × 4 matrix, and its determinant expanded along row 0, summed left to right.
double cofactors4(const float (&a)[4][4], double (&cofactor)[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) cofactor[i][j] = cofactor4(a, i, j);
    return ((a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1]) + a[0][2] * cofactor[0][2]) +
           a[0][3] * cofactor[0][3];
}

// The expansion of determinant3 with the absolute value of every product, which no rounding can cancel: the sum over
// all six terms |a(0,σ0)·a(1,σ1)·a(2,σ2)|, the scale against which the rounding errors of the determinant are
// measured.
double absoluteExpansion3(const float (&a)[3][3]) {
    double sum = 0.0;
    for (int j = 0; j < 3; ++j) {
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        sum += std::fabs(a[0][j]) * (std::fabs(double(a[1][j1]) * a[2][j2]) + std::fabs(double(a[1][j2]) * a[2][j1]));
    }
    return sum;
}

// The same for a 4 × 4 matrix, along row 0 as cofactors4 expands it.
double absoluteExpansion4(const float (&a)[4][4]) {
    double sum = 0.0;
    for (int j = 0; j < 4; ++j) {
        float minor[3][3];
        minor4(a, 0, j, minor);
        sum += std::fabs(a[0][j]) * absoluteExpansion3(minor);
    }
    return sum;
}

// Whether a matrix whose determinant, formed as above, is det counts as singular for inverse(): when det is no larger
// than the error that rounding could leave in it had the exact determinant been 0. The products of two floats are
// exact in double; the roundings after them (the difference in each 3 × 3 cofactor, the multiplication by a cell and
// the additions of the expansion: four along any term of a 3 × 3 determinant, eight of a 4 × 4 one) leave an error
// of at most 4 or 8 units of double rounding (2^−53) times absoluteExpansion. 2^−49, twice the larger, also covers
// the rounding of absoluteExpansion itself. Both sides grow alike with the cells, so the matrix's scale does not
// decide (a power of two scales both exactly), nor does a translation (the bottom row's zeros remove its terms).
// A NaN determinant fails the comparison; an infinite one, which only an infinite cell gives, comes with an infinite
// absoluteExpansion and fails it too.
bool singularToWorkingPrecision(double det, double absoluteExpansion) {
    return !(std::fabs(det) > 0x1p-49 * absoluteExpansion);
}

// A cell of an inverse, cofactor / determinant rounded once. Adding +0 turns a −0 (a zero cofactor over a negative
// determinant, or a negated zero) into +0, so that an exact inverse has the bits of the matrix it should equal.
float inverseCell(double cofactor, double determinant) { return static_cast<float>(cofactor / determinant + 0.0); }

}  // namespace

// -- The plain matrix products --

namespace vectortransformation_detail {

cMatrix2 productPortable(const cMatrix2& a, const cMatrix2& b) {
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

cMatrix3 productPortable(const cMatrix3& a, const cMatrix3& b) {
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

}  // namespace vectortransformation_detail

// -- cMatrix2 --

cVector2 cMatrix2::column(int i) const {
    // clang-format off
    assert(0<=i && i<= 2);
    // clang-format on
    // Without assertions a bad index must still not read outside the cells: it gives ZERO.
    if (i < 0 || i > 2) return cVector2::ZERO;
    return cVector2(m[0][i], m[1][i]);
}

void cMatrix2::setColumn(int i, const cVector2& v) {
    // clang-format off
    assert(0<=i && i<= 2);
    // clang-format on
    if (i < 0 || i > 2) return;  // without assertions a bad index writes nothing
    m[0][i] = v.x();
    m[1][i] = v.y();
}

namespace {

bool isFinite(const cVector2& v) { return std::isfinite(v.x()) && std::isfinite(v.y()); }
bool isFinite(const cVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// v without its part along the unit vector u, the dot product rounded to float before it scales u. Where that
// overflows a float though v and u are finite, v / 4 stands in, since the caller keeps only the direction: an
// overflow needs |v| above half the largest float, so the dot product and the difference of v / 4 stay in range,
// and the components that lose bits in the division (below 2^−124) are too small beside |v| to show in the direction.
template <class Vector>
Vector withoutPartAlong(const Vector& v, const Vector& u) {
    Vector rest = v;
    rest -= (rest % u) * u;
    if (!isFinite(rest) && isFinite(v) && isFinite(u)) {
        rest = v * 0.25f;
        rest -= (rest % u) * u;
    }
    return rest;
}

// How far from orthogonal to the unit vector u a unit vector may be left: four float epsilons, above the dot product
// that the rounding of float components alone leaves between unit vectors at right angles (up to 1.8e-7 measured
// for columns a radian apart).
constexpr double ORTHOGONAL_IN_FLOAT = 4 * FLT_EPSILON;

// v without its part along the unit vector u, normalised: one Gram–Schmidt pass, and a second where the first leaves
// the result further from orthogonal to u than ORTHOGONAL_IN_FLOAT. One pass loses orthogonality in proportion to
// how close v lies to ±u, as the part it removes is rounded relative to v and not to what is left (2e-4 at 1e-3 rad
// apart, 0.002 at 1e-4 rad); removing what is left along u once more restores it ("twice is enough"). A result
// already within ORTHOGONAL_IN_FLOAT takes one pass, bit for bit as before. A part that counts as zero stays the
// fall-back (1, 0) or (1, 0, 0) that normalize() gives, with no second pass: v is then parallel to u as far as the
// zero rule tells, and the caller's check reports it.
template <class Vector>
Vector unitPartAcross(const Vector& v, const Vector& u) {
    Vector across = withoutPartAlong(v, u);
    if (across.normalizeAndGetMagnitude() != 0 && std::fabs(across % u) > ORTHOGONAL_IN_FLOAT) {
        across = withoutPartAlong(across, u);
        across.normalize();
    }
    return across;
}

}  // namespace

void cMatrix2::orthonormalize() {
    cVector2 tan = column(0);
    tan.normalize();
    const cVector2 norm = unitPartAcross(column(1), tan);
    // clang-format off
    // The expression is the text the assertion reports, so it keeps the double fabs.
    // NOLINTNEXTLINE(performance-type-promotion-in-math-fn)
    assert(fabs(norm%tan) < cVector2::PRACTICALLY_ZERO);
    // clang-format on
    setColumn(0, tan);
    setColumn(1, norm);
}

void cMatrix2::setRotationScale(float angle, float scale) {
    // The double sine and cosine are scaled before the one rounding to float.
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    m[0][0] = static_cast<float>(c * scale);
    m[0][1] = static_cast<float>(s * -scale);
    m[1][0] = static_cast<float>(s * scale);
    m[1][1] = static_cast<float>(c * scale);
}

void cMatrix2::setRotationScaleAbout(cVector2 centre, float angle, float scale) {
    setRotationScale(angle, scale);
    m[0][2] = 0.0f;
    m[1][2] = 0.0f;
    // Shift by what the linear part does to the centre, so that the centre stays where it is.
    translate(centre - *this * centre);
}

cMatrix2 cMatrix2::rigidInverse() const {
    cMatrix2 t;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            t.m[i][j] = m[j][i];
            // The translation cell is rounded to float after every term.
            t.m[i][2] = static_cast<float>(t.m[i][2] - static_cast<double>(t.m[i][j]) * m[j][2]);
        }
    return t;
}

cMatrix2 cMatrix2::inverseTranspose() const { return rigidInverse().transpose(); }

float cMatrix2::scaleFactor() const { return cVector2(m[0][0], m[1][0]).magnitude(); }

float cMatrix2::determinant() const { return static_cast<float>(determinant3(m)); }

cMatrix2 cMatrix2::inverse() const {
    const double det = determinant3(m);
    if (singularToWorkingPrecision(det, absoluteExpansion3(m))) return cMatrix2();
    cMatrix2 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = inverseCell(cofactor3(m, c, r), det);
    return t;
}

cMatrix2 cMatrix2::rotation(float angle) {
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    cMatrix2 r;
    r.m[0][0] = static_cast<float>(c);
    r.m[0][1] = static_cast<float>(-s);
    r.m[1][0] = static_cast<float>(s);
    r.m[1][1] = static_cast<float>(c);
    return r;
}

cMatrix2 cMatrix2::rotation(const cAxisAngle& r) { return r.angle() == 0.0f ? cMatrix2() : rotation(r.angle()); }

cMatrix2 cMatrix2::rotationOnto(cVector2 from, cVector2 to) {
    const float c = from % to;
    const float s = static_cast<float>(static_cast<double>(from.x()) * to.y() - static_cast<double>(from.y()) * to.x());
    return cMatrix2(c, s, 0, -s, c, 0, 0, 0, 1);
}

cVector2 cVector2::rotate(float angle) {
    // No multiplication at all for 0: an infinite component times a zero cell would become NaN.
    if (angle != 0.0f) *this *= cMatrix2::rotation(angle);
    return *this;
}

cVector2 cVector2::rotate(const cAxisAngle& r) {
    if (r.angle() != 0.0f) *this *= cMatrix2::rotation(r);
    return *this;
}

// -- cMatrix3 --

cVector3 cMatrix3::column(int i) const {
    // clang-format off
    assert(0<=i && i<= 3);
    // clang-format on
    // Without assertions a bad index must still not read outside the cells: it gives ZERO.
    if (i < 0 || i > 3) return cVector3::ZERO;
    return cVector3(m[0][i], m[1][i], m[2][i]);
}

void cMatrix3::setColumn(int i, const cVector3& v) {
    // clang-format off
    assert(0<=i && i<= 3);
    // clang-format on
    if (i < 0 || i > 3) return;  // without assertions a bad index writes nothing
    m[0][i] = v.x();
    m[1][i] = v.y();
    m[2][i] = v.z();
}

void cMatrix3::orthonormalize() {
    cVector3 tan = column(0);
    tan.normalize();
    const cVector3 norm = unitPartAcross(column(1), tan);
    // clang-format off
    // The expression is the text the assertion reports, so it keeps the double fabs.
    // NOLINTNEXTLINE(performance-type-promotion-in-math-fn)
    assert(fabs(norm%tan) < cVector3::PRACTICALLY_ZERO && "Failure in cMatrix3::orthonormalize.");
    // clang-format on
    setColumn(0, tan);
    setColumn(1, norm);
    setColumn(2, tan * norm);
}

namespace {

// Identity with the cosine and sine written into the four cells of the plane of axes a and b, so that a positive
// angle turns axis a towards axis b.
cMatrix3 axisRotation(float angle, int a, int b) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    cMatrix3 r;
    r.m[a][a] = c;
    r.m[a][b] = -s;
    r.m[b][a] = s;
    r.m[b][b] = c;
    return r;
}

}  // namespace

cMatrix3 cMatrix3::rotationX(float angle) { return axisRotation(angle, 1, 2); }

cMatrix3 cMatrix3::rotationY(float angle) { return axisRotation(angle, 2, 0); }

cMatrix3 cMatrix3::rotationZ(float angle) { return axisRotation(angle, 0, 1); }

cMatrix3 cMatrix3::rotation(const cAxisAngle& r) {
    if (r.angle() == 0.0f) return cMatrix3();
    const double cosine = std::cos(static_cast<double>(r.angle()));
    const float c = static_cast<float>(cosine);
    // 1 − cos from the unrounded cosine: for small angles the rounded one would lose most of its digits.
    const float t = static_cast<float>(1.0 - cosine);
    const float s = static_cast<float>(std::sin(static_cast<double>(r.angle())));
    const cVector3 axis = r.axis();
    const double x = axis.x(), y = axis.y(), z = axis.z();
    // Each cell is evaluated left to right in double and rounded once.
    return cMatrix3(static_cast<float>(x * x * t + c), static_cast<float>(x * y * t + z * s),
                    static_cast<float>(x * z * t - y * s), 0.0f,  // column 0
                    static_cast<float>(x * y * t - z * s), static_cast<float>(y * y * t + c),
                    static_cast<float>(y * z * t + x * s), 0.0f,  // column 1
                    static_cast<float>(x * z * t + y * s), static_cast<float>(y * z * t - x * s),
                    static_cast<float>(z * z * t + c), 0.0f,  // column 2
                    0.0f, 0.0f, 0.0f, 1.0f);
}

namespace {

// v / v.magnitude() for a nonzero v. Where that length overflows a float or is subnormal though v is finite, the
// length and the quotients are the ones floats without limits of range would give.
cVector3 direction(const cVector3& v) {
    const float length = v.magnitude();
    if (!vectortransformation_detail::outsideNormalFloats(length) || !isFinite(v)) return v / length;
    return vectortransformation_detail::directionBeyondFloats(v);
}

// The axis of the turn taking from onto to (both nonzero, at an angle): their cross product, or where that counts as
// zero the cross product of their directions, or where that counts as zero too an axis perpendicular to from. Where
// a component of the cross product overflows or underflows a float though the vectors are finite, the cross product
// scaled by a power of two stands in (exact in double; its largest component near 2^64, so that components 2^190
// times smaller still keep every bit), and its length is scaled back before the zero rule judges it: the axis is
// normalised afterwards, so only its direction matters.
cVector3 turnAxis(const cVector3& from, const cVector3& to) {
    // The cross product's components in double, as the inline cross product forms them before rounding.
    const double cross[3] = {double(from.y()) * to.z() - double(from.z()) * to.y(),
                             double(from.z()) * to.x() - double(from.x()) * to.z(),
                             double(from.x()) * to.y() - double(from.y()) * to.x()};
    cVector3 axis(static_cast<float>(cross[0]), static_cast<float>(cross[1]), static_cast<float>(cross[2]));
    double length = axis.magnitude();
    using vectortransformation_detail::outsideNormalFloats;
    if ((outsideNormalFloats(cross[0]) || outsideNormalFloats(cross[1]) || outsideNormalFloats(cross[2])) &&
        isFinite(from) && isFinite(to)) {
        const double largest = std::fmax(std::fabs(cross[0]), std::fmax(std::fabs(cross[1]), std::fabs(cross[2])));
        const int shift = std::ilogb(largest) - 64;
        axis =
            cVector3(static_cast<float>(std::ldexp(cross[0], -shift)), static_cast<float>(std::ldexp(cross[1], -shift)),
                     static_cast<float>(std::ldexp(cross[2], -shift)));
        length = std::ldexp(double(axis.magnitude()), shift);
    }
    if (countsAsZero(length)) {
        // The cross product is too short to give a direction. For short vectors at an angle the cross product of
        // their directions still gives one; for parallel or opposite ones any axis perpendicular to from turns it
        // onto the direction of to.
        const cVector3 fromDirection = direction(from);
        axis = fromDirection * direction(to);
        if (countsAsZero(axis.magnitude())) axis = fromDirection.perpendicular();
    }
    return axis;
}

}  // namespace

cMatrix3 cMatrix3::rotationOnto(const cVector3& from, const cVector3& to) {
    const float angle = angleBetween(from, to);
    // Both lengths are nonzero past this test, or the angle would have been 0.
    if (angle == 0.0f) return cMatrix3();
    return rotation(cAxisAngle(angle, turnAxis(from, to)));
}

cMatrix3 cMatrix3::rigidInverse() const {
    cMatrix3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            t.m[i][j] = m[j][i];
            t.m[i][3] = static_cast<float>(t.m[i][3] - static_cast<double>(t.m[i][j]) * m[j][3]);
        }
    return t;
}

cMatrix3 cMatrix3::inverseTranspose() const { return rigidInverse().transpose(); }

float cMatrix3::scaleFactor() const { return cVector3(m[0][0], m[1][0], m[2][0]).magnitude(); }

float cMatrix3::determinant() const {
    double cofactor[4][4];
    return static_cast<float>(cofactors4(m, cofactor));
}

cMatrix3 cMatrix3::inverse() const {
    double cofactor[4][4];
    const double det = cofactors4(m, cofactor);
    if (singularToWorkingPrecision(det, absoluteExpansion4(m))) return cMatrix3();
    cMatrix3 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[r][c] = inverseCell(cofactor[c][r], det);
    return t;
}

cVector3 cVector3::rotate(float angle) { return rotate(cAxisAngle(angle)); }

cVector3 cVector3::rotate(const cAxisAngle& r) {
    // No multiplication at all for 0: an infinite component times a zero cell would become NaN.
    if (r.angle() != 0.0f) *this *= cMatrix3::rotation(r);
    return *this;
}
