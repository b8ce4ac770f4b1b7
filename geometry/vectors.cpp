// cVector2, cVector3, cAxisAngle and cPlane; the vectors' rotate() is in matrices.cpp, by the rotation matrices.

#include "geometry/vectortransformation.h"

#include <cassert>
#include <cmath>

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

}  // namespace

// -- cVector2 --

const cVector2 cVector2::ZERO(0.0f, 0.0f);
const cVector2 cVector2::UNIT_X(1.0f, 0.0f);
const cVector2 cVector2::UNIT_Y(0.0f, 1.0f);
const cVector2 cVector2::UNIT_Z(0.0f, 0.0f, 1.0f);
const float cVector2::PRACTICALLY_ZERO = 0.001f;

float cVector2::operator[](int i) const {
    // clang-format off
    assert(0<=i && i<= 1);
    // clang-format on
    if (i < 0 || i > 1) return 0.0f;  // without assertions a bad index reads ZERO's component
    return coord[i];
}

float cVector2::angle() const { return polarAngle(coord[0], coord[1]); }

float cVector2::distanceTo(const cVector2& p) const {
    const float dx = coord[0] - p.coord[0];
    const float dy = coord[1] - p.coord[1];
    return static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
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

float cVector3::operator[](int i) const {
    // clang-format off
    assert(0<=i && i<= 2);
    // clang-format on
    if (i < 0 || i > 2) return 0.0f;  // without assertions a bad index reads ZERO's component
    return coord[i];
}

float cVector3::angle() const { return polarAngle(coord[0], coord[1]); }

float cVector3::distanceTo(const cVector3& p) const {
    const float dx = coord[0] - p.coord[0];
    const float dy = coord[1] - p.coord[1];
    const float dz = coord[2] - p.coord[2];
    return static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz));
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
