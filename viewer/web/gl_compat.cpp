// The OpenGL and GLUT calls of the scene that emscripten's immediate-mode emulation lacks, in terms of the
// ones it has.

#include <GL/glut.h>

#include <cmath>

// The emulation takes vertices as floats only; the scene's coordinates are within [-4, 4], where float keeps
// far more precision than a pixel needs.
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

// The scene draws its sphere unlit and flat-shaded, seen along its axis, so what shows is the outline of its
// equator: a regular polygon of `slices` corners at the radius, filled. That is drawn here as a triangle fan
// (the emulation has no GL_POLYGON). Only the corners' count matters to the outline, so stacks is unused.
void glutSolidSphere(GLdouble radius, GLint slices, GLint) {
    const double pi = std::acos(-1.0);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, 0.0f);
    for (GLint i = 0; i <= slices; i++) {
        const double angle = 2.0 * pi * i / slices;
        glVertex3d(radius * std::cos(angle), radius * std::sin(angle), 0.0);
    }
    glEnd();
}
