// The sections of the determinism workload. Each hashes the bit patterns of every result with FNV-1a, so that a
// difference in the last bit shows. A section starts by reseeding the shared generator, which randomUnit() draws
// from, so that its hash does not depend on the sections run before it.
//
// When a change to the libraries changes a result on purpose, the check prints the new hash; put it in the table
// at the end after checking that the change is meant. A new section gets its golden value from the default
// build (make test), and must give it in every build of the determinism matrix (make test-determinism).
#include "workload.h"

#include "geometry/quaternion.h"
#include "geometry/vectortransformation.h"
#include "random/randomsource.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace {

// FNV-1a over the bit patterns of every result, so that a difference in the last bit shows.
class cHash {
public:
    void add(uint64_t word, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            value ^= (word >> (8 * i)) & 0xFFu;
            value *= 0x100000001B3ull;
        }
    }
    void add(uint32_t v) { add(v, 4); }
    void add(int32_t v) { add(static_cast<uint32_t>(v), 4); }
    void add(bool v) { add(v ? 1u : 0u, 1); }
    void add(float v) {
        // Every NaN hashes alike: the sign and payload of the NaN an operation gives are the processor's choice.
        uint32_t bits = 0x7FC00000u;
        if (!std::isnan(v)) std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(const cVector2& v) { add(v.x()), add(v.y()); }
    void add(const cVector3& v) { add(v.x()), add(v.y()), add(v.z()); }
    void add(const cAxisAngle& r) { add(r.angle()), add(r.axis()); }
    void add(const cQuaternion& q) { add(q.w()), add(q.x()), add(q.y()), add(q.z()); }
    void add(const cMatrix2& a) {
        for (const auto& row : a.m)
            for (float cell : row) add(cell);
    }
    void add(const cMatrix3& a) {
        for (const auto& row : a.m)
            for (float cell : row) add(cell);
    }
    void add(const std::string& text) {
        for (char c : text) add(static_cast<uint8_t>(c), 1);
    }
    uint64_t result() const { return value; }

private:
    uint64_t value = 0xCBF29CE484222325ull;
};

void drawEveryDistribution(cRandomSource& g, cHash& h, int i) {
    h.add(g.randomWord());
    h.add(g.randomBelow(1000u + i));
    h.add(g.randomIntInRange(-7919 * i, 104729 * (i % 17)));
    h.add(uint32_t{g.randomByte()});
    h.add(uint32_t{g.randomShortBelow(static_cast<uint16_t>(i + 1))});
    h.add(g.random24Bit());
    h.add(g.randomBool(0.3f));
    h.add(g.randomBool(0.5f));
    h.add(g.randomUnitReal());
    h.add(g.randomSign());
    h.add(g.randomSignedUnitReal());
    h.add(g.randomRealInRange(-5.0f, 12.5f));
    float x, y, z;
    g.randomUnitDiscPoint(x, y);
    h.add(x), h.add(y);
    g.randomUnitCirclePoint(x, y);
    h.add(x), h.add(y);
    g.randomUnitBallPoint(x, y, z);
    h.add(x), h.add(y), h.add(z);
    g.randomUnitSpherePoint(x, y, z);
    h.add(x), h.add(y), h.add(z);
    h.add(g.mutateReal(x, -1.0f, 1.0f, 0.3f));
    h.add(g.mutateInt(i * 1000, -20000, 400000, 0.1f));
    h.add(g.mutate24Bit(0xABCDEFu + i, 0.25f));
}

cVector3 randomPoint(cRandomSource& g, float size) {
    const float x = g.randomRealInRange(-size, size);
    const float y = g.randomRealInRange(-size, size);
    return cVector3(x, y, g.randomRealInRange(-size, size));
}

void useVectors(cVector3 a, cVector3 b, cHash& h) {
    h.add(a.magnitude()), h.add(a.angle()), h.add(a.distanceTo(b)), h.add(distance(b, a));
    h.add(angleBetween(a, b)), h.add(a % b), h.add(a * b), h.add(a.perpendicular()), h.add(a.normalized());
    h.add(a + b), h.add(a - b), h.add(0.7f * a), h.add(b / 3.0f);
    cVector3 c = a;
    h.add(c.normalizeAndGetMagnitude()), h.add(c);
    c.setMagnitude(b.x());
    h.add(c), h.add(c /= b.y()), h.add(c -= b), h.add((c * 0.00001f).roundOff());

    const cVector2 p(a), q(b);
    h.add(p.magnitude()), h.add(p.angle()), h.add(p.distanceTo(q)), h.add(angleBetween(p, q)), h.add(p % q);
    h.add(p * q), h.add(p.perpendicular()), h.add(p.normalized()), h.add(p + q), h.add(p - q), h.add(p / 7.0f);
    cVector2 r = p;
    h.add(r.normalizeAndGetMagnitude()), h.add(r);
    r.setMagnitude(q.y());
    h.add(r), h.add(r /= q.x()), h.add(r -= q), h.add((r * 0.00001f).roundOff());
}

void useTransforms(cVector3 a, cVector3 b, float angle, cHash& h) {
    const cAxisAngle angular(a), turn(angle, b), planar(angle);
    h.add(angular), h.add(turn), h.add(planar);

    cMatrix3 m = cMatrix3::rotation(turn);
    m.translate(a);
    m *= cMatrix3::rotationX(angle) * cMatrix3::rotationY(-angle) * cMatrix3::rotationZ(0.5f * angle);
    h.add(m), h.add(m.rigidInverse() * m), h.add(m.inverseTranspose()), h.add(m.transpose()), h.add(m.scaleFactor());
    h.add(m * b), h.add(cMatrix3::rotationOnto(a, b)), h.add(cMatrix3::scaling(angle, 2.0f, -3.0f) * m);
    cMatrix3 frame(a, b, a * b, b);
    frame.orthonormalize();
    h.add(frame), h.add(frame.column(2));
    cVector3 v = b;
    v *= m;
    h.add(v), h.add(v.rotate(angle)), h.add(v.rotate(turn));

    const cVector2 p(a), q(b);
    cMatrix2 n = cMatrix2::rotation(angle);
    n.translate(p);
    n *= cMatrix2::rotation(planar) * cMatrix2::scaling(1.5f);
    h.add(n), h.add(n.rigidInverse() * n), h.add(n.inverseTranspose()), h.add(n.transpose()), h.add(n.scaleFactor());
    h.add(n * q), h.add(cMatrix2::rotationOnto(p, q)), h.add(cMatrix3(n));
    cMatrix2 about;
    about.setRotationScaleAbout(q, angle, 0.75f);
    h.add(about);
    cMatrix2 plane(p, q, p);
    plane.orthonormalize();
    h.add(plane);
    cVector2 w = q;
    w *= n;
    h.add(w), h.add(w.rotate(angle)), h.add(w.rotate(planar));

    const cPlane surface(a, b.normalized());
    h.add(surface.signedDistance(b)), h.add(surface.distanceFromNormalLine(b)), h.add(surface.project(b));
    h.add(surface.intersectLine(cPlane(b, a - b)));

    std::ostringstream text;
    text.precision(9);
    text << m << ' ' << n << ' ' << turn << ' ' << a << ' ' << p;
    h.add(text.str());
}

// Every operation with the generator's draws interleaved, 400 rounds: the workload as it first was.
uint64_t everyOperation() {
    cRandomSource::shared().setSeed(1);
    cRandomSource g(20030901u);
    cHash h;
    for (int i = 0; i < 400; ++i) {
        drawEveryDistribution(g, h, i);
        const cVector3 a = randomPoint(g, 100.0f), b = randomPoint(g, 3.0f);
        useVectors(a, b, h);
        useTransforms(a, b, g.randomRealInRange(-7.0f, 7.0f), h);
        h.add(cVector2::randomUnit()), h.add(cVector3::randomUnit());
    }
    return h.result();
}

// A random transform of space: a turn and an uneven scaling with a translation, or, every third round, sixteen
// random cells; every fifth round row 1 is made nearly row 0, so that the determinant is small or counts as zero.
cMatrix3 randomTransform(cRandomSource& g, int i) {
    cMatrix3 m;
    if (i % 3 == 2) {
        float cells[16];
        for (float& cell : cells) cell = g.randomRealInRange(-4.0f, 4.0f);
        m = cMatrix3(cells);
    } else {
        // One draw a statement: the order in which a call's arguments are evaluated is the compiler's choice.
        const cAxisAngle turn(randomPoint(g, 3.0f));
        const float sx = g.randomRealInRange(0.1f, 4.0f);
        const float sy = g.randomRealInRange(-4.0f, -0.1f);
        const float sz = g.randomRealInRange(0.1f, 4.0f);
        m = cMatrix3::rotation(turn) * cMatrix3::scaling(sx, sy, sz);
        m.translate(randomPoint(g, 50.0f));
    }
    if (i % 5 == 4)
        for (int c = 0; c < 4; ++c) m.m[1][c] = m.m[0][c] * 1.0001f;
    return m;
}

// Comparison, negation, += and indexing of vectors; determinant, general inverse, directions and row-by-row
// construction of matrices; the text form of planes. 400 rounds.
uint64_t beyondTheBasics() {
    cRandomSource::shared().setSeed(1);
    cRandomSource g(17u);
    cHash h;
    for (int i = 0; i < 400; ++i) {
        const cVector3 a = randomPoint(g, 100.0f), b = randomPoint(g, 3.0f);
        cVector3 c = a;
        h.add(-a), h.add(c += b), h.add(c), h.add(a[0]), h.add(a[1]), h.add(a[2]);
        h.add(a == b), h.add(a != b), h.add(c - b == a);
        const cVector2 p(a), q(b);
        cVector2 r = p;
        h.add(-p), h.add(r += q), h.add(r), h.add(p[0]), h.add(p[1]), h.add(p == q), h.add(r - q != p);

        const cMatrix3 m = randomTransform(g, i);
        const cMatrix3 inverse = m.inverse();
        h.add(m.determinant()), h.add(inverse), h.add(inverse * m), h.add(inverse.inverse() == m);
        h.add(m.transformDirection(b)), h.add(inverse.transformDirection(m.transformDirection(b)));
        h.add(cMatrix3::fromRows(m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3], m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3],
                                 m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3], m.m[3][0], m.m[3][1], m.m[3][2],
                                 m.m[3][3]) != m);

        const float angle = g.randomRealInRange(-7.0f, 7.0f);
        const float sx = g.randomRealInRange(-4.0f, 4.0f);
        const float shear = g.randomRealInRange(-4.0f, 4.0f);
        const float sy = g.randomRealInRange(-4.0f, 4.0f);
        cMatrix2 n = cMatrix2::rotation(angle) * cMatrix2::fromRows(sx, shear, 0, 0, sy, 0, 0, 0, 1);
        n.translate(q * 20.0f);
        if (i % 5 == 4) n.m[1][1] = n.m[0][1] * n.m[1][0] / n.m[0][0];
        const cMatrix2 inverse2 = n.inverse();
        h.add(n.determinant()), h.add(inverse2), h.add(inverse2 * n), h.add(inverse2.inverse() == n);
        h.add(n.transformDirection(q)), h.add(cMatrix3(n).inverse() == cMatrix3(inverse2));
        h.add(cMatrix2::fromRows(n.m[0][0], n.m[0][1], n.m[0][2], n.m[1][0], n.m[1][1], n.m[1][2], 0, 0, 1));

        std::stringstream text;
        text.precision(9);
        text << cPlane(a, b.normalized());
        cPlane read(cVector3::ZERO, cVector3::ZERO);
        text >> read;
        h.add(text.str()), h.add(read.point), h.add(read.normal);
    }
    return h.result();
}

// A rotation about an axis stored as read, unnormalised, whose component along one coordinate axis, a, is the float
// nearest sqrt(−c / t) for the rotation's float cosine c and 1 − cosine t: the diagonal cell a²·t + c then cancels
// to a few units in the last place of its terms, where a fused multiply-add would show. The other two components
// are random.
cAxisAngle unnormalisedTurn(cRandomSource& g, int i) {
    const float angle = g.randomRealInRange(1.6f, 4.6f);  // a negative cosine
    const double cosine = std::cos(double(angle));
    const float c = static_cast<float>(cosine), t = static_cast<float>(1.0 - cosine);
    float axis[3];
    for (float& component : axis) component = g.randomSignedUnitReal();
    axis[i % 3] = static_cast<float>(std::sqrt(-double(c) / t));
    std::stringstream text;
    text.precision(9);
    text << angle << ' ' << axis[0] << ' ' << axis[1] << ' ' << axis[2] << " 3";
    cAxisAngle turn(0.0f);
    text >> turn;
    return turn;
}

// Rotations about unnormalised axes with cancelling cells: the matrices and a vector turned by them. 3000 rounds.
uint64_t unnormalisedAxisRotations() {
    cRandomSource::shared().setSeed(1);
    cRandomSource g(1231u);
    cHash h;
    for (int i = 0; i < 3000; ++i) {
        const cAxisAngle turn = unnormalisedTurn(g, i);
        h.add(turn), h.add(cMatrix3::rotation(turn));
        cVector3 v = randomPoint(g, 10.0f);
        h.add(v.rotate(turn));
    }
    return h.result();
}

// The quaternion layer over random rotations of every magnitude (zero, below and above the zero rule, unit, huge)
// and its degenerate inputs: products, rotating vectors, normalising, inverses, axis-angle both ways, slerp and nlerp
// (opposite, equal and zero inputs, t outside [0, 1]), matrices both ways (half turns, scaled, mirrored, singular),
// Euler angles in the six orders (at gimbal lock too), and decompositions, refused ones included. 2000 rounds.
uint64_t quaternions() {
    cRandomSource::shared().setSeed(1);
    cRandomSource g(6007u);
    cHash h;
    const cEulerOrder orders[] = {cEulerOrder::xyz, cEulerOrder::xzy, cEulerOrder::yxz,
                                  cEulerOrder::yzx, cEulerOrder::zxy, cEulerOrder::zyx};
    const float magnitudes[] = {1.0f, 0.0f, 9e-6f, 1.1e-5f, 0.3f, 40.0f, 1e30f, 3e38f};
    const float halfPi = 1.57079637f;
    for (int i = 0; i < 2000; ++i) {
        const float size = magnitudes[i % 8];
        // Drawn one statement at a time (the order of a call's arguments is the compiler's choice), and through
        // randomRealInRange, which is out of line: clang's SLP vectoriser for WebAssembly SIMD (emscripten 3.1.6, at
        // -O2 -msimd128) miscompiles four inline randomSignedUnitReal() draws into an array, giving the first a
        // wrong value.
        float c[4];
        for (float& component : c) component = g.randomRealInRange(-1.0f, 1.0f);
        const cQuaternion a(size * c[0], size * c[1], size * c[2], size * c[3]);
        const float turnAngle = g.randomRealInRange(-7.0f, 7.0f);
        const cVector3 turnAxis = randomPoint(g, 2.0f);
        const cQuaternion b =
            i % 5 == 0 ? cQuaternion(-a.w(), -a.x(), -a.y(), -a.z()) : cQuaternion(cAxisAngle(turnAngle, turnAxis));
        const float t = i % 7 == 0 ? g.randomRealInRange(-2.0f, 3.0f) : g.randomUnitReal();
        const cVector3 v = randomPoint(g, 50.0f);
        h.add(a * b), h.add(b * a), h.add(a % b), h.add(a * v), h.add(b * v);
        h.add(a.magnitude()), h.add(a.normalized()), h.add(a.inverse()), h.add(a.conjugate());
        h.add(a.axisAngle()), h.add(cQuaternion(a.axisAngle())), h.add(b.axisAngle());
        h.add(slerp(a, b, t)), h.add(nlerp(a, b, t)), h.add(slerp(b, a, t)), h.add(slerp(a, a, t));
        const cMatrix3 ra = cMatrix3::rotation(a), rb = cMatrix3::rotation(b);
        h.add(ra), h.add(cQuaternion::fromMatrix(ra)), h.add(cQuaternion::fromMatrix(rb));
        h.add(cQuaternion::fromMatrix(rb * cMatrix3::scaling(2.0f, -0.5f, 3.0f)));
        const cEulerOrder order = orders[i % 6];
        const float e3[3] = {g.randomRealInRange(-3.1f, 3.1f), g.randomRealInRange(-1.5f, 1.5f),
                             g.randomRealInRange(-3.1f, 3.1f)};
        cVector3 angles(e3[0], e3[1], e3[2]);
        if (i % 4 == 0) angles = cVector3(angles.x(), i % 8 == 0 ? halfPi : -halfPi, angles.z());
        h.add(a.euler(order)), h.add(b.euler(order));
        const cQuaternion e = cQuaternion::fromEuler(angles, order);
        h.add(e), h.add(e.euler(order));
        for (const cEulerOrder other : orders)
            h.add(cQuaternion::fromEuler(cVector3(angles.y(), angles.y(), 0.0f), other).euler(other));
        const float s3[3] = {g.randomRealInRange(0.1f, 5.0f), g.randomRealInRange(0.1f, 5.0f),
                             g.randomRealInRange(0.1f, 5.0f)};
        const cVector3 s(s3[0] * (i % 3 == 0 ? -1.0f : 1.0f), s3[1], s3[2]);
        const cMatrix3 m = cMatrix3::translation(v) * rb * cMatrix3::scaling(s.x(), s.y(), s.z());
        cVector3 translation, scale;
        cQuaternion rotation;
        h.add(m.decompose(translation, rotation, scale));
        h.add(translation), h.add(rotation), h.add(scale);
    }
    // Fixed degenerate inputs: half turns about each axis, singular and refused matrices.
    for (const cVector3& axis : {cVector3(1, 0, 0), cVector3(0, 1, 0), cVector3(0, 0, 1), cVector3(1, 1, 1)}) {
        const cMatrix3 halfTurn = cMatrix3::rotation(cAxisAngle(3.14159265f, axis));
        h.add(cQuaternion::fromMatrix(halfTurn)), h.add(cQuaternion::fromMatrix(halfTurn).axisAngle());
    }
    cMatrix3 sheared, projective;
    sheared.m[0][1] = 1e-3f;
    projective.m[3][2] = -1.0f;
    for (const cMatrix3& m : {cMatrix3::scaling(0.0f), cMatrix3::scaling(1.0f, 0.0f, 1.0f), sheared, projective,
                              cMatrix3::scaling(1.0f, -1.0f, 1.0f), cMatrix3::scaling(1e-7f)}) {
        cVector3 translation, scale;
        cQuaternion rotation(0.0f, 0.0f, 0.0f, 0.0f);
        h.add(m.decompose(translation, rotation, scale));
        h.add(translation), h.add(rotation), h.add(scale), h.add(cQuaternion::fromMatrix(m));
    }
    return h.result();
}

// Planar rotations over many angles, small and large, of both signs: the matrices, with a scale and about a
// centre, and vectors of both dimensions turned by an angle and by a planar cAxisAngle. 3000 rounds.
uint64_t planarRotations() {
    cRandomSource::shared().setSeed(1);
    cRandomSource g(4099u);
    cHash h;
    for (int i = 0; i < 3000; ++i) {
        const float range = i % 3 == 0 ? 0.01f : i % 3 == 1 ? 7.0f : 1000.0f;
        const float angle = g.randomRealInRange(-range, range);
        const cVector3 a = randomPoint(g, 100.0f);
        const float scale = g.randomRealInRange(-3.0f, 3.0f);
        h.add(cMatrix2::rotation(angle)), h.add(cMatrix2::rotation(cAxisAngle(angle)));
        cMatrix2 scaled;
        scaled.setRotationScale(angle, scale);
        h.add(scaled);
        scaled.setRotationScaleAbout(cVector2(a), angle, scale);
        h.add(scaled);
        cVector2 p(a), q(a);
        h.add(p.rotate(angle)), h.add(q.rotate(cAxisAngle(-angle)));
        cVector3 v = a;
        h.add(v.rotate(angle));
        h.add(cMatrix3::rotationX(angle)), h.add(cMatrix3::rotationY(angle)), h.add(cMatrix3::rotationZ(angle));
    }
    return h.result();
}

// Rigid inverses and inverse transposes of random transforms of the plane and of space (turns with translations,
// and random cells), and the products of each with its transform. 2000 rounds.
uint64_t rigidInverses() {
    cRandomSource::shared().setSeed(1);
    cRandomSource g(8191u);
    cHash h;
    for (int i = 0; i < 2000; ++i) {
        cMatrix3 m = randomTransform(g, i);
        if (i % 2 == 0) {
            m = cMatrix3::rotation(cAxisAngle(randomPoint(g, 3.0f)));
            m.translate(randomPoint(g, 100.0f));
        }
        h.add(m.rigidInverse()), h.add(m.inverseTranspose()), h.add(m.rigidInverse() * m);
        cMatrix2 n = cMatrix2::rotation(g.randomRealInRange(-7.0f, 7.0f));
        n.translate(cVector2(randomPoint(g, 100.0f)));
        if (i % 3 == 2)
            for (auto& row : n.m)
                for (float& cell : row) cell = g.randomRealInRange(-4.0f, 4.0f);
        h.add(n.rigidInverse()), h.add(n.inverseTranspose()), h.add(n * n.rigidInverse());
    }
    return h.result();
}

// An element of the arrays: mostly random points of three sizes, and now and then a value at the edge of the
// array forms' blocks: zero or −0, a length that counts as zero or just does not, subnormal components, a float
// length that overflows to infinity, an infinite or a NaN component.
cVector3 arrayElement(cRandomSource& g, int i, std::size_t k) {
    const int pick = static_cast<int>((7 * static_cast<std::size_t>(i) + k) % 29);
    switch (pick) {
        case 0:
            return cVector3::ZERO;
        case 1:
            return cVector3(-0.0f, 0.0f, -0.0f);
        case 2:
            return cVector3(0x1.4f8b58p-17f, 0.0f, 0.0f);  // the float nearest 0.00001: counts as zero
        case 3:
            return cVector3(0.0f, vectortransformation_detail::LEAST_LENGTH, 0.0f);
        case 4:
            return cVector3(0x1p-140f, -0x1p-149f, 0x1p-130f);
        case 5:
            return cVector3(3e38f, -3e38f, 1.0f);  // each component a float, the length not
        case 6:
            return cVector3(1.0f, std::numeric_limits<float>::infinity(), 2.0f);
        case 7:
            return cVector3(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f);
        default:
            return randomPoint(g, pick % 3 == 0 ? 1000.0f : pick % 3 == 1 ? 1.0f : 0.001f);
    }
}

// The array section's rounds, its operations given by Operations: every count from 0 to 36 (whole blocks of four
// and eight and what is left after them), random transforms of the plane and of space (some nearly singular), points
// transformed into another array and, every third round, in place, then normalised in place; every result hashed.
template <class Operations>
uint64_t arrayRounds() {
    cRandomSource::shared().setSeed(1);
    cRandomSource g(6007u);
    cHash h;
    std::vector<cVector2> in2, out2;
    std::vector<cVector3> in3, out3;
    for (int i = 0; i < 700; ++i) {
        const std::size_t count = static_cast<std::size_t>(i % 37);
        const cMatrix3 m = randomTransform(g, i);
        cMatrix2 n = cMatrix2::rotation(g.randomRealInRange(-7.0f, 7.0f));
        n.translate(cVector2(randomPoint(g, 100.0f)));
        if (i % 4 == 3)
            for (auto& row : n.m)
                for (float& cell : row) cell = g.randomRealInRange(-4.0f, 4.0f);
        in2.clear(), in3.clear();
        for (std::size_t k = 0; k < count; ++k) {
            in3.push_back(arrayElement(g, i, k));
            in2.push_back(cVector2(in3.back()));
        }
        if (i % 3 == 0) {
            out2 = in2, out3 = in3;
            Operations::transform(n, out2.data(), out2.data(), count);
            Operations::transform(m, out3.data(), out3.data(), count);
        } else {
            out2.assign(count, cVector2()), out3.assign(count, cVector3());
            Operations::transform(n, in2.data(), out2.data(), count);
            Operations::transform(m, in3.data(), out3.data(), count);
        }
        Operations::normalize(in2.data(), count);
        Operations::normalize(in3.data(), count);
        for (std::size_t k = 0; k < count; ++k) h.add(out2[k]), h.add(out3[k]), h.add(in2[k]), h.add(in3[k]);
    }
    return h.result();
}

// The array operations, in whichever form is chosen.
struct ArrayOperations {
    template <class Matrix, class Vector>
    static void transform(const Matrix& m, const Vector* in, Vector* out, std::size_t count) {
        transformPoints(m, in, out, count);
    }
    template <class Vector>
    static void normalize(Vector* v, std::size_t count) {
        normalizeEach(v, count);
    }
};

// The single operations, one element at a time.
struct SingleOperations {
    template <class Matrix, class Vector>
    static void transform(const Matrix& m, const Vector* in, Vector* out, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) out[k] = m * in[k];
    }
    template <class Vector>
    static void normalize(Vector* v, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) v[k].normalize();
    }
};

// transformPoints and normalizeEach in each form this build and processor have, forced in turn. Every form must give
// the same hash, which is then the section's; where two differ, the section's hash is made of all of them and so
// matches no golden value. The number of forms a target has thus leaves the hash unchanged.
uint64_t arrayOperations() {
    using vectortransformation_detail::ArrayForm;
    using vectortransformation_detail::useArrayForm;
    cHash forms;
    uint64_t first = 0;
    bool agree = true;
    int tried = 0;
    for (const ArrayForm form : {ArrayForm::portable, ArrayForm::sse2, ArrayForm::avx2}) {
        if (!useArrayForm(form)) continue;
        const uint64_t hash = arrayRounds<ArrayOperations>();
        forms.add(hash, 8);
        if (tried++ == 0) first = hash;
        agree = agree && hash == first;
    }
    useArrayForm(ArrayForm::automatic);
    return agree ? first : forms.result();
}

}  // namespace

const std::vector<DeterminismSection>& determinismSections() {
    static const std::vector<DeterminismSection> sections = {
        {"EveryOperation", 0xdda7c92c4f4636a4ull, everyOperation},
        {"BeyondTheBasics", 0xdf5df241868323c5ull, beyondTheBasics},
        {"UnnormalisedAxisRotations", 0x72ffc897904761caull, unnormalisedAxisRotations},
        {"Quaternions", 0x6ff93e6808ca7c39ull, quaternions},
        {"PlanarRotations", 0xf2bc407cec07424full, planarRotations},
        {"RigidInverses", 0x5912a81669f7b1ebull, rigidInverses},
        {"ArrayOperations", 0xfb272f096b11f010ull, arrayOperations, arrayRounds<SingleOperations>},
    };
    return sections;
}
