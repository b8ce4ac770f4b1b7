// orbit: the viewer's closed curve x = 4·cos(5t), y = 3·sin(3t), given a depth of its own,
// z = 2·sin(4t), and shown in perspective inside a red box [-4, 4] x [-3, 3] x [-2, 2] that can
// be turned with the mouse.
//
// The curve is drawn darker where it is nearer, a yellow ball marks its point at t = 0 and a
// blue one its point at t = π/8, the nearest to the front. The camera is the geometry
// library's: cMatrix3::perspective and cMatrix3::lookAt, handed to OpenGL with get() and
// glLoadMatrixf. The view turns as an arcball: the window's smaller side spans a ball in
// front of the scene, and dragging carries the point under the pointer along it, a drag
// being the quaternion that turns where the button went down into where the pointer is.
//
// Mouse and keys:
//   drag with the left button   turn the scene
//   f                           ease back to the front view (a slerp over a second)
//   q, Escape                   quit
// Every other key and button does nothing; upper case F and Q too (GLUT hands over
// characters, so with Caps Lock on the f key arrives as 'F').

#include "geometry/quaternion.h"
#include "geometry/vectortransformation.h"

#include <GL/glut.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// Window and camera
// ---------------------------------------------------------------------------

const int WINDOW_WIDTH = 640;  // pixels, at the start; the picture follows the window's size
const int WINDOW_HEIGHT = 480;
const int WINDOW_X = 100;  // screen position of the window's top-left corner
const int WINDOW_Y = 150;
const char* const WINDOW_TITLE = "vantrel orbit";

const double PI = 3.14159265358979323846;
const float FIELD_OF_VIEW = static_cast<float>(PI / 4);  // vertical, radians
const float Z_NEAR = 4.0f;              // the scene never comes nearer than 14 − |(4, 3, 2)| ≈ 8.6 ...
const float Z_FAR = 24.0f;              // ... nor goes farther than 14 + 5.4
const cVector3 EYE(0.0f, 0.0f, 14.0f);  // on the z axis, looking at the origin with y up

// ---------------------------------------------------------------------------
// The scene
// ---------------------------------------------------------------------------

const double HALF_WIDTH = 4.0;  // the viewer's amplitudes and frequencies ...
const double HALF_HEIGHT = 3.0;
const double X_FREQUENCY = 5.0;
const double Y_FREQUENCY = 3.0;
const double HALF_DEPTH = 2.0;  // ... and the depth's own
const double Z_FREQUENCY = 4.0;
const int CURVE_POINTS = 720;  // the closed curve's points, 2π/720 apart in t
const float BALL_RADIUS = 0.25f;
const double YELLOW_BALL_T = 0.0;   // where the viewer's trail starts
const double BLUE_BALL_T = PI / 8;  // where z = 2, nearest to the front
// The curve's grey: 0 (black) at the scene's nearest possible depth up to FARTHEST_GREY at its farthest.
const float FARTHEST_GREY = 0.8f;
const float SCENE_RADIUS = 5.39f;  // |(4, 3, 2)|: every point of the scene lies within it of the origin

// ---------------------------------------------------------------------------
// The view's turn
// ---------------------------------------------------------------------------

const cQuaternion FRONT;                 // the identity: x to the right, y up, z towards the eye
const double EASE_SECONDS = 1.0;         // how long the way back to the front takes
const unsigned FRAME_MILLISECONDS = 20;  // between two frames of the way back

cQuaternion orientation;  // the scene's turn, applied before the camera
int windowWidth = WINDOW_WIDTH;
int windowHeight = WINDOW_HEIGHT;

bool dragging = false;           // the left button is down
cVector3 dragFrom;               // the arcball's point where it went down
cQuaternion orientationAtPress;  // the turn at that moment; the drag turns it further

// The way back to the front. Each one has a number, which its timer carries, so that a timer of
// one that was interrupted (by a drag, or by f once more) ends without a frame.
int easeNumber = 0;
bool easing = false;
cQuaternion easeFrom;  // the turn where it began
Clock::time_point easeStart;

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

// The curve's point at parameter t.
cVector3 curvePoint(double t) {
    return cVector3(static_cast<float>(HALF_WIDTH * std::cos(X_FREQUENCY * t)),
                    static_cast<float>(HALF_HEIGHT * std::sin(Y_FREQUENCY * t)),
                    static_cast<float>(HALF_DEPTH * std::sin(Z_FREQUENCY * t)));
}

// Where the camera sees from: the eye, looking at the origin with y up.
cMatrix3 viewMatrix() { return cMatrix3::lookAt(EYE, cVector3::ZERO, cVector3::UNIT_Y); }

// The projection for the window's current shape.
cMatrix3 projectionMatrix() {
    return cMatrix3::perspective(FIELD_OF_VIEW, static_cast<float>(windowWidth) / std::max(windowHeight, 1), Z_NEAR,
                                 Z_FAR);
}

// The arcball's point under the window pixel (x, y): a unit ball whose outline is the circle on the
// window's smaller side, centred; outside it, the nearest point of its rim.
cVector3 ballPoint(int x, int y) {
    const double radius = 0.5 * std::max(std::min(windowWidth, windowHeight), 1);
    const double right = (x - 0.5 * windowWidth) / radius, up = (0.5 * windowHeight - y) / radius;
    const double planar = right * right + up * up;
    if (planar >= 1.0) return cVector3(static_cast<float>(right), static_cast<float>(up), 0.0f).normalized();
    return cVector3(static_cast<float>(right), static_cast<float>(up), static_cast<float>(std::sqrt(1.0 - planar)));
}

// The turn that carries the arcball's point from onto to, about the axis perpendicular to both; the
// identity when they are the same point. Opposite points lie on the rim, as the rest of the ball faces
// the camera, and their cross product gives no axis: a half-turn about the line of sight carries one
// onto the other.
cQuaternion dragTurn(const cVector3& from, const cVector3& to) {
    const cVector3 axis = from * to;
    const bool opposite = from % to < 0.0f && axis.magnitude() < 0.00001f;
    return cQuaternion(cAxisAngle(angleBetween(from, to), opposite ? cVector3::UNIT_Z : axis));
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// Loads the matrix into OpenGL's current matrix stack, as OpenGL lays its cells out.
void loadMatrix(const cMatrix3& m) {
    float cells[16];
    m.get(cells);
    glLoadMatrixf(cells);
}

// The red box that the curve lies in: its twelve edges.
void drawBox() {
    const float x = static_cast<float>(HALF_WIDTH), y = static_cast<float>(HALF_HEIGHT),
                z = static_cast<float>(HALF_DEPTH);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    for (float a : {-1.0f, 1.0f}) {
        for (float b : {-1.0f, 1.0f}) {
            glVertex3f(-x, a * y, b * z);  // along x
            glVertex3f(x, a * y, b * z);
            glVertex3f(a * x, -y, b * z);  // along y
            glVertex3f(a * x, y, b * z);
            glVertex3f(a * x, b * y, -z);  // along z
            glVertex3f(a * x, b * y, z);
        }
    }
    glEnd();
}

// The closed curve, each point grey by its distance from the eye, so that depth shows without
// lighting. modelView is the matrix OpenGL draws it with.
void drawCurve(const cMatrix3& modelView) {
    const float nearest = EYE.z() - SCENE_RADIUS;
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= CURVE_POINTS; i++) {  // the last point is the first once more, closing the curve
        const cVector3 p = curvePoint(2.0 * PI * (i % CURVE_POINTS) / CURVE_POINTS);
        const float depth = -(modelView * p).z();
        const float grey = FARTHEST_GREY * std::clamp((depth - nearest) / (2 * SCENE_RADIUS), 0.0f, 1.0f);
        glColor3f(grey, grey, grey);
        glVertex3f(p.x(), p.y(), p.z());
    }
    glEnd();
}

// A ball of the given colour at the point (eye coordinates): a sphere in eye space looks the same
// from every side.
void drawBall(const cVector3& eyePoint, float red, float green, float blue) {
    loadMatrix(cMatrix3::translation(eyePoint));
    glColor3f(red, green, blue);
    glutSolidSphere(BALL_RADIUS, 16, 16);
}

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    loadMatrix(projectionMatrix());

    const cMatrix3 modelView = viewMatrix() * cMatrix3::rotation(orientation);
    glMatrixMode(GL_MODELVIEW);
    loadMatrix(modelView);
    drawBox();
    drawCurve(modelView);

    // The balls come last, so that they always show; the farther one first, so that the nearer
    // one covers it where they meet.
    const cVector3 yellow = modelView * curvePoint(YELLOW_BALL_T), blue = modelView * curvePoint(BLUE_BALL_T);
    if (yellow.z() < blue.z()) {
        drawBall(yellow, 1.0f, 1.0f, 0.0f);
        drawBall(blue, 0.0f, 0.0f, 1.0f);
    } else {
        drawBall(blue, 0.0f, 0.0f, 1.0f);
        drawBall(yellow, 1.0f, 1.0f, 0.0f);
    }
    glutSwapBuffers();
}

void reshape(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
}

// ---------------------------------------------------------------------------
// The way back to the front
// ---------------------------------------------------------------------------

// One frame of the way back: the turn slerped from where it began towards the front, by the share of
// the time gone, smoothed so that it starts and stops gently. At the end the slerp gives the front
// itself, and the timer is not set again.
void easeStep(int number) {
    if (!easing || number != easeNumber) return;
    const double share = std::min(std::chrono::duration<double>(Clock::now() - easeStart).count() / EASE_SECONDS, 1.0);
    const double smooth = share * share * (3.0 - 2.0 * share);  // 0 and 1 at the ends, flat there
    orientation = slerp(easeFrom, FRONT, static_cast<float>(smooth));
    glutPostRedisplay();
    if (share < 1.0) {
        glutTimerFunc(FRAME_MILLISECONDS, easeStep, number);
    } else {
        easing = false;
    }
}

void easeToFront() {
    dragging = false;
    easing = true;
    easeNumber++;
    easeFrom = orientation;
    easeStart = Clock::now();
    easeStep(easeNumber);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

// Ends the program with status 0. In the browser exit() would only unwind out of the key handler
// while the page keeps the program running; emscripten_force_exit ends it there.
[[noreturn]] void quit() {
#ifdef __EMSCRIPTEN__
    emscripten_force_exit(0);
#endif
    std::exit(0);
}

void keyboard(unsigned char key, int, int) {
    switch (key) {
        case 'f':
            easeToFront();
            break;
        case 'q':
        case 27:  // Escape
            quit();
        default:
            break;
    }
}

// The drag so far, from where the button went down, turns the scene further from where it was then:
// after its turn, as the arcball lies in front of the camera.
void dragTo(int x, int y) {
    orientation = (dragTurn(dragFrom, ballPoint(x, y)) * orientationAtPress).normalized();
    glutPostRedisplay();
}

void mouse(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON) return;
    if (state == GLUT_DOWN) {
        // Grabbing the scene stops its way back where it is.
        easing = false;
        dragging = true;
        dragFrom = ballPoint(x, y);
        orientationAtPress = orientation;
    } else if (dragging) {
        // The release ends the drag where the pointer is. The browser's GLUT hands the motion callback
        // the pointer's previous position, so there the last motion lags a step behind it.
        dragTo(x, y);
        dragging = false;
    }
}

void motion(int x, int y) {
    if (dragging) dragTo(x, y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Main
// ---------------------------------------------------------------------------

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    glutCreateWindow(WINDOW_TITLE);

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);

    // Lines and balls in flat colours on white; the curve's greys shade smoothly along it. There is
    // no depth buffer: the drawing order decides what covers what.
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glShadeModel(GL_SMOOTH);

    glutMainLoop();
    return 0;
}
