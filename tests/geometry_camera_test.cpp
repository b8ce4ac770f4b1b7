// The cameras: what each projection does to known points of its view volume, the view transform's frame, the
// projected point transform, get() against set(), and the fall-back of every degenerate input, none of which may
// give an infinite or NaN cell.
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>

namespace {

constexpr float PI = 3.14159265358979f;

// Every cell finite.
::testing::AssertionResult allFinite(const cMatrix3& a) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(a.m[r][c]))
                return ::testing::AssertionFailure() << "cell (" << r << ", " << c << ") is " << a.m[r][c];
    return ::testing::AssertionSuccess();
}

// p within tolerance of (x, y, z) componentwise.
::testing::AssertionResult near(const cVector3& p, float x, float y, float z, float tolerance = 1e-6f) {
    if (std::fabs(p.x() - x) <= tolerance && std::fabs(p.y() - y) <= tolerance && std::fabs(p.z() - z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(p) << " is not near " << x << ' ' << y << ' ' << z;
}

// The eye-space point a projection sends to normalised device coordinates (x, y, z), for checking where points land.
struct Landing {
    cVector3 eyePoint, ndc;
};

}  // namespace

TEST(MatrixGet, MirrorsSetColumnByColumn) {
    float cells[16];
    for (int i = 0; i < 16; ++i) cells[i] = float(i) + 0.5f;
    const cMatrix3 a(cells);
    float back[16];
    a.get(back);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i], cells[i]) << i;
    // Elements 12 to 14 are the translation, as OpenGL reads them.
    cMatrix3::translation(cVector3(4, 5, 6)).get(back);
    EXPECT_EQ(back[12], 4);
    EXPECT_EQ(back[13], 5);
    EXPECT_EQ(back[14], 6);
    EXPECT_EQ(back[15], 1);

    const cMatrix2 b(1, 2, 3, 4, 5, 6, 7, 8, 9);
    float plane[9];
    b.get(plane);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(plane[i], float(i + 1)) << i;
}

TEST(Perspective, SendsTheFrustumOntoTheClipCube) {
    // A right angle of view (as near as a float comes: cot(fovY/2) is 1 − 2^−24), twice as wide as high, from 1 to 3.
    const cMatrix3 p = cMatrix3::perspective(PI / 2, 2.0f, 1.0f, 3.0f);
    const float g = 1.0f - 0x1p-24f;
    EXPECT_TRUE(sameBits(p, cMatrix3::fromRows(g / 2, 0, 0, 0, 0, g, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0))) << text(p);
    const Landing landings[] = {
        {cVector3(0, 0, -1), cVector3(0, 0, -1)},     // the near plane's centre
        {cVector3(0, 0, -3), cVector3(0, 0, 1)},      // the far plane's centre
        {cVector3(2, 1, -1), cVector3(1, 1, -1)},     // the near plane's top right corner
        {cVector3(-6, -3, -3), cVector3(-1, -1, 1)},  // the far plane's bottom left corner
    };
    for (const Landing& l : landings)
        EXPECT_TRUE(near(p.transformProjected(l.eyePoint), l.ndc.x(), l.ndc.y(), l.ndc.z()));

    // frustum gives the exact right angle from the near plane's extent.
    const cMatrix3 f = cMatrix3::frustum(-2, 2, -1, 1, 1, 3);
    EXPECT_TRUE(sameBits(f, cMatrix3::fromRows(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0))) << text(f);
    // An off-centre frustum: its near rectangle fills the clip square.
    const cMatrix3 off = cMatrix3::frustum(1, 3, -2, 0, 2, 10);
    EXPECT_TRUE(near(off.transformProjected(cVector3(3, 0, -2)), 1, 1, -1));
    EXPECT_TRUE(near(off.transformProjected(cVector3(15, -10, -10)), 1, -1, 1, 2e-6f));
}

TEST(Perspective, ReversedDepthFallsFromOneAtTheNearPlaneTowardsZero) {
    const cMatrix3 p = cMatrix3::perspectiveReversedZ(PI / 2, 1.0f, 0.5f);
    EXPECT_EQ(p.transformProjected(cVector3(0, 0, -0.5f)).z(), 1.0f);
    EXPECT_EQ(p.transformProjected(cVector3(0, 0, -1.0f)).z(), 0.5f);
    const float far = p.transformProjected(cVector3(0, 0, -1e30f)).z();
    EXPECT_GT(far, 0.0f);
    EXPECT_LT(far, 1e-30f);
    EXPECT_TRUE(near(p.transformProjected(cVector3(1, -1, -1)), 1, -1, 0.5f));
}

TEST(Orthographic, SendsTheBoxOntoTheClipCube) {
    const cMatrix3 o = cMatrix3::orthographic(-1, 3, 2, 4, 1, 5);
    EXPECT_TRUE(near(o * cVector3(-1, 2, -1), -1, -1, -1));
    EXPECT_TRUE(near(o * cVector3(3, 4, -5), 1, 1, 1));
    EXPECT_TRUE(near(o.transformProjected(cVector3(1, 3, -3)), 0, 0, 0));
    // Its row 3 is (0, 0, 0, 1), so the projected transform gives m * p's bits.
    EXPECT_TRUE(sameBits(o.transformProjected(cVector3(0.3f, 2.7f, -1.9f)), o * cVector3(0.3f, 2.7f, -1.9f)));

    const cMatrix2 o2 = cMatrix2::orthographic(0, 512, 256, 0);  // window pixels, y down
    EXPECT_TRUE(isVector(o2 * cVector2(0, 0), -1, 1));
    EXPECT_TRUE(isVector(o2 * cVector2(512, 256), 1, -1));
    EXPECT_TRUE(isVector(o2 * cVector2(256, 128), 0, 0));
}

TEST(TransformProjected, GivesTheAffineProductsBitsAndDividesByW) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> cell(-10.0f, 10.0f);
    for (int i = 0; i < 1000; ++i) {
        cMatrix3 a;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) a.m[r][c] = cell(random);
        const cVector3 p(cell(random), cell(random), cell(random));
        ASSERT_TRUE(sameBits(a.transformProjected(p), a * p)) << text(a) << " times " << text(p);
    }
    // Row 3 (0, 0, 0.5, 1) halves the point at z = 2.
    const cMatrix3 h = cMatrix3::fromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f, 1);
    EXPECT_TRUE(isVector(h.transformProjected(cVector3(4, 6, 2)), 2, 3, 1));
}

TEST(TransformProjected, AWThatCountsAsZeroSendsThePointFarOutInItsDirection) {
    const cMatrix3 p = cMatrix3::frustum(-1, 1, -1, 1, 1, 10);
    // On the eye plane w is 0: taken as +0.00001. Just in front of the eye it keeps w's sign.
    EXPECT_TRUE(isVector(p.transformProjected(cVector3(1, 2, 0)), 100000, 200000, float(p.m[2][3] / 0.00001)));
    const cVector3 behind = p.transformProjected(cVector3(1, 0, 1e-6f));
    EXPECT_EQ(behind.x(), -100000.0f);
    // A quotient beyond the float range is the largest float.
    EXPECT_EQ(p.transformProjected(cVector3(1e37f, 0, 0)).x(), FLT_MAX);
}

TEST(LookAt, PutsTheEyeAtTheOriginAndTheTargetDownMinusZ) {
    const cVector3 eye(3, -2, 5), target(-1, 4, 2), up(0.2f, 0.1f, 1);
    const cMatrix3 v = cMatrix3::lookAt(eye, target, up);
    EXPECT_TRUE(near(v * eye, 0, 0, 0, 2e-6f));
    EXPECT_TRUE(near(v * target, 0, 0, -(target - eye).magnitude(), 2e-6f));
    // The up lies in the upper half of the view's yz plane.
    const cVector3 upInView = v.transformDirection(up);
    EXPECT_NEAR(upInView.x(), 0.0f, 1e-6f);
    EXPECT_GT(upInView.y(), 0.0f);
    // A rigid transform: orthonormal rows, determinant 1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double dot =
                double(v.m[i][0]) * v.m[j][0] + double(v.m[i][1]) * v.m[j][1] + double(v.m[i][2]) * v.m[j][2];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 2e-7) << i << ' ' << j;
        }
    EXPECT_NEAR(v.determinant(), 1.0f, 1e-6f);
    // The default camera's view is the identity (a zero cell may be −0).
    EXPECT_EQ(cMatrix3::lookAt(cVector3(0, 0, 0), cVector3(0, 0, -7), cVector3(0, 3, 0)), cMatrix3());
}

TEST(LookAt, UpAlongTheLineOfSightIsTheDefaultUpTurnedOntoIt) {
    // Where the up cannot be used, the screen's up is where the default camera's +y goes when the camera is turned
    // the shortest way from looking down −z to the line of sight: pitching down to look at the floor puts −z up.
    struct Case {
        const char* name;
        cVector3 lineOfSight, up, screenUpInWorld;
    };
    const Case cases[] = {
        {"looking down, y up", cVector3(0, -1, 0), cVector3(0, 1, 0), cVector3(0, 0, -1)},
        {"looking up, y up", cVector3(0, 2, 0), cVector3(0, 1, 0), cVector3(0, 0, 1)},
        {"looking down, z up", cVector3(0, 0, -1), cVector3(0, 0, 5), cVector3(0, 1, 0)},
        {"looking up, z up", cVector3(0, 0, 1), cVector3(0, 0, 1), cVector3(0, -1, 0)},
        {"along x, x up", cVector3(1, 0, 0), cVector3(-1, 0, 0), cVector3(0, 1, 0)},
        {"no up at all", cVector3(0, -1, 0), cVector3(0, 0, 0), cVector3(0, 0, -1)},
        {"up within 1e-6 of the line", cVector3(0, -1, 0), cVector3(1e-6f, 1, 0), cVector3(0, 0, -1)},
        {"a tiny up is still a direction", cVector3(1, 0, 0), cVector3(0, 0, 1e-7f), cVector3(0, 0, 1)},
        {"a slanted line, its own up", cVector3(1, -1, 1), cVector3(-2, 2, -2),
         cMatrix3::rotationOnto(cVector3(0, 0, -1), cVector3(1, -1, 1)).transformDirection(cVector3(0, 1, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cVector3 eye(1, 2, 3);
        const cMatrix3 v = cMatrix3::lookAt(eye, eye + c.lineOfSight, c.up);
        ASSERT_TRUE(allFinite(v));
        const cVector3 screenUp = v.transformDirection(c.screenUpInWorld.normalized());
        EXPECT_TRUE(near(screenUp, 0, 1, 0, 1e-6f)) << text(screenUp);
        EXPECT_TRUE(near(v.transformDirection(c.lineOfSight.normalized()), 0, 0, -1, 1e-6f));
        EXPECT_TRUE(near(v * eye, 0, 0, 0, 1e-6f));
    }
    // Nearly straight up +z, from either side, the up is finite and at right angles to the line of sight.
    for (const cVector3& line : {cVector3(1e-20f, 0, 1), cVector3(0, -3e-30f, 1), cVector3(1e-6f, 1e-6f, 1)}) {
        const cMatrix3 v = cMatrix3::lookAt(cVector3(0, 0, 0), line, cVector3(0, 0, 1));
        ASSERT_TRUE(allFinite(v)) << text(line);
        EXPECT_NEAR(v.determinant(), 1.0f, 1e-6f) << text(line);
    }
}

TEST(LookAt, EyeOnTheTargetLooksDownMinusZ) {
    const cVector3 eye(4, 5, 6);
    const cMatrix3 v = cMatrix3::lookAt(eye, eye, cVector3(0, 1, 0));
    EXPECT_EQ(v, cMatrix3::translation(-eye)) << text(v);
    // Closer than the zero rule's 0.00001 counts as on it.
    EXPECT_TRUE(sameBits(cMatrix3::lookAt(eye, eye + cVector3(5e-6f, 0, 0), cVector3(0, 1, 0)), v));
}

TEST(Cameras, DegenerateInputGetsItsFallBackAndNoInfiniteOrNaNCell) {
    const float huge = FLT_MAX;
    const cMatrix3 unitFov = cMatrix3::fromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0);
    const float g = 1.0f - 0x1p-24f;  // cot(fovY/2) of the float nearest π/2
    const cMatrix3 infiniteFar = cMatrix3::fromRows(g, 0, 0, 0, 0, g, 0, 0, 0, 0, -1, -2, 0, 0, -1, 0);
    struct Case {
        const char* name;
        cMatrix3 ours, expected;
    };
    const Case cases[] = {
        // cot(fovY/2) is 1 for a field of view of 0 or π; aspect 1 where it counts as zero.
        {"fovY 0", cMatrix3::perspective(0.0f, 1.0f, 1.0f, 3.0f), unitFov},
        {"fovY pi", cMatrix3::perspective(PI, 1.0f, 1.0f, 3.0f), unitFov},
        {"fovY 1e-6", cMatrix3::perspective(1e-6f, 1.0f, 1.0f, 3.0f), unitFov},
        {"aspect 0", cMatrix3::perspective(PI / 2, 0.0f, 1.0f, 3.0f), cMatrix3::perspective(PI / 2, 1.0f, 1.0f, 3.0f)},
        {"aspect NaN", cMatrix3::perspective(PI / 2, NAN, 1.0f, 3.0f), cMatrix3::perspective(PI / 2, 1.0f, 1.0f, 3.0f)},
        // The far plane at infinity when it meets the near plane, or is infinite.
        {"zNear == zFar", cMatrix3::perspective(PI / 2, 1.0f, 1.0f, 1.0f), infiniteFar},
        {"zFar infinite", cMatrix3::perspective(PI / 2, 1.0f, 1.0f, INFINITY), infiniteFar},
        {"frustum zNear == zFar", cMatrix3::frustum(-1, 1, -1, 1, 1, 1),
         cMatrix3::fromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -2, 0, 0, -1, 0)},
        {"reversed fovY 0", cMatrix3::perspectiveReversedZ(0.0f, 0.0f, 2.0f),
         cMatrix3::fromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, -1, 0)},
        // A span that counts as zero is 2 about its centre.
        {"frustum left == right", cMatrix3::frustum(3, 3, -1, 1, 2, 4), cMatrix3::frustum(2, 4, -1, 1, 2, 4)},
        {"frustum bottom == top", cMatrix3::frustum(-1, 1, 5, 5, 2, 4), cMatrix3::frustum(-1, 1, 4, 6, 2, 4)},
        {"orthographic left == right", cMatrix3::orthographic(3, 3, 0, 1, 0, 1),
         cMatrix3::orthographic(2, 4, 0, 1, 0, 1)},
        {"orthographic zNear == zFar", cMatrix3::orthographic(0, 1, 0, 1, -2, -2),
         cMatrix3::orthographic(0, 1, 0, 1, -3, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(allFinite(c.ours));
        EXPECT_TRUE(sameBits(c.ours, c.expected)) << text(c.ours);
    }
    // A cell beyond the float range is the largest float: 2·zFar·zNear / (zFar − zNear) here.
    const cMatrix3 deep = cMatrix3::perspective(PI / 2, 1.0f, 1e38f, std::nextafter(1e38f, huge));
    EXPECT_TRUE(allFinite(deep));
    EXPECT_EQ(deep.m[2][3], -huge);
    const cMatrix2 flat = cMatrix2::orthographic(1, 1, 2, 2);
    EXPECT_TRUE(sameBits(flat, cMatrix2::orthographic(0, 2, 1, 3))) << text(flat);
    // An eye far out: the translation saturates instead of overflowing.
    EXPECT_TRUE(allFinite(cMatrix3::lookAt(cVector3(huge, huge, huge), cVector3(0, 0, 0), cVector3(0, 1, 0))));
}
