// The cameras beside GLM's perspective, infinitePerspective, frustum, ortho and lookAt, both against a long double
// reference of the same formulas: 10^6 random inputs for each (fewer in the sanitizer and valgrind builds), where ours
// must stay within a unit in the last place of every cell, and the degenerate inputs, where ours must give a finite
// fall-back and GLM's result is shown. Each case prints its row of the table in docs/3d-layer.md (Cameras).
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

namespace {

// 10^6 in the default and release builds; the sanitizer and valgrind builds ask for fewer.
#ifndef VANTREL_COMPARISON_INPUTS
#define VANTREL_COMPARISON_INPUTS 1000000
#endif
constexpr int INPUTS = VANTREL_COMPARISON_INPUTS;

using Cells = long double[4][4];

// The distance between two floats in units in the last place: how many floats lie from one to the other.
int64_t ulpsApart(float a, float b) {
    const auto ordered = [](float v) {
        int32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits < 0 ? -int64_t(bits & 0x7FFFFFFF) : int64_t(bits);
    };
    return std::llabs(ordered(a) - ordered(b));
}

// The spacing of floats at the exact value: 2^(e − 23) for |exact| in [2^e, 2^(e+1)), 2^−149 below the normal floats;
// found from the bits of the float nearest exact, one binade lower where that float rounded up to a power of two.
long double spacingAt(long double exact) {
    const float nearest = std::fabs(static_cast<float>(exact));
    uint32_t bits;
    std::memcpy(&bits, &nearest, sizeof bits);
    int32_t biased = int32_t(bits >> 23);
    if ((bits & 0x7FFFFF) == 0 && nearest > std::fabs(exact)) --biased;
    const int32_t power = std::max(biased, 1) - 150;  // the spacing is 2^power
    const uint32_t spacingBits = power >= -126 ? uint32_t(power + 127) << 23 : 1u << (power + 149);
    float spacing;
    std::memcpy(&spacing, &spacingBits, sizeof spacing);
    return spacing;
}

// The error of v against the exact value in units of the float spacing there; an infinite or NaN v is reported as
// infinite.
long double errorInUlps(float v, long double exact) {
    if (v == exact) return 0.0L;  // most cells of a projection are exactly 0
    if (!std::isfinite(v)) return INFINITY;
    return std::fabs(v - exact) / spacingAt(exact);
}

float cellOf(const glm::mat4& g, int r, int c) { return g[c][r]; }  // GLM indexes column first

std::string describe(std::initializer_list<float> values) {
    std::ostringstream out;
    out << std::setprecision(9);
    const char* separator = "";
    for (float v : values) out << separator << v, separator = ", ";
    return out.str();
}

// The largest figures over the inputs of one operation, and the inputs where GLM's error was largest.
struct Tally {
    int64_t largestApart = 0;
    long double oursWorst = 0, peerWorst = 0;
    int oursNotFinite = 0, peerNotFinite = 0;
    std::string peerWorstInput;

    // The inputs are formatted only where GLM's error is the largest so far.
    void add(const cMatrix3& ours, const glm::mat4& peer, const Cells& exact, std::initializer_list<float> input) {
        bool oursFinite = true, peerFinite = true;
        long double peerError = 0;
        int peerCell = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const float o = ours.m[r][c], p = cellOf(peer, r, c);
                oursFinite = oursFinite && std::isfinite(o);
                peerFinite = peerFinite && std::isfinite(p);
                if (std::isfinite(o) && std::isfinite(p)) largestApart = std::max(largestApart, ulpsApart(o, p));
                oursWorst = std::max(oursWorst, errorInUlps(o, exact[r][c]));
                const long double error = errorInUlps(p, exact[r][c]);
                if (error > peerError) peerError = error, peerCell = 4 * r + c;
            }
        oursNotFinite += !oursFinite;
        peerNotFinite += !peerFinite;
        if (peerError > peerWorst) {
            peerWorst = peerError;
            std::ostringstream cell;
            cell << describe(input) << " (cell " << peerCell / 4 << ", " << peerCell % 4 << ": " << std::setprecision(9)
                 << cellOf(peer, peerCell / 4, peerCell % 4) << " for " << double(exact[peerCell / 4][peerCell % 4])
                 << ")";
            peerWorstInput = cell.str();
        }
    }

    // The table row: operation, largest difference, both errors, and the input of GLM's largest error.
    void print(const char* operation) const {
        std::cout << std::setprecision(3) << "| " << operation << " | " << largestApart << " | " << double(oursWorst)
                  << " | " << double(peerWorst) << " | " << peerWorstInput << " |\n";
    }
};

// Random inputs, none of them degenerate: a field of view, an aspect ratio spread over four decades, distances,
// the ends of spans that do not count as zero (at least 0.0001).
class Inputs {
public:
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    float logUniform(float lo, float hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }
    cVector3 point(float size) { return cVector3(uniform(-size, size), uniform(-size, size), uniform(-size, size)); }
    float fovY() { return uniform(0.01f, 3.13f); }
    float aspect() { return logUniform(0.01f, 100.0f); }
    float zNear() { return logUniform(1e-2f, 100.0f); }
    float zFar(float zNear) { return zNear * (1.0f + logUniform(1e-2f, 1e6f)); }
    // Two ends lo < hi within ±size, at least 0.0001 apart.
    void span(float size, float& lo, float& hi) {
        do {
            lo = uniform(-size, size), hi = uniform(-size, size);
            if (lo > hi) std::swap(lo, hi);
        } while (double(hi) - lo < 1e-4);
    }

private:
    std::mt19937 random{20270101u};
};

void zero(Cells& e) {
    for (auto& row : e)
        for (long double& v : row) v = 0.0L;
}

void perspectiveReference(float fovY, float aspect, float zNear, float zFar, Cells& e) {
    zero(e);
    const long double f = 1.0L / std::tan(0.5L * fovY), n = zNear, far = zFar;
    e[0][0] = f / aspect, e[1][1] = f;
    e[2][2] = (far + n) / (n - far), e[2][3] = 2.0L * far * n / (n - far), e[3][2] = -1.0L;
}

void reversedReference(float fovY, float aspect, float zNear, Cells& e) {
    zero(e);
    const long double f = 1.0L / std::tan(0.5L * fovY);
    e[0][0] = f / aspect, e[1][1] = f, e[2][3] = zNear, e[3][2] = -1.0L;
}

void frustumReference(float l, float r, float b, float t, float n, float f, Cells& e) {
    zero(e);
    const long double w = (long double)r - l, h = (long double)t - b, d = (long double)f - n;
    e[0][0] = 2.0L * n / w, e[0][2] = ((long double)r + l) / w;
    e[1][1] = 2.0L * n / h, e[1][2] = ((long double)t + b) / h;
    e[2][2] = -((long double)f + n) / d, e[2][3] = -2.0L * f * n / d, e[3][2] = -1.0L;
}

void orthoReference(float l, float r, float b, float t, float n, float f, Cells& e) {
    zero(e);
    const long double w = (long double)r - l, h = (long double)t - b, d = (long double)f - n;
    e[0][0] = 2.0L / w, e[0][3] = -((long double)r + l) / w;
    e[1][1] = 2.0L / h, e[1][3] = -((long double)t + b) / h;
    e[2][2] = -2.0L / d, e[2][3] = -((long double)f + n) / d, e[3][3] = 1.0L;
}

void lookAtReference(const cVector3& eye, const cVector3& target, const cVector3& up, Cells& e) {
    zero(e);
    using V = long double[3];
    const auto normalize = [](V& v) {
        const long double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (long double& c : v) c /= length;
    };
    const auto cross = [](const V& a, const V& b, V& out) {
        out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
    };
    V f = {(long double)target.x() - eye.x(), (long double)target.y() - eye.y(), (long double)target.z() - eye.z()};
    normalize(f);
    const V u0 = {up.x(), up.y(), up.z()};
    V s, u;
    cross(f, u0, s);
    normalize(s);
    cross(s, f, u);
    const V eyes = {eye.x(), eye.y(), eye.z()};
    for (int c = 0; c < 3; ++c) {
        e[0][c] = s[c], e[1][c] = u[c], e[2][c] = -f[c];
        e[0][3] -= s[c] * eyes[c], e[1][3] -= u[c] * eyes[c], e[2][3] += f[c] * eyes[c];
    }
    e[3][3] = 1.0L;
}

glm::vec3 toGlm(const cVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

// GLM's infinite perspective with OpenGL's depth −1…1 turned into the reversed 0…1 depth by z' = (w − z) / 2, which
// for its cells (z row (0, 0, −1, −2n), w row (0, 0, −1, 0)) is exact in float.
glm::mat4 peerReversed(float fovY, float aspect, float zNear) {
    glm::mat4 remap(1.0f);
    remap[2][2] = -0.5f, remap[3][2] = 0.5f;
    return remap * glm::infinitePerspective(fovY, aspect, zNear);
}

// The bound of ours' error in the projections: the one rounding of each cell from double, whose own error is far
// below 10^−6 ulps. In lookAt the translation −s·eye may cancel to a small part of its terms, and the double rounding
// of s then shows as a tenth of a unit; one unit bounds it.
constexpr long double PROJECTION_BOUND = 0.5L + 1e-6L, VIEW_BOUND = 1.0L;

// Prints the operation's row and checks ours: within the bound, and finite everywhere.
void report(const Tally& tally, const char* operation, long double bound = PROJECTION_BOUND) {
    tally.print(operation);
    EXPECT_LE(tally.oursWorst, bound);
    EXPECT_EQ(tally.oursNotFinite, 0);
}

// The first cell of a GLM matrix that is not finite, or where all are, cells (0, 0) and (1, 1), for the table of
// degenerate inputs.
std::string peerFiniteness(const glm::mat4& g) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(cellOf(g, r, c))) {
                std::ostringstream out;
                out << "cell (" << r << ", " << c << ") " << cellOf(g, r, c);
                return out.str();
            }
    std::ostringstream out;
    out << "finite, (0, 0) " << cellOf(g, 0, 0) << " and (1, 1) " << cellOf(g, 1, 1);
    return out.str();
}

// INPUTS random inputs of one operation: each round draws its inputs, fills the reference and adds both results.
template <class Round>
void compareOnRandomInputs(const char* operation, Round round, long double bound = PROJECTION_BOUND) {
    Inputs in;
    Cells e;
    Tally tally;
    for (int i = 0; i < INPUTS; ++i) round(in, e, tally);
    report(tally, operation, bound);
}

}  // namespace

// Each prints its row of the table: operation | largest |ours − GLM| | ours' largest error | GLM's | GLM's worst input.
TEST(CamerasBesideGlm, Perspective) {
    compareOnRandomInputs("perspective(fovY, aspect, zNear, zFar)", [](Inputs& in, Cells& e, Tally& tally) {
        const float fovY = in.fovY(), aspect = in.aspect(), n = in.zNear(), f = in.zFar(n);
        perspectiveReference(fovY, aspect, n, f, e);
        tally.add(cMatrix3::perspective(fovY, aspect, n, f), glm::perspective(fovY, aspect, n, f), e,
                  {fovY, aspect, n, f});
    });
}

TEST(CamerasBesideGlm, PerspectiveReversedZ) {
    compareOnRandomInputs("perspectiveReversedZ(fovY, aspect, zNear)", [](Inputs& in, Cells& e, Tally& tally) {
        const float fovY = in.fovY(), aspect = in.aspect(), n = in.zNear();
        reversedReference(fovY, aspect, n, e);
        tally.add(cMatrix3::perspectiveReversedZ(fovY, aspect, n), peerReversed(fovY, aspect, n), e, {fovY, aspect, n});
    });
}

TEST(CamerasBesideGlm, Frustum) {
    compareOnRandomInputs("frustum(l, r, b, t, n, f)", [](Inputs& in, Cells& e, Tally& tally) {
        float l, r, b, t;
        in.span(10.0f, l, r), in.span(10.0f, b, t);
        const float n = in.zNear(), f = in.zFar(n);
        frustumReference(l, r, b, t, n, f, e);
        tally.add(cMatrix3::frustum(l, r, b, t, n, f), glm::frustum(l, r, b, t, n, f), e, {l, r, b, t, n, f});
    });
}

TEST(CamerasBesideGlm, Orthographic) {
    compareOnRandomInputs("orthographic(l, r, b, t, n, f)", [](Inputs& in, Cells& e, Tally& tally) {
        float l, r, b, t, n, f;
        in.span(100.0f, l, r), in.span(100.0f, b, t), in.span(100.0f, n, f);
        orthoReference(l, r, b, t, n, f, e);
        tally.add(cMatrix3::orthographic(l, r, b, t, n, f), glm::ortho(l, r, b, t, n, f), e, {l, r, b, t, n, f});
    });
}

TEST(CamerasBesideGlm, LookAt) {
    compareOnRandomInputs(
        "lookAt(eye, target, up)",
        [](Inputs& in, Cells& e, Tally& tally) {
            const cVector3 eye = in.point(100.0f), target = in.point(100.0f), up = in.point(1.0f);
            lookAtReference(eye, target, up, e);
            tally.add(cMatrix3::lookAt(eye, target, up), glm::lookAt(toGlm(eye), toGlm(target), toGlm(up)), e,
                      {eye.x(), eye.y(), eye.z(), target.x(), target.y(), target.z(), up.x(), up.y(), up.z()});
        },
        VIEW_BOUND);
}

// The degenerate inputs: GLM's first cell that is not finite (or "finite"), printed beside ours, which must be
// finite; what ours gives is checked in geometry_camera_test.
TEST(CamerasBesideGlm, DegenerateInputs) {
    const float pi = 3.14159265f;
    const glm::vec3 origin(0, 0, 0), yUp(0, 1, 0);
    struct Case {
        const char* input;
        cMatrix3 ours;
        glm::mat4 peer;
    };
    const Case cases[] = {
        {"perspective(0, 1, 1, 10)", cMatrix3::perspective(0, 1, 1, 10), glm::perspective(0.0f, 1.0f, 1.0f, 10.0f)},
        {"perspective(pi, 1, 1, 10)", cMatrix3::perspective(pi, 1, 1, 10), glm::perspective(pi, 1.0f, 1.0f, 10.0f)},
        {"perspective(1, 0, 1, 10)", cMatrix3::perspective(1, 0, 1, 10), glm::perspective(1.0f, 0.0f, 1.0f, 10.0f)},
        {"perspective(1, 1, 2, 2)", cMatrix3::perspective(1, 1, 2, 2), glm::perspective(1.0f, 1.0f, 2.0f, 2.0f)},
        {"perspective(1, 1, 1, inf)", cMatrix3::perspective(1, 1, 1, INFINITY),
         glm::perspective(1.0f, 1.0f, 1.0f, INFINITY)},
        {"infinite perspective(0, 0, 1)", cMatrix3::perspectiveReversedZ(0, 0, 1), peerReversed(0, 0, 1)},
        {"frustum(0, 0, -1, 1, 1, 10)", cMatrix3::frustum(0, 0, -1, 1, 1, 10),
         glm::frustum(0.f, 0.f, -1.f, 1.f, 1.f, 10.f)},
        {"frustum(-1, 1, -1, 1, 3, 3)", cMatrix3::frustum(-1, 1, -1, 1, 3, 3),
         glm::frustum(-1.f, 1.f, -1.f, 1.f, 3.f, 3.f)},
        {"ortho(2, 2, -1, 1, -1, 1)", cMatrix3::orthographic(2, 2, -1, 1, -1, 1),
         glm::ortho(2.f, 2.f, -1.f, 1.f, -1.f, 1.f)},
        {"ortho(-1, 1, -1, 1, 5, 5)", cMatrix3::orthographic(-1, 1, -1, 1, 5, 5),
         glm::ortho(-1.f, 1.f, -1.f, 1.f, 5.f, 5.f)},
        {"lookAt(eye = target)", cMatrix3::lookAt(cVector3(1, 2, 3), cVector3(1, 2, 3), cVector3(0, 1, 0)),
         glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(1, 2, 3), yUp)},
        {"lookAt(looking down -y, up +y)", cMatrix3::lookAt(cVector3(0, 0, 0), cVector3(0, -1, 0), cVector3(0, 1, 0)),
         glm::lookAt(origin, glm::vec3(0, -1, 0), yUp)},
        {"lookAt(up 0)", cMatrix3::lookAt(cVector3(0, 0, 0), cVector3(0, 0, -1), cVector3(0, 0, 0)),
         glm::lookAt(origin, glm::vec3(0, 0, -1), glm::vec3(0, 0, 0))},
    };
    std::cout << "| input | GLM | ours |\n|---|---|---|\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_TRUE(std::all_of(&c.ours.m[0][0], &c.ours.m[0][0] + 16, [](float v) { return std::isfinite(v); }))
            << text(c.ours);
        std::cout << "| " << c.input << " | " << peerFiniteness(c.peer) << " | " << text(c.ours) << " |\n";
    }
}
