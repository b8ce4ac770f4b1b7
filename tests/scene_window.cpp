/*
 * Opens a GLUT window, captures what it shows and checks a picture's border. openSceneWindow() has
 * to run first, since sceneWindowPicture() takes display and drawable from the GLX context made
 * current there. framedOnEverySide() works on the picture alone.
 */
#include "scene_window.h"

#include "viewer/scene.h"
#include "viewer/window.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <unistd.h>

void openSceneWindow(int x, int y) {
    int argc = 1;
    char name[] = "vantrel-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitWindowPosition(x, y);
    glutCreateWindow("scene");
    // Frames reach the screen only once the window is mapped.
    Display* display = glXGetCurrentDisplay();
    XWindowAttributes attributes{};
    // The zeroed map_state equals IsUnmapped, so at least one query is made; 500 sleeps of 2 ms
    // bound the wait to about a second plus round trips.
    for (int tries = 0; tries < 500 && attributes.map_state != IsViewable; tries++) {
        XSync(display, False);
        XGetWindowAttributes(display, glXGetCurrentDrawable(), &attributes);
        usleep(2000);
    }
    initGL();
}

Picture sceneWindowPicture() { return captureWindow(glXGetCurrentDisplay(), glXGetCurrentDrawable()); }

bool framedOnEverySide(const Picture& picture) {
    const int w = picture.width, h = picture.height;
    const auto side = [&](int x0, int y0, int dx, int dy, int length) {
        int red = 0;
        for (int i = 0; i < length; i++) {
            const Rgb c = picture.at(x0 + i * dx, y0 + i * dy);
            if (c != RED && c != BLACK && c != YELLOW) return false;
            red += c == RED;
        }
        // Whole numbers keep the test exact: a side of 640 pixels passes from 480 red ones on, as
        // 480 * 4 = 640 * 3.
        return red * 4 >= length * 3;
    };
    return w > 0 && h > 0 && side(0, 0, 1, 0, w) && side(0, h - 1, 1, 0, w) && side(0, 0, 0, 1, h) &&
           side(w - 1, 0, 0, 1, h);
}
