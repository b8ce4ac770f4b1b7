#include "viewer/window_watch.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

Display* display = nullptr;
Window window = 0;
XErrorHandler formerHandler = nullptr;

// Any X error about the window means that it is gone: drawing into it, or asking about it.
// Other errors go to the handler that was there before, which reports them and ends the program.
int onXError(Display* connection, XErrorEvent* error) {
    if (error->resourceid == window) {
        std::fputs("vantrel: the window was destroyed by another program\n", stderr);
        // Without the exit handlers: the toolkit's would close the display, which waits inside
        // Xlib for a reply that cannot come while Xlib is reporting this error.
        std::_Exit(1);
    }
    return formerHandler(connection, error);
}

// Asks the server about the window: about a destroyed one it answers with an error, which
// onXError turns into the end.
void askAboutTheWindow() {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
}

// While the window is unmapped (iconified), its destruction sends no further event the toolkit
// reports, so the window is asked about once a second until it is shown again. Each spell of
// being hidden has its own number, so that a timer left from an earlier one stops.
const unsigned HIDDEN_CHECK_MILLISECONDS = 1000;
int hiddenSpell = 0;
bool hidden = false;

void checkWhileHidden(int spell) {
    if (!hidden || spell != hiddenSpell) return;
    askAboutTheWindow();
    glutTimerFunc(HIDDEN_CHECK_MILLISECONDS, checkWhileHidden, spell);
}

// The toolkit reports an unmapped window as hidden, and a mapped window that is destroyed is
// unmapped first; an iconified one is hidden too, which the question tells apart. While
// animating, the next frame's drawing would meet the same error.
void onWindowStatus(int state) {
    const bool wasHidden = hidden;
    hidden = state == GLUT_HIDDEN;
    if (!hidden || wasHidden) return;
    askAboutTheWindow();
    ++hiddenSpell;
    glutTimerFunc(HIDDEN_CHECK_MILLISECONDS, checkWhileHidden, hiddenSpell);
}

}  // namespace

void endWhenWindowIsDestroyed() {
    display = glXGetCurrentDisplay();
    window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) return;
    formerHandler = XSetErrorHandler(onXError);
    glutWindowStatusFunc(onWindowStatus);
}
