#include "geometry/vectortransformation.h"

#include <cassert>
#include <istream>
#include <ostream>

#include "random/randomsource.h"

using vectortransformation_detail::countsAsZero;

namespace {

// 2π as this decimal, added in double to a negative atan2 result.
constexpr double FULL_TURN = 6.28318530717958;

// Polar angle of (x, y) in [0, 2π) at float precision.
float polarAngle(float x, float y) {
    float a = static_cast<float>(std::atan2(double(y), double(x)));
    if (a < 0.0f) a = static_cast<float>(a + FULL_TURN);
    // A direction just below the positive x axis wraps to the float 2π itself; it is 0.
    if (a == static_cast<float>(FULL_TURN)) a = 0.0f;
    return a;
}

// The zero rule for one component of roundOff().
void roundOffComponent(float& c) {
    if (countsAsZero(c)) c = 0.0f;
}

// Inserts count floats with the stream's float insertion, one space between them and nothing
// before or after, so the stream's precision, notation and flags apply to each.
std::ostream& writeFloats(std::ostream& out, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) out << ' ';
        out << values[i];
    }
    return out;
}

// Extracts count floats straight into the fields, skipping any white space before each. Once an
// extraction fails the stream stays failed, later extractions do nothing, and the later fields
// keep their values.
std::istream& readFloats(std::istream& in, float* fields, int count) {
    for (int i = 0; i < count; ++i) in >> fields[i];
    return in;
}

}  // namespace

// -- cVector2 --

const cVector2 cVector2::ZERO(0.0f, 0.0f);
const cVector2 cVector2::UNIT_X(1.0f, 0.0f);
const cVector2 cVector2::UNIT_Y(0.0f, 1.0f);
const cVector2 cVector2::UNIT_Z(0.0f, 0.0f, 1.0f);
const float cVector2::PRACTICALLY_ZERO = 0.001f;

float cVector2::angle() const { return polarAngle(coord[0], coord[1]); }

float cVector2::distanceTo(const cVector2& p) const {
    const float dx = coord[0] - p.coord[0];
    const float dy = coord[1] - p.coord[1];
    return static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
}

void cVector2::setMagnitude(float length) {
    normalize();
    coord[0] *= length;
    coord[1] *= length;
}

cVector2 cVector2::roundOff() {
    roundOffComponent(coord[0]);
    roundOffComponent(coord[1]);
    return *this;
}

cVector2 cVector2::randomUnit() {
    float x = 0.0f;
    float y = 0.0f;
    cRandomSource::shared().randomUnitCirclePoint(x, y);
    return cVector2(x, y);
}

cVector3 operator*(const cVector2& a, const cVector2& b) {
    // Only whether the operands are zero matters, never their lengths, order or angle.
    if (a.isZero() || b.isZero()) return cVector3::ZERO;
    return cVector3(0.0f, 0.0f, 1.0f);
}

float distance(const cVector2& a, const cVector2& b) { return a.distanceTo(b); }

// -- cVector3 --

const cVector3 cVector3::ZERO(0.0f, 0.0f, 0.0f);
const cVector3 cVector3::UNIT_X(1.0f, 0.0f, 0.0f);
const cVector3 cVector3::UNIT_Y(0.0f, 1.0f, 0.0f);
const cVector3 cVector3::UNIT_Z(0.0f, 0.0f, 1.0f);
const float cVector3::PRACTICALLY_ZERO = 0.001f;

float cVector3::angle() const { return polarAngle(coord[0], coord[1]); }

float cVector3::distanceTo(const cVector3& p) const {
    const float dx = coord[0] - p.coord[0];
    const float dy = coord[1] - p.coord[1];
    const float dz = coord[2] - p.coord[2];
    return static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz));
}

void cVector3::setMagnitude(float length) {
    normalize();
    coord[0] *= length;
    coord[1] *= length;
    coord[2] *= length;
}

cVector3 cVector3::roundOff() {
    roundOffComponent(coord[0]);
    roundOffComponent(coord[1]);
    roundOffComponent(coord[2]);
    return *this;
}

cVector3 cVector3::randomUnit() {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    cRandomSource::shared().randomUnitSpherePoint(x, y, z);
    return cVector3(x, y, z);
}

float distance(const cVector3& a, const cVector3& b) { return a.distanceTo(b); }

// -- cAxisAngle --

cAxisAngle::cAxisAngle(const cVector3& angular) : rotationAngle(0.0f), rotationAxis(angular), dimension(3) {
    rotationAngle = rotationAxis.magnitude();
    // A too short vector gets the axis (1, 0, 0) but keeps its length as the angle.
    rotationAxis.normalize();
}

cAxisAngle::cAxisAngle(float angle, const cVector3& axis) : rotationAngle(angle), rotationAxis(axis), dimension(3) {
    rotationAxis.normalize();
}

// -- cPlane --

namespace {

// v without its component along the unit normal n; the scale along n is rounded to float first.
cVector3 withoutNormalPart(cVector3 v, const cVector3& n) {
    const float along = v % n;
    v -= along * n;
    return v;
}

}  // namespace

float cPlane::signedDistance(const cVector3& p) const { return (p - point) % normal; }

float cPlane::distanceFromNormalLine(const cVector3& p) const {
    return withoutNormalPart(point - p, normal).magnitude();
}

cVector3 cPlane::project(const cVector3& p) const { return point + withoutNormalPart(p - point, normal); }

cVector3 cPlane::intersectLine(const cPlane& line) const {
    const float d = line.normal % normal;
    // A line that counts as parallel gets a large factor of d's sign instead of a division by
    // a value near zero; 0, −0 and NaN give +1e9.
    float factor = 1e9f;
    if (!countsAsZero(d)) {
        factor = static_cast<float>(1.0 / d);
    } else if (d < 0.0f) {
        factor = -1e9f;
    }
    const float t = ((point - line.point) % normal) * factor;
    return project(line.point + t * line.normal);
}

// -- Text stream form --

std::ostream& operator<<(std::ostream& out, const cVector2& v) { return writeFloats(out, v.coord, 2); }

std::istream& operator>>(std::istream& in, cVector2& v) { return readFloats(in, v.coord, 2); }

std::ostream& operator<<(std::ostream& out, const cVector3& v) { return writeFloats(out, v.coord, 3); }

std::istream& operator>>(std::istream& in, cVector3& v) { return readFloats(in, v.coord, 3); }

std::ostream& operator<<(std::ostream& out, const cAxisAngle& r) {
    // dimension goes through the int insertion, so e.g. std::fixed leaves it without decimals.
    return out << r.rotationAngle << ' ' << r.rotationAxis << ' ' << static_cast<int>(r.dimension);
}

std::istream& operator>>(std::istream& in, cAxisAngle& r) {
    in >> r.rotationAngle >> r.rotationAxis;
    // Read into a temporary: a failed or overflowing extraction stores something in its
    // target, and dimension must keep its value unless an integer was read.
    int dimension = 0;
    if (in >> dimension) r.dimension = dimension;
    return in;
}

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

void cMatrix2::orthonormalize() {
    cVector2 tan = column(0);
    cVector2 norm = column(1);
    tan.normalize();
    // The dot product is rounded to float before it scales tan.
    norm -= (norm % tan) * tan;
    norm.normalize();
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
    cVector3 norm = column(1);
    tan.normalize();
    // The dot product is rounded to float before it scales tan.
    norm -= (norm % tan) * tan;
    norm.normalize();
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

cMatrix3 cMatrix3::rotationOnto(const cVector3& from, const cVector3& to) {
    const float angle = angleBetween(from, to);
    if (angle == 0.0f) return cMatrix3();
    cVector3 axis = from * to;
    if (countsAsZero(axis.magnitude())) {
        // The cross product is too short to give a direction. For short vectors at an angle the cross product of
        // their directions still gives one; for parallel or opposite ones any axis perpendicular to from turns it
        // onto the direction of to. Both lengths are nonzero here, or the angle would have been 0.
        const cVector3 fromDirection = from / from.magnitude();
        axis = fromDirection * (to / to.magnitude());
        if (countsAsZero(axis.magnitude())) axis = fromDirection.perpendicular();
    }
    return rotation(cAxisAngle(angle, axis));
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

cVector3 cVector3::rotate(float angle) { return rotate(cAxisAngle(angle)); }

cVector3 cVector3::rotate(const cAxisAngle& r) {
    // No multiplication at all for 0: an infinite component times a zero cell would become NaN.
    if (r.angle() != 0.0f) *this *= cMatrix3::rotation(r);
    return *this;
}

// -- Text stream form of the matrices --

std::ostream& operator<<(std::ostream& out, const cMatrix2& a) {
    for (int r = 0; r < 3; ++r) {
        if (r > 0) out << ' ';
        writeFloats(out, a.m[r], 3);
    }
    return out;
}

std::istream& operator>>(std::istream& in, cMatrix2& a) {
    for (auto& row : a.m) readFloats(in, row, 3);
    return in;
}

std::ostream& operator<<(std::ostream& out, const cMatrix3& a) {
    for (int r = 0; r < 4; ++r) {
        if (r > 0) out << ' ';
        writeFloats(out, a.m[r], 4);
    }
    return out;
}

std::istream& operator>>(std::istream& in, cMatrix3& a) {
    for (auto& row : a.m) readFloats(in, row, 4);
    return in;
}
