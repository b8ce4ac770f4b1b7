#include "viewer/scene.h"

#include <GL/glut.h>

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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3d(-halfWidth, -halfHeight, 0.0);
    glVertex3d(halfWidth, -halfHeight, 0.0);
    glVertex3d(halfWidth, halfHeight, 0.0);
    glVertex3d(-halfWidth, halfHeight, 0.0);
    glEnd();

    drawTrailAndBall();
    trailStart = trailStart + timeStep;
    glutSwapBuffers();
}

void drawTrailAndBall() {
    double t = trailStart;
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_STRIP);
    // The parameter is accumulated step by step rather than computed as
    // trailStart + i * timeStep, so that the next frame's points are bit for bit this
    // frame's points from the second one on.
    for (int32_t i = 0; i < trailLength; i++) {
        glVertex3d(halfWidth * std::cos(xFrequency * t), halfHeight * std::sin(yFrequency * t), 0.0);
        t = t + timeStep;
    }
    glEnd();

    // One step back: t is again the parameter of the newest point, where the ball sits.
    t = t - timeStep;
    glColor3f(1.0f, 1.0f, 0.0f);
    drawBall(halfWidth * std::cos(xFrequency * t), halfHeight * std::sin(yFrequency * t), 0.0, ballRadius);
}

void drawBall(double x, double y, double z, double radius) {
    // Lighting is off and shading flat, so the sphere shows as a filled disc.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(x, y, z);
    glutSolidSphere(radius, 16, 16);
    glPopMatrix();
}
