#include "viewer/scene.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Scene parameters
// ---------------------------------------------------------------------------

double halfWidth = 4.0;   // the world spans x in [-4, 4] ...
double halfHeight = 3.0;  // ... and y in [-3, 3], the window's 4:3 shape
double ballRadius = 0.2;
double frameDelay = 0.02;  // at most 50 frames a second
int32_t animating = 1;     // the animation runs from the start
double xFrequency = 5.0;
double yFrequency = 3.0;
double timeStep = 0.02;
int32_t trailLength = 80;
double trailStart = 0.0;  // grows by timeStep per frame; never reset or wrapped

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

namespace {

// What a frame depends on besides the fixed parameters.
struct Frame {
    double trailStart, xFrequency, yFrequency;
};

// The frame that display() drew last, which repaint() draws again.
Frame shown{};
bool anyShown = false;

// A solid sphere of the given radius centred at (x, y, z) in the current colour. Lighting is
// off and shading flat, so it shows as a filled disc.
void drawBall(double x, double y, double z, double radius) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(x, y, z);
    glutSolidSphere(radius, 16, 16);
    glPopMatrix();
}

// The trail from the frame's start on, and the ball at its newest point.
void drawTrailAndBall(const Frame& frame) {
    double t = frame.trailStart;
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_STRIP);
    // The parameter is accumulated step by step rather than computed as
    // trailStart + i * timeStep, so that the next frame's points are bit for bit this
    // frame's points from the second one on.
    for (int32_t i = 0; i < trailLength; i++) {
        glVertex3d(halfWidth * std::cos(frame.xFrequency * t), halfHeight * std::sin(frame.yFrequency * t), 0.0);
        t = t + timeStep;
    }
    glEnd();

    // One step back: t is again the parameter of the newest point, where the ball sits.
    t = t - timeStep;
    glColor3f(1.0f, 1.0f, 0.0f);
    drawBall(halfWidth * std::cos(frame.xFrequency * t), halfHeight * std::sin(frame.yFrequency * t), 0.0, ballRadius);
}

// Clears the window and draws the red frame, the trail and the ball, and shows them.
void draw(const Frame& frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The red frame: four lines along the centres of the window's outermost pixels, half a
    // pixel inside the world rectangle's edge, each from one edge of the window to the other.
    // Drawn on the edge itself, a line runs between two pixels, one of them outside, and which
    // one lights is the rasteriser's choice (Mesa keeps only the top and right sides). Ending
    // between two pixels, the lines light every pixel of their row or column under any rule,
    // corners included. The projection stays the world rectangle; the viewport is the whole
    // window, at its current size.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double x = halfWidth - halfWidth / std::max(viewport[2], 1);
    const double y = halfHeight - halfHeight / std::max(viewport[3], 1);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    glVertex3d(-halfWidth, -y, 0.0);  // bottom
    glVertex3d(halfWidth, -y, 0.0);
    glVertex3d(x, -halfHeight, 0.0);  // right
    glVertex3d(x, halfHeight, 0.0);
    glVertex3d(halfWidth, y, 0.0);  // top
    glVertex3d(-halfWidth, y, 0.0);
    glVertex3d(-x, halfHeight, 0.0);  // left
    glVertex3d(-x, -halfHeight, 0.0);
    glEnd();

    drawTrailAndBall(frame);
    glutSwapBuffers();
}

}  // namespace

void initGL() {
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 0.0f);
    glPointSize(4.0f);
    // The projection is the world rectangle and is never changed afterwards, so the
    // picture always fills the whole window, stretched with it when it is resized.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -1.0, 1.0);
    glShadeModel(GL_FLAT);
    // The window has no depth buffer, so the enabled test passes every fragment and
    // later drawing covers earlier drawing: the trail lies over the frame, the ball over both.
    glEnable(GL_DEPTH_TEST);
}

void display() {
    shown = Frame{trailStart, xFrequency, yFrequency};
    anyShown = true;
    trailStart = trailStart + timeStep;
    draw(shown);
}

void repaint() {
    // A redraw asked for by the window system must not move a paused figure on: only new
    // frames (the idle callback, the space key) do. The first one, when the window first
    // shows, draws the first frame.
    if (!anyShown) {
        display();
        return;
    }
    draw(shown);
}
