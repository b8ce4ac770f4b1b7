// What the page asks of the program, and the program's end in the page.

#include "viewer/scene.h"
#include "viewer/window.h"

#include <emscripten.h>

#include <cmath>

extern "C" {

/// The window's title, which the page shows as its heading (a browser has no window title).
EMSCRIPTEN_KEEPALIVE const char* windowTitle() { return WINDOW_TITLE; }

/// Frames drawn so far: each moves the trail's start on by one step.
EMSCRIPTEN_KEEPALIVE int framesDrawn() { return static_cast<int>(std::lround(trailStart / timeStep)); }

/// exit() in the program's place (the link wraps it): the program ends now, although a timer may be set and
/// the page keeps the runtime while the program waits for keys. The runtime's end removes GLUT's handlers from
/// the page and closes its canvas, so nothing runs or is drawn after it, and tells the page.
// The name is the linker's: --wrap=exit sends the calls of exit to __wrap_exit.
[[noreturn]] void __wrap_exit(int status) {  // NOLINT(bugprone-reserved-identifier)
    emscripten_force_exit(status);
}
}
