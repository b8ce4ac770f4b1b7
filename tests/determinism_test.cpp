// Determinism: a fixed workload over the generator and the geometry library, hashed bit for bit and
// compared with a golden value. The tests build this file twice, with the library sources compiled
// into each executable at -O0 and at -O2, so the optimiser can change no rounding; g++ builds it in
// the default build and clang++ in the sanitizer build, so neither can the compiler.
//
// When a change to the libraries changes a result on purpose, the test prints the new hash; put it
// in GOLDEN after checking that the change is meant.
#include "geometry/vectortransformation.h"
#include "random/randomsource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {

const uint64_t GOLDEN = 0xe83834c06d8f4705ull;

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
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(const cVector2& v) { add(v.x()), add(v.y()); }
    void add(const cVector3& v) { add(v.x()), add(v.y()), add(v.z()); }
    void add(const cAxisAngle& r) { add(r.angle()), add(r.axis()); }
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

uint64_t workloadHash() {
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

}  // namespace

// The suite is named after the optimisation level, so that the two executables' cases differ.
TEST(VANTREL_DETERMINISM_SUITE, FixedWorkloadGivesTheGoldenHash) {
    const uint64_t hash = workloadHash();
    EXPECT_EQ(hash, GOLDEN) << std::hex << std::showbase << "the workload now hashes to " << hash;
}
