// The scene drawn in a real OpenGL context (Mesa under a private Xvfb): the vertices
// through OpenGL's feedback mode, the colours through the window's pixels.
// GoogleTest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "scene_window.h"
#include "viewer/scene.h"
#include "x11_support.h"

#include <GL/gl.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

const int WIDTH = 640;
const int HEIGHT = 480;

// Feedback coordinates are single-precision window coordinates; mapped back to world
// units (80 pixels a unit) they hold about five decimals.
const double WORLD_TOLERANCE = 1e-4;

// A vertex as OpenGL emitted it, in world units, with its colour.
struct Vertex {
    double x, y;
    Rgb colour;
};

// One line or polygon of the feedback buffer, in drawing order.
struct Primitive {
    bool polygon;
    bool newLine;  // a line segment marked as the start of a strip or loop
    std::vector<Vertex> vertices;
};

// A connected run of line segments: a loop or a strip as it was drawn.
struct Polyline {
    Rgb colour;
    std::vector<Vertex> points;
};

Rgb packColour(const GLfloat* rgba) {
    auto byte = [](GLfloat c) { return static_cast<Rgb>(std::lround(c * 255.0f)); };
    return byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
}

// Runs the drawing (display() unless told otherwise) in feedback mode and returns what it drew.
std::vector<Primitive> feedbackOfDisplay(void (*draw)() = display) {
    static std::vector<GLfloat> buffer(1 << 20);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);

    // GL_3D_COLOR: x, y, z in window coordinates, then r, g, b, a.
    const auto vertexAt = [&](GLint i) {
        return Vertex{buffer[i] / viewport[2] * 2 * halfWidth - halfWidth,
                      buffer[i + 1] / viewport[3] * 2 * halfHeight - halfHeight, packColour(&buffer[i + 3])};
    };
    std::vector<Primitive> primitives;
    for (GLint i = 0; i < count;) {
        const auto token = static_cast<GLenum>(buffer[i++]);
        Primitive p{token == GL_POLYGON_TOKEN, token == GL_LINE_RESET_TOKEN, {}};
        const GLint n = p.polygon ? static_cast<GLint>(buffer[i++]) : 2;
        for (GLint k = 0; k < n; k++, i += 7) {
            p.vertices.push_back(vertexAt(i));
        }
        primitives.push_back(p);
    }
    return primitives;
}

// Joins the line segments into the strips and loops that were drawn.
std::vector<Polyline> polylines(const std::vector<Primitive>& primitives) {
    std::vector<Polyline> lines;
    for (const Primitive& p : primitives) {
        if (p.polygon) {
            continue;
        }
        // Not every OpenGL marks the first segment of a strip, so a segment that does not
        // start where the previous one ended, or has another colour, also begins a new line.
        const bool continues = !lines.empty() && lines.back().colour == p.vertices[0].colour &&
                               lines.back().points.back().x == p.vertices[0].x &&
                               lines.back().points.back().y == p.vertices[0].y;
        if (p.newLine || !continues) {
            lines.push_back({p.vertices[0].colour, {p.vertices[0]}});
        }
        lines.back().points.push_back(p.vertices[1]);
    }
    return lines;
}

// The points of the black trail that display() draws.
std::vector<Vertex> trailOfDisplay() {
    for (const Polyline& line : polylines(feedbackOfDisplay())) {
        if (line.colour == BLACK) return line.points;
    }
    return {};
}

// The figure's point at parameter t for the initial frequencies.
Vertex curve(double t, double fx = 5.0, double fy = 3.0) {
    return {4.0 * std::cos(fx * t), 3.0 * std::sin(fy * t), BLACK};
}

void expectNear(const Vertex& actual, double x, double y, const char* what) {
    EXPECT_NEAR(actual.x, x, WORLD_TOLERANCE) << what;
    EXPECT_NEAR(actual.y, y, WORLD_TOLERANCE) << what;
}

class ViewerScene : public ::testing::Test {
protected:
    // One server and one window for the whole process (GLUT starts only once).
    static void SetUpTestSuite() {
        if (server) {
            return;
        }
        server = std::make_unique<XvfbServer>(1024, 768);
        openSceneWindow(0, 0);
    }

    void SetUp() override {
        trailStart = 0.0;
        xFrequency = 5.0;
        yFrequency = 3.0;
    }

    static Picture screen() { return sceneWindowPicture(); }

    static std::unique_ptr<XvfbServer> server;
};

std::unique_ptr<XvfbServer> ViewerScene::server;

// The world rectangle maps onto the 640 x 480 window at 80 pixels a unit; the screen's
// rows run from the top.
double pixelX(double x) { return (x + 4.0) * 80.0; }
double pixelRow(double y) { return (3.0 - y) * 80.0; }

TEST_F(ViewerScene, FirstFrameDrawsBorderThenTrailThenBall) {
    const std::vector<Primitive> drawn = feedbackOfDisplay();
    const std::vector<Polyline> lines = polylines(drawn);
    ASSERT_EQ(lines.size(), 5u);

    // The red border: four lines half a pixel (1/160 unit) inside the world rectangle's edge,
    // each from one edge of the window to the other, counter-clockwise from the bottom.
    const double x = 4 - 1.0 / 160, y = 3 - 1.0 / 160;
    const double sides[4][4] = {{-4, -y, 4, -y}, {x, -3, x, 3}, {4, y, -4, y}, {-x, 3, -x, -3}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(lines[i].colour, RED);
        ASSERT_EQ(lines[i].points.size(), 2u);
        expectNear(lines[i].points[0], sides[i][0], sides[i][1], "border side's start");
        expectNear(lines[i].points[1], sides[i][2], sides[i][3], "border side's end");
    }

    // The black trail: 80 points 0.02 apart in t, from t = 0 at (4, 0) to t = 1.58.
    const Polyline& trail = lines[4];
    EXPECT_EQ(trail.colour, BLACK);
    ASSERT_EQ(trail.points.size(), 80u);
    for (int i = 0; i < 80; i++) {
        const Vertex expected = curve(0.02 * i);
        expectNear(trail.points[i], expected.x, expected.y, "trail point");
    }
    expectNear(trail.points[0], 4.0, 0.0, "trail start");
    EXPECT_NEAR(trail.points[79].x, -0.184, 5e-4);
    EXPECT_NEAR(trail.points[79].y, -2.999, 5e-4);

    // The yellow ball: drawn after both lines, a sphere of radius 0.2 round the trail's head.
    size_t firstPolygon = 0;
    while (firstPolygon < drawn.size() && !drawn[firstPolygon].polygon) {
        firstPolygon++;
    }
    EXPECT_EQ(firstPolygon, 4u + 79u) << "the border's 4 and the trail's 79 segments come first";
    double farthest = 0.0;
    for (size_t i = firstPolygon; i < drawn.size(); i++) {
        ASSERT_TRUE(drawn[i].polygon) << "nothing but the ball follows the trail";
        for (const Vertex& v : drawn[i].vertices) {
            // Vertices that clipping made on the window's bottom edge carry no colour of
            // their own under flat shading; all the sphere's own vertices are yellow.
            if (v.y > -3.0 + WORLD_TOLERANCE) {
                EXPECT_EQ(v.colour, YELLOW);
            }
            farthest = std::max(farthest, std::hypot(v.x - trail.points[79].x, v.y - trail.points[79].y));
        }
    }
    EXPECT_NEAR(farthest, 0.2, WORLD_TOLERANCE);

    EXPECT_EQ(trailStart, 0.02);
}

TEST_F(ViewerScene, EachFrameMovesTheTrailOnByOneStep) {
    const std::vector<Vertex> first = trailOfDisplay();
    const std::vector<Vertex> second = trailOfDisplay();
    ASSERT_EQ(second.size(), 80u);
    // The parameter is accumulated the same way in both frames, so the points agree exactly.
    for (size_t i = 0; i + 1 < second.size(); i++) {
        EXPECT_EQ(second[i].x, first[i + 1].x) << "point " << i;
        EXPECT_EQ(second[i].y, first[i + 1].y) << "point " << i;
    }
    const Vertex newest = curve(0.02 * 80);
    expectNear(second[79], newest.x, newest.y, "the new head");
    EXPECT_EQ(trailStart, 0.02 + 0.02);
}

TEST_F(ViewerScene, RepaintShowsTheLastFrameAgain) {
    const std::vector<Primitive> last = feedbackOfDisplay();
    const double next = trailStart;
    // New frequencies, as after r, show from the next frame on, not in a repaint.
    xFrequency = 7.0;
    yFrequency = 11.0;
    for (int i = 0; i < 2; i++) {
        const std::vector<Primitive> again = feedbackOfDisplay(repaint);
        ASSERT_EQ(again.size(), last.size());
        for (size_t p = 0; p < again.size(); p++) {
            ASSERT_EQ(again[p].vertices.size(), last[p].vertices.size()) << "primitive " << p;
            for (size_t v = 0; v < again[p].vertices.size(); v++) {
                EXPECT_EQ(again[p].vertices[v].x, last[p].vertices[v].x) << "primitive " << p << ", vertex " << v;
                EXPECT_EQ(again[p].vertices[v].y, last[p].vertices[v].y) << "primitive " << p << ", vertex " << v;
            }
        }
        EXPECT_EQ(trailStart, next);
    }
}

TEST_F(ViewerScene, NewFrequenciesDrawFromTheCurrentTrailStart) {
    for (int i = 0; i < 10; i++) {
        display();
    }
    const double start = trailStart;
    xFrequency = 7.0;
    yFrequency = 11.0;
    const std::vector<Vertex> trail = trailOfDisplay();
    for (int i : {0, 40, 79}) {
        const Vertex expected = curve(start + 0.02 * i, 7.0, 11.0);
        expectNear(trail[i], expected.x, expected.y, "point of the new figure");
    }
}

TEST_F(ViewerScene, PixelsShowLaterDrawingOverEarlier) {
    display();
    const Picture picture = screen();
    ASSERT_EQ(picture.width, WIDTH);
    ASSERT_EQ(picture.height, HEIGHT);

    // No lighting, no smoothing: every pixel has one of the four scene colours exactly.
    std::map<Rgb, int> histogram;
    for (Rgb c : picture.pixels) {
        histogram[c]++;
    }
    EXPECT_EQ(histogram.size(), 4u);
    EXPECT_GT(histogram[WHITE], WIDTH * HEIGHT * 9 / 10);
    EXPECT_GT(histogram[RED], 0);
    EXPECT_GT(histogram[BLACK], 0);
    EXPECT_GT(histogram[YELLOW], 0);

    // The border lies on the window's outermost pixels, all four sides of them, corners
    // included, and nowhere else. Where the trail touches it (at the top and on the right), the
    // trail covers it.
    EXPECT_TRUE(framedOnEverySide(picture));
    int trailOverBorder = 0, redInside = 0;
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            const bool edge = x == 0 || y == 0 || x == WIDTH - 1 || y == HEIGHT - 1;
            if (edge && picture.at(x, y) == BLACK) trailOverBorder++;
            if (!edge && picture.at(x, y) == RED) redInside++;
        }
    }
    for (const auto& [x, y] : {std::pair{0, 0}, {WIDTH - 1, 0}, {0, HEIGHT - 1}, {WIDTH - 1, HEIGHT - 1}}) {
        EXPECT_EQ(picture.at(x, y), RED) << "corner " << x << ", " << y;
    }
    EXPECT_EQ(redInside, 0);
    EXPECT_GT(trailOverBorder, 0);
    EXPECT_LT(trailOverBorder, 150);

    // The ball covers the end of the trail: a yellow disc of 16 pixels round (-0.184, -2.999).
    const double cx = pixelX(-0.184), cy = pixelRow(-2.999);
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < 14.5) {
                EXPECT_EQ(picture.at(x, y), YELLOW) << "inside the ball at " << x << ", " << y;
            }
        }
    }
}

TEST_F(ViewerScene, BallCoversTheBorder) {
    // Put the ball's centre on the top side, where y = 3·sin(3t) peaks at t = π/6 + 2π.
    const double pi = std::acos(-1.0);
    trailStart = pi / 6 + 2 * pi - 79 * 0.02;
    display();
    const Picture picture = screen();
    const double cx = pixelX(4.0 * std::cos(5.0 * (pi / 6)));
    int yellowInTopRow = 0;
    for (int x = 0; x < WIDTH; x++) {
        const bool underBall = std::fabs(x + 0.5 - cx) < 15.0;
        const bool besideBall = std::fabs(x + 0.5 - cx) > 17.0;
        if (underBall) {
            EXPECT_EQ(picture.at(x, 0), YELLOW) << "top row, x " << x;
        } else if (besideBall) {
            EXPECT_TRUE(picture.at(x, 0) == RED || picture.at(x, 0) == BLACK) << "top row, x " << x;
        }
        yellowInTopRow += picture.at(x, 0) == YELLOW;
    }
    EXPECT_GE(yellowInTopRow, 30);
}

}  // namespace
