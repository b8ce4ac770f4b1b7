// What the page asks of the program, and the program's end in the page.
//
// The page, not GLUT's browser layer, hands the keys to the program: that layer cancels the browser's own handling
// of Tab, Space and Enter wherever the focus is, so that neither Tab nor the page's buttons would work. The
// page's keys and its buttons both come to pressKey(), which calls the program's own keyboard callback, as GLUT
// does with a key pressed in its window.

#include "viewer/scene.h"
#include "viewer/window.h"

#include <GL/glut.h>
#include <emscripten.h>

#include <cmath>

namespace {

// The program's keyboard callback; null until it registers one.
void (*keyboardCallback)(unsigned char, int, int) = nullptr;

}  // namespace

extern "C" {
// GLUT's own glutInit, which the link's --wrap=glutInit leaves under this name.
void __real_glutInit(int* argc, char** argv);  // NOLINT(bugprone-reserved-identifier)
// Takes GLUT's touch handler off the page (glut_touch.js).
void removeGlutTouchHandler();

/// glutInit in the program's place (the link wraps it): GLUT's, without GLUT's touch handler, which cancels each
/// touch on the canvas from a listener that the browser makes passive (a tap logged an error) and would turn it
/// into mouse events, which the program ignores. Touches on the canvas are the page's: they scroll it.
void __wrap_glutInit(int* argc, char** argv) {  // NOLINT(bugprone-reserved-identifier)
    __real_glutInit(argc, argv);
    removeGlutTouchHandler();
}
}

// Replaces the GLUT layer's glutKeyboardFunc: the callback is kept here for pressKey(), and the layer, which then
// has none, leaves the keys to the page.
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) { keyboardCallback = callback; }

extern "C" {

/// The window's title, which the page shows as its heading (a browser has no window title).
EMSCRIPTEN_KEEPALIVE const char* windowTitle() { return WINDOW_TITLE; }

/// Frames drawn so far: each moves the trail's start on by one step.
EMSCRIPTEN_KEEPALIVE int framesDrawn() { return static_cast<int>(std::lround(trailStart / timeStep)); }

/// Whether the animation runs (1) or is paused (0), which the page's pause button shows.
EMSCRIPTEN_KEEPALIVE int animationRuns() { return animating != 0 ? 1 : 0; }

/// The figure's frequency of x (axis 0) or of y (any other axis), which the canvas's label gives.
EMSCRIPTEN_KEEPALIVE int figureFrequency(int axis) { return static_cast<int>(axis == 0 ? xFrequency : yFrequency); }

/// Hands the character code key to the program's keyboard callback, as GLUT does with a key pressed in the
/// program's window (the pointer's place, which the program ignores, as 0, 0); nothing before it registers one.
EMSCRIPTEN_KEEPALIVE void pressKey(int key) {
    if (keyboardCallback != nullptr) keyboardCallback(static_cast<unsigned char>(key), 0, 0);
}

/// The window's new size in pixels (the canvas's drawing buffer): the canvas takes it, and, as GLUT's default
/// reshape does on the desktop, the viewport covers the whole window and the picture is drawn again.
EMSCRIPTEN_KEEPALIVE void resizeWindow(int width, int height) {
    glutReshapeWindow(width, height);  // sizes the canvas and asks for a redisplay
    glViewport(0, 0, width, height);
}

/// exit() in the program's place (the link wraps it): the program ends now, although a timer may be set and
/// the page keeps the runtime while the program waits for keys. The runtime's end removes GLUT's handlers from
/// the page and closes its canvas, so nothing runs or is drawn after it, and tells the page.
// The name is the linker's: --wrap=exit sends the calls of exit to __wrap_exit.
[[noreturn]] void __wrap_exit(int status) {  // NOLINT(bugprone-reserved-identifier)
    emscripten_force_exit(status);
}
}
