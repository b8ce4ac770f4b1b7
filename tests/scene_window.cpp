#include "scene_window.h"

#include "viewer/scene.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <unistd.h>

void openSceneWindow(int x, int y) {
    int argc = 1;
    char name[] = "vantrel-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(640, 480);
    glutInitWindowPosition(x, y);
    glutCreateWindow("scene");
    // Frames reach the screen only once the window is mapped.
    Display* display = glXGetCurrentDisplay();
    XWindowAttributes attributes{};
    for (int tries = 0; tries < 500 && attributes.map_state != IsViewable; tries++) {
        XSync(display, False);
        XGetWindowAttributes(display, glXGetCurrentDrawable(), &attributes);
        usleep(2000);
    }
    initGL();
}

Picture sceneWindowPicture() { return captureWindow(glXGetCurrentDisplay(), glXGetCurrentDrawable()); }
