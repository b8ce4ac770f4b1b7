// The quaternion layer beside GLM's counterparts on a million random inputs each, and on the degenerate inputs that
// users of such libraries report. Both libraries get the same floats; each result is measured against a long double
// reference of the operation as it is meant (a quaternion that is not of unit length rotating as its normalised
// form), and the two results against each other in float steps (ulps). The tables printed here are those of
// docs/3d-layer.md. The cases assert our bounds and soundness only: what GLM gives is reported, not judged.
#include "geometry/quaternion.h"
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using Long = long double;

// The number of random inputs of each operation (10^6; fewer in the sanitizer and valgrind builds).
#ifndef VANTREL_COMPARISON_INPUTS
#define VANTREL_COMPARISON_INPUTS 1000000
#endif
constexpr int INPUTS = VANTREL_COMPARISON_INPUTS;

// Errors are given in units of 2^-24, the half float step just below 1: all values compared here are of order 1
// (unit quaternions, rotation cells, unit vectors, angles in radians below 4, cells of decomposed matrices scaled by
// the largest one).
constexpr Long UNIT = 1.0L / 16777216.0L;

// The distance between two floats in float steps, through their bits in an order that runs across zero; −1 when one
// is not finite.
int64_t ulpsBetween(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return -1;
    const auto ordered = [](float f) {
        int32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits < 0 ? int64_t(INT32_MIN) - bits : int64_t(bits);
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// The largest differences of one operation over its inputs.
struct Comparison {
    const char* ours;
    const char* peer;
    int64_t ulps = 0;     // largest distance ours–GLM, in float steps of the values themselves
    Long difference = 0;  // largest distance ours–GLM, in UNIT
    long identical = 0;   // values of the same bits in both
    long values = 0;
    Long oursError = 0;      // largest error of ours against the reference, in UNIT
    Long peerError = 0;      // the same of GLM's
    long peerNotFinite = 0;  // GLM results with a NaN or an infinity
    long oursNotFinite = 0;

    // One value of both libraries beside its reference.
    void add(float o, float p, Long reference) {
        const int64_t u = ulpsBetween(o, p);
        if (u >= 0) ulps = std::max(ulps, u);
        if (u >= 0) difference = std::max(difference, std::fabs(Long(o) - Long(p)) / UNIT);
        identical += u == 0;
        ++values;
        if (!std::isfinite(o)) ++oursNotFinite;
        if (!std::isfinite(p)) ++peerNotFinite;
        if (std::isfinite(o)) oursError = std::max(oursError, std::fabs(Long(o) - reference) / UNIT);
        if (std::isfinite(p)) peerError = std::max(peerError, std::fabs(Long(p) - reference) / UNIT);
    }
    // An error measured otherwise (a round trip), with no pair of values to set side by side.
    void addErrors(Long o, Long p) {
        if (std::isfinite(o))
            oursError = std::max(oursError, o / UNIT);
        else
            ++oursNotFinite;
        if (std::isfinite(p))
            peerError = std::max(peerError, p / UNIT);
        else
            ++peerNotFinite;
    }
    void print() const {
        std::string between = "–";
        if (values > 0) {
            char text[96];
            std::snprintf(text, sizeof text, "%lld (%.1f) | %.1f %%", static_cast<long long>(ulps), double(difference),
                          100.0 * double(identical) / double(values));
            between = text;
        } else {
            between = "– | –";
        }
        std::printf("| `%s` | `%s` | %s | %.1f | %.1f |%s\n", ours, peer, between.c_str(), double(oursError),
                    double(peerError),
                    peerNotFinite > 0 ? (" GLM not finite " + std::to_string(peerNotFinite) + "×").c_str() : "");
    }
};

void printHeading() {
    std::printf(
        "| ours | GLM | ours–GLM: ulps (2^-24) | same bits | ours' error | GLM's error |\n"
        "|---|---|---|---|---|---|\n");
}

// -- Conversions --

glm::quat toGlm(const cQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
cQuaternion fromGlm(const glm::quat& q) { return cQuaternion(q.w, q.x, q.y, q.z); }
glm::mat4 toGlm(const cMatrix3& a) {
    glm::mat4 g;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g[c][r] = a.m[r][c];
    return g;
}

// -- Long double references --

struct LongQuaternion {
    Long w, x, y, z;
};

LongQuaternion toLong(const cQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

LongQuaternion unit(const LongQuaternion& q) {
    const Long n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (n == 0) return {1, 0, 0, 0};
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

LongQuaternion product(const LongQuaternion& a, const LongQuaternion& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// The rotation matrix of q / |q|, row by row.
void rotationOf(const LongQuaternion& q, Long (&r)[3][3]) {
    const LongQuaternion u = unit(q);
    r[0][0] = 1 - 2 * (u.y * u.y + u.z * u.z), r[0][1] = 2 * (u.x * u.y - u.w * u.z),
    r[0][2] = 2 * (u.x * u.z + u.w * u.y);
    r[1][0] = 2 * (u.x * u.y + u.w * u.z), r[1][1] = 1 - 2 * (u.x * u.x + u.z * u.z),
    r[1][2] = 2 * (u.y * u.z - u.w * u.x);
    r[2][0] = 2 * (u.x * u.z - u.w * u.y), r[2][1] = 2 * (u.y * u.z + u.w * u.x),
    r[2][2] = 1 - 2 * (u.x * u.x + u.y * u.y);
}

// The turn about axis (0 is x) by angle, and the product a · b, in long double.
void axisTurn(int axis, Long angle, Long (&r)[3][3]) {
    for (auto& row : r)
        for (Long& cell : row) cell = 0;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r[axis][axis] = 1;
    r[i][i] = std::cos(angle), r[i][j] = -std::sin(angle);
    r[j][i] = std::sin(angle), r[j][j] = std::cos(angle);
}
void multiply(const Long (&a)[3][3], const Long (&b)[3][3], Long (&out)[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

// The extrinsic product R_last(c) · R_middle(b) · R_first(a) of an order given by its axes, angles by axis.
void eulerMatrix(const int (&axes)[3], const Long (&angle)[3], Long (&out)[3][3]) {
    Long first[3][3], middle[3][3], last[3][3], lm[3][3];
    axisTurn(axes[0], angle[axes[0]], first);
    axisTurn(axes[1], angle[axes[1]], middle);
    axisTurn(axes[2], angle[axes[2]], last);
    multiply(last, middle, lm);
    multiply(lm, first, out);
}

Long largestDifference(const Long (&a)[3][3], const Long (&b)[3][3]) {
    Long d = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d = std::max(d, std::fabs(a[i][j] - b[i][j]));
    return d;
}

// The quaternion of a rotation matrix by the largest of trace and diagonal, normalised, w ≥ 0.
LongQuaternion quaternionOf(const Long (&r)[3][3]) {
    const Long trace = r[0][0] + r[1][1] + r[2][2];
    LongQuaternion q;
    if (trace >= r[0][0] && trace >= r[1][1] && trace >= r[2][2]) {
        const Long s = 0.5L / std::sqrt(1 + trace);
        q = {0.25L / s, (r[2][1] - r[1][2]) * s, (r[0][2] - r[2][0]) * s, (r[1][0] - r[0][1]) * s};
    } else {
        int i = r[1][1] > r[0][0] ? 1 : 0;
        if (r[2][2] > r[i][i]) i = 2;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const Long s = 0.5L / std::sqrt(1 + r[i][i] - r[j][j] - r[k][k]);
        Long c[4];
        c[0] = (r[k][j] - r[j][k]) * s, c[1 + i] = 0.25L / s, c[1 + j] = (r[j][i] + r[i][j]) * s;
        c[1 + k] = (r[k][i] + r[i][k]) * s;
        q = {c[0], c[1], c[2], c[3]};
    }
    q = unit(q);
    if (q.w < 0) q = {-q.w, -q.x, -q.y, -q.z};
    return q;
}

// Both quaternions beside the reference, each taken with the sign nearer it (q and −q are one rotation).
void addRotation(Comparison& c, cQuaternion o, cQuaternion p, const LongQuaternion& reference) {
    const auto nearer = [&](cQuaternion q) {
        const Long d = q.w() * reference.w + q.x() * reference.x + q.y() * reference.y + q.z() * reference.z;
        return d < 0 ? cQuaternion(-q.w(), -q.x(), -q.y(), -q.z()) : q;
    };
    o = nearer(o), p = nearer(p);
    c.add(o.w(), p.w(), reference.w), c.add(o.x(), p.x(), reference.x);
    c.add(o.y(), p.y(), reference.y), c.add(o.z(), p.z(), reference.z);
}

// -- Random inputs --

class Inputs {
public:
    cQuaternion rotation() {
        const double c[4] = {normal(engine), normal(engine), normal(engine), normal(engine)};  // drawn in this order
        const double w = c[0], x = c[1], y = c[2], z = c[3];
        const double n = std::sqrt(w * w + x * x + y * y + z * z);
        return cQuaternion(float(w / n), float(x / n), float(y / n), float(z / n));
    }
    float between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    cVector3 point(float size) {
        const float c[3] = {between(-size, size), between(-size, size), between(-size, size)};  // drawn in this order
        return cVector3(c[0], c[1], c[2]);
    }

private:
    std::mt19937 engine{20270101u};
    std::normal_distribution<double> normal;
};

// The orders as their axes, first to last, with GLM's functions of the same rotation: ours "abc" (a first, fixed
// axes) is GLM's eulerAngleCBA(angle c, angle b, angle a) = R_c · R_b · R_a.
struct Order {
    cEulerOrder order;
    int axes[3];
    glm::mat4 (*build)(const float&, const float&, const float&);
    void (*extract)(const glm::mat4&, float&, float&, float&);
};
const Order ORDERS[] = {
    {cEulerOrder::xyz, {0, 1, 2}, glm::eulerAngleZYX<float>, glm::extractEulerAngleZYX<float>},
    {cEulerOrder::xzy, {0, 2, 1}, glm::eulerAngleYZX<float>, glm::extractEulerAngleYZX<float>},
    {cEulerOrder::yxz, {1, 0, 2}, glm::eulerAngleZXY<float>, glm::extractEulerAngleZXY<float>},
    {cEulerOrder::yzx, {1, 2, 0}, glm::eulerAngleXZY<float>, glm::extractEulerAngleXZY<float>},
    {cEulerOrder::zxy, {2, 0, 1}, glm::eulerAngleYXZ<float>, glm::extractEulerAngleYXZ<float>},
    {cEulerOrder::zyx, {2, 1, 0}, glm::eulerAngleXYZ<float>, glm::extractEulerAngleXYZ<float>},
};

// The rotation cells of a GLM matrix and of ours, row by row, in long double.
void cellsOf(const glm::mat4& g, Long (&r)[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = g[j][i];
}
void cellsOf(const cMatrix3& a, Long (&r)[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a.m[i][j];
}

// Ours' error bounds, in UNIT, as measured with room for other compilers' roundings: the product, rotating a vector
// and the matrix round once from double (1 UNIT is half a step, so 1.5 leaves room for the input's own rounding).
constexpr Long PRODUCT_BOUND = 1, ROTATE_BOUND = 2, SLERP_BOUND = 2, MATRIX_BOUND = 1, FROM_MATRIX_BOUND = 1.5,
               ANGLE_BOUND = 3, EULER_BOUND = 3, EULER_ROUND_TRIP_BOUND = 6, DECOMPOSE_BOUND = 3;

TEST(QuaternionBesideGlm, RandomInputs) {
    Inputs in;
    std::printf("\nOn %d random inputs each; errors in units of 2^-24 against long double:\n\n", INPUTS);
    printHeading();

    Comparison products{"a * b", "a * b"}, rotate{"q * v", "q * v"}, slerps{"slerp(a, b, t)", "glm::slerp(a, b, t)"},
        nlerps{"nlerp(a, b, t)", "normalize(lerp(a, ±b, t))"}, matrix{"cMatrix3::rotation(q)", "glm::mat4_cast(q)"},
        fromMatrix{"cQuaternion::fromMatrix(m)", "glm::quat_cast(m)"},
        fromEuler{"cMatrix3::rotation(fromEuler(a, order))", "glm::eulerAngleZYX… (six orders)"},
        euler{"q.euler(order), round trip", "glm::extractEulerAngleZYX… (six orders)"},
        decompose{"m.decompose(t, r, s), composed back", "glm::decompose(m, …)"},
        angle{"q.axisAngle().angle()", "glm::angle(q)"};
    long glmDecomposeFailed = 0, oursDecomposeFailed = 0;

    for (int n = 0; n < INPUTS; ++n) {
        const cQuaternion a = in.rotation(), b = in.rotation();
        const LongQuaternion la = toLong(a), lb = toLong(b);

        // Hamilton product of the floats as given.
        addRotation(products, a * b, fromGlm(toGlm(a) * toGlm(b)), product(la, lb));

        // Rotating a point of the unit cube, against the rotation by q / |q|.
        const cVector3 v = in.point(1.0f);
        Long r[3][3];
        rotationOf(la, r);
        const cVector3 ours = a * v;
        const glm::vec3 peer = toGlm(a) * glm::vec3(v.x(), v.y(), v.z());
        for (int i = 0; i < 3; ++i) rotate.add(ours[i], peer[i], r[i][0] * v.x() + r[i][1] * v.y() + r[i][2] * v.z());

        // The matrix of q.
        const cMatrix3 m = cMatrix3::rotation(a);
        const glm::mat4 gm = glm::mat4_cast(toGlm(a));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) matrix.add(m.m[i][j], gm[j][i], r[i][j]);

        // The quaternion of the float matrix, against the same method in long double on the same cells.
        Long cells[3][3];
        cellsOf(m, cells);
        addRotation(fromMatrix, cQuaternion::fromMatrix(m), fromGlm(glm::quat_cast(toGlm(m))), quaternionOf(cells));

        // slerp and nlerp along the shorter arc, against long double slerp of the normalised inputs.
        const float t = in.between(0.0f, 1.0f);
        LongQuaternion ua = unit(la), ub = unit(lb);
        Long d = ua.w * ub.w + ua.x * ub.x + ua.y * ub.y + ua.z * ub.z;
        if (d < 0) ub = {-ub.w, -ub.x, -ub.y, -ub.z}, d = -d;
        const Long theta = std::acos(std::min(d, Long(1)));
        const Long wa = theta > 0 ? std::sin((1 - t) * theta) / std::sin(theta) : 1 - t;
        const Long wb = theta > 0 ? std::sin(t * theta) / std::sin(theta) : t;
        const LongQuaternion s =
            unit({wa * ua.w + wb * ub.w, wa * ua.x + wb * ub.x, wa * ua.y + wb * ub.y, wa * ua.z + wb * ub.z});
        addRotation(slerps, slerp(a, b, t), fromGlm(glm::slerp(toGlm(a), toGlm(b), t)), s);
        const LongQuaternion l = unit({(1 - t) * ua.w + t * ub.w, (1 - t) * ua.x + t * ub.x, (1 - t) * ua.y + t * ub.y,
                                       (1 - t) * ua.z + t * ub.z});
        const glm::quat gb = toGlm(a % b < 0 ? cQuaternion(-b.w(), -b.x(), -b.y(), -b.z()) : b);
        addRotation(nlerps, nlerp(a, b, t), fromGlm(glm::normalize(glm::lerp(toGlm(a), gb, t))), l);

        // The angle of the turn, against 2·atan2(|v|, |w|) in long double.
        const Long vector = std::sqrt(ua.x * ua.x + ua.y * ua.y + ua.z * ua.z);
        const Long turn = 2 * std::atan2(vector, std::fabs(ua.w));
        const float peerAngle = glm::angle(toGlm(a));
        // GLM's angle runs over [0, 2π): 2π − a is the same turn about the opposite axis.
        angle.add(a.axisAngle().angle(), peerAngle > 3.14159265f ? 6.28318531f - peerAngle : peerAngle, turn);

        // Euler angles: building the matrix in each order, and reading the angles back (the round trip through the
        // long double matrix of the angles read, against the rotation read from).
        const Order& o = ORDERS[n % 6];
        float e[3] = {in.between(-3.14f, 3.14f), in.between(-1.57f, 1.57f), in.between(-3.14f, 3.14f)};
        std::swap(e[1], e[o.axes[1]]);  // the middle axis gets the middle range
        const Long le[3] = {e[0], e[1], e[2]};
        Long reference[3][3], oursCells[3][3], peerCells[3][3];
        eulerMatrix(o.axes, le, reference);
        cellsOf(cMatrix3::rotation(cQuaternion::fromEuler(cVector3(e[0], e[1], e[2]), o.order)), oursCells);
        cellsOf(o.build(e[o.axes[2]], e[o.axes[1]], e[o.axes[0]]), peerCells);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) fromEuler.add(float(oursCells[i][j]), float(peerCells[i][j]), reference[i][j]);

        const cVector3 back = a.euler(o.order);
        float peerAngles[3];
        o.extract(gm, peerAngles[o.axes[2]], peerAngles[o.axes[1]], peerAngles[o.axes[0]]);
        const Long oursBack[3] = {back.x(), back.y(), back.z()},
                   peerBack[3] = {peerAngles[0], peerAngles[1], peerAngles[2]};
        Long oursTrip[3][3], peerTrip[3][3];
        eulerMatrix(o.axes, oursBack, oursTrip);
        eulerMatrix(o.axes, peerBack, peerTrip);
        euler.addErrors(largestDifference(oursTrip, r), largestDifference(peerTrip, r));

        // Decomposing translation · rotation · scaling, a quarter of them mirrored on a random axis: the parts
        // composed back in long double against the matrix, relative to its largest cell.
        float sc[3] = {in.between(0.1f, 10.0f), in.between(0.1f, 10.0f), in.between(0.1f, 10.0f)};
        if (n % 4 == 1) sc[n / 4 % 3] = -sc[n / 4 % 3];
        const cVector3 offset = in.point(100.0f);
        const cMatrix3 trs = cMatrix3::translation(offset) * m * cMatrix3::scaling(sc[0], sc[1], sc[2]);
        Long largest = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) largest = std::max(largest, Long(std::fabs(trs.m[i][j])));
        const auto composedError = [&](const cQuaternion& q, const float(&sv)[3], const float(&tv)[3]) {
            Long rq[3][3];
            rotationOf(toLong(q), rq);
            Long e2 = 0;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) e2 = std::max(e2, std::fabs(rq[i][j] * sv[j] - trs.m[i][j]));
                e2 = std::max(e2, std::fabs(tv[i] - Long(trs.m[i][3])));
            }
            return e2 / largest;
        };
        cVector3 translation, scale;
        cQuaternion rotation;
        Long oursDecompose = std::numeric_limits<Long>::quiet_NaN();
        if (trs.decompose(translation, rotation, scale)) {
            const float sv[3] = {scale.x(), scale.y(), scale.z()},
                        tv[3] = {translation.x(), translation.y(), translation.z()};
            oursDecompose = composedError(rotation, sv, tv);
        } else {
            ++oursDecomposeFailed;
        }
        glm::vec3 gScale, gTranslation, gSkew;
        glm::vec4 gPerspective;
        glm::quat gRotation;
        Long peerDecompose = std::numeric_limits<Long>::quiet_NaN();
        if (glm::decompose(toGlm(trs), gScale, gRotation, gTranslation, gSkew, gPerspective)) {
            const float sv[3] = {gScale.x, gScale.y, gScale.z},
                        tv[3] = {gTranslation.x, gTranslation.y, gTranslation.z};
            peerDecompose = composedError(fromGlm(gRotation), sv, tv);
        } else {
            ++glmDecomposeFailed;
        }
        decompose.addErrors(oursDecompose, peerDecompose);
    }
    for (const Comparison* c :
         {&products, &rotate, &matrix, &fromMatrix, &slerps, &nlerps, &angle, &fromEuler, &euler, &decompose})
        c->print();
    std::printf("\nglm::decompose refused %ld and gave %ld results with a NaN; ours refused %ld.\n", glmDecomposeFailed,
                decompose.peerNotFinite, oursDecomposeFailed);

    const std::pair<const Comparison*, Long> bounds[] = {{&products, PRODUCT_BOUND},
                                                         {&rotate, ROTATE_BOUND},
                                                         {&matrix, MATRIX_BOUND},
                                                         {&fromMatrix, FROM_MATRIX_BOUND},
                                                         {&slerps, SLERP_BOUND},
                                                         {&nlerps, SLERP_BOUND},
                                                         {&angle, ANGLE_BOUND},
                                                         {&fromEuler, EULER_BOUND},
                                                         {&euler, EULER_ROUND_TRIP_BOUND},
                                                         {&decompose, DECOMPOSE_BOUND}};
    for (const auto& [c, bound] : bounds) {
        EXPECT_EQ(c->oursNotFinite, 0) << c->ours;
        EXPECT_LE(c->oursError, bound) << c->ours;
    }
    EXPECT_EQ(oursDecomposeFailed, 0);
}

// -- Degenerate inputs --

bool finite(const cQuaternion& q) {
    return std::isfinite(q.w()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z());
}

std::string show(const cQuaternion& q) { return "(" + text(q) + ")"; }
std::string show(const glm::quat& q) { return show(fromGlm(q)); }
std::string show(const cVector3& v) { return "(" + text(v) + ")"; }
std::string show(const glm::vec3& v) { return show(cVector3(v.x, v.y, v.z)); }

// One row of the table of degenerate inputs: the input, GLM's result, ours, and what the sound result is.
void row(const std::string& input, const std::string& peer, const std::string& ours, const char* sound) {
    std::printf("| %s | %s | %s | %s |\n", input.c_str(), peer.c_str(), ours.c_str(), sound);
}

TEST(QuaternionBesideGlm, DegenerateInputs) {
    std::printf("\n| input | GLM | ours | sound result |\n|---|---|---|---|\n");
    const cQuaternion a = cQuaternion(cAxisAngle(1.0f, cVector3(0, 1, 1)));
    const cQuaternion minusA(-a.w(), -a.x(), -a.y(), -a.z());
    const cQuaternion zero(0, 0, 0, 0), b = cQuaternion(cAxisAngle(2.0f, cVector3(1, 0, 0)));

    // slerp of opposite quaternions (the same rotation), by the form without the shorter arc.
    const glm::quat mixed = glm::mix(toGlm(a), toGlm(minusA), 0.5f);
    row("slerp(a, −a, 0.5), a = 1 rad about (0, 1, 1); GLM's `mix`", show(mixed), show(slerp(a, minusA, 0.5f)),
        "a: −a is the same rotation");
    EXPECT_EQ(slerp(a, minusA, 0.5f), a);
    row("slerp(a, −a, 0.5) by `glm::slerp`", show(glm::slerp(toGlm(a), toGlm(minusA), 0.5f)),
        show(slerp(a, minusA, 0.5f)), "a");

    // slerp with a zero quaternion, and with a quaternion of magnitude 2.
    const glm::quat zeroSlerp = glm::slerp(toGlm(zero), toGlm(b), 0.5f);
    row("slerp(0, b, 0.5), b = 2 rad about x", show(zeroSlerp), show(slerp(zero, b, 0.5f)),
        "unit: 1 rad about x (0 as the identity)");
    EXPECT_NEAR(slerp(zero, b, 0.5f).magnitude(), 1.0f, 1e-6f);
    const cQuaternion twoB(2 * b.w(), 2 * b.x(), 2 * b.y(), 2 * b.z());
    const glm::quat twoSlerp = glm::slerp(toGlm(cQuaternion()), toGlm(twoB), 0.5f);
    row("slerp(1, 2b, 0.5)", show(twoSlerp), show(slerp(cQuaternion(), twoB, 0.5f)), "unit: 1 rad about x");
    EXPECT_NEAR(slerp(cQuaternion(), twoB, 0.5f).x(), std::sin(0.5f), 1e-6f);

    // Rotating by a quaternion of magnitude 2, and its matrix.
    const cVector3 v(0, 1, 0);
    const glm::vec3 peerV = toGlm(twoB) * glm::vec3(0, 1, 0);
    row("2b * (0, 1, 0)", show(peerV), show(twoB * v), "(0, cos 2, sin 2) = (0, −0.416, 0.909)");
    EXPECT_NEAR((twoB * v).y(), std::cos(2.0f), 1e-6f);
    const float peerAngle = glm::angle(toGlm(twoB));
    row("angle of 2b", text(peerAngle), text(twoB.axisAngle().angle()), "2");
    EXPECT_NEAR(twoB.axisAngle().angle(), 2.0f, 1e-6f);
    const glm::mat4 twoMatrix = glm::mat4_cast(toGlm(twoB));
    row("mat4_cast(2b), cell (1, 1)", text(twoMatrix[1][1]), text(cMatrix3::rotation(twoB).m[1][1]), "cos 2 = −0.416");

    // The quaternion of a zero matrix, of a scaled rotation and of a mirror.
    const glm::quat zeroCast = glm::quat_cast(glm::mat4(0.0f));
    row("quat_cast(zero matrix)", show(zeroCast), show(cQuaternion::fromMatrix(cMatrix3::scaling(0))),
        "a fall-back: the identity");
    EXPECT_TRUE(finite(cQuaternion::fromMatrix(cMatrix3::scaling(0))));
    const cMatrix3 scaled = cMatrix3::rotation(b) * cMatrix3::scaling(3);
    row("quat_cast(rotation(b) · 3)", show(glm::quat_cast(toGlm(scaled))), show(cQuaternion::fromMatrix(scaled)),
        "b = (0.540, 0.841, 0, 0)");
    const cMatrix3 mirror = cMatrix3::scaling(1, -1, 1);
    row("quat_cast(scaling(1, −1, 1))", show(glm::quat_cast(toGlm(mirror))), show(cQuaternion::fromMatrix(mirror)),
        "the identity, the mirror left to the scale");

    // The angle of a small turn.
    const cQuaternion small = cQuaternion(cAxisAngle(1e-4f, cVector3(0, 0, 1)));
    row("angle of 1e-4 rad about z", text(glm::angle(toGlm(small))), text(small.axisAngle().angle()), "1e-4");

    // Euler angles at gimbal lock: x 0.5, y π/2, z 0.25 in the order x, y, z.
    const cVector3 locked(0.5f, 1.57079637f, 0.25f);
    const cQuaternion lockedQ = cQuaternion::fromEuler(locked, cEulerOrder::xyz);
    float t1, t2, t3;
    glm::extractEulerAngleZYX(glm::mat4_cast(toGlm(lockedQ)), t1, t2, t3);
    const cVector3 oursLocked = lockedQ.euler(cEulerOrder::xyz);
    const int xyz[3] = {0, 1, 2};
    const Long peerAngles[3] = {t3, t2, t1}, oursAngles[3] = {oursLocked.x(), oursLocked.y(), oursLocked.z()};
    Long exact[3][3], peerTrip[3][3], oursTrip[3][3];
    rotationOf(toLong(lockedQ), exact);
    eulerMatrix(xyz, peerAngles, peerTrip);
    eulerMatrix(xyz, oursAngles, oursTrip);
    char peerText[160], oursText[160];
    std::snprintf(peerText, sizeof peerText, "%s, round trip off by %.2g", show(cVector3(t3, t2, t1)).c_str(),
                  double(largestDifference(peerTrip, exact)));
    std::snprintf(oursText, sizeof oursText, "%s, round trip off by %.2g", show(oursLocked).c_str(),
                  double(largestDifference(oursTrip, exact)));
    row("angles of fromEuler((0.5, π/2, 0.25), xyz)", peerText, oursText,
        "any of the same rotation; ours (0.25, π/2, 0) by the stated choice");
    EXPECT_EQ(oursLocked.z(), 0.0f);
    EXPECT_LE(largestDifference(oursTrip, exact), 5e-7L);

    // Decomposing a mirror and a singular matrix.
    glm::vec3 s, t, skew;
    glm::vec4 perspective;
    glm::quat r;
    cVector3 ourT, ourS;
    cQuaternion ourR;
    const bool peerMirror = glm::decompose(toGlm(mirror), s, r, t, skew, perspective);
    const bool oursMirror = mirror.decompose(ourT, ourR, ourS);
    row("decompose(scaling(1, −1, 1))", (peerMirror ? "scale " : "false ") + show(s) + " rotation " + show(r),
        "scale " + show(ourS) + " rotation " + show(ourR), "scale (1, −1, 1), the identity");
    EXPECT_TRUE(oursMirror && ourS == cVector3(1, -1, 1) && ourR == cQuaternion());
    const cMatrix3 flat = cMatrix3::scaling(1, 0, 1);
    const bool peerFlat = glm::decompose(toGlm(flat), s, r, t, skew, perspective);
    row("decompose(scaling(1, 0, 1))", peerFlat ? "true" : "false", flat.decompose(ourT, ourR, ourS) ? "true" : "false",
        "false: singular");
    EXPECT_FALSE(flat.decompose(ourT, ourR, ourS));
    const cMatrix3 millimetres = cMatrix3::scaling(0.001f);
    const bool peerSmall = glm::decompose(toGlm(millimetres), s, r, t, skew, perspective);
    const bool oursSmall = millimetres.decompose(ourT, ourR, ourS);
    row("decompose(scaling(0.001))", peerSmall ? "true, scale " + show(s) : "false",
        oursSmall ? "true, scale " + show(ourS) : "false", "true, scale (0.001, 0.001, 0.001)");
    EXPECT_TRUE(oursSmall && ourS == cVector3(0.001f, 0.001f, 0.001f));
}

}  // namespace
