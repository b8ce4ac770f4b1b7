// The clock and GLUT's idle callback in the browser, where the program runs on the page's one thread between
// the page's events and may not block it.
//
// The idle callback sleeps at its end until the next frame is due. Here that sleep only notes the instant it
// would end, and the callback runs from a timer that fires at that instant: between two frames the page
// handles its events (the keys) and the processor is free, as on the desktop. While no idle callback is
// registered (paused), no timer is set at all. emscripten's own idle callback runs every 4 ms whatever the
// callback asks for, which would draw a frame each time.
//
// While the page is hidden (a tab in the background, a minimised window), no idle callback runs: a browser still
// runs a hidden page's timers, late and about once a second, which would draw frames no one sees. When the page
// shows again the animation goes on from the frame it had reached, at once and then at its pace, since each
// frame's deadline counts from the frame's own start; and a pause stays a pause, as hiding it changes nothing
// of what the program registered.

#include "viewer/clock.h"

#include <GL/glut.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace {

// The origin of the readings, taken during static initialisation, before main runs.
const double programStart = emscripten_get_now();

// The registered idle callback; null while there is none.
void (*idleCallback)() = nullptr;
// The end of the idle callback's last sleep, in elapsedMilliseconds().
int64_t wakeUp = 0;
// Whether a timer to run the idle callback is set; there is never more than one.
bool timerSet = false;
// Whether the page is hidden, when no idle callback runs.
bool pageHidden = false;

void runIdleCallback(int);

// Sets the timer for the idle callback's next run, at the end of its last sleep, unless one is set already or
// the page is hidden.
void setTimer() {
    if (idleCallback == nullptr || timerSet || pageHidden) return;
    timerSet = true;
    glutTimerFunc(static_cast<unsigned>(std::max<int64_t>(wakeUp - elapsedMilliseconds(), 0)), runIdleCallback, 0);
}

// Runs the idle callback, if one is still registered and the page is shown, and sets the timer for its next run.
void runIdleCallback(int) {
    timerSet = false;
    if (idleCallback == nullptr || pageHidden) return;
    idleCallback();
    setTimer();
}

}  // namespace

int64_t elapsedMilliseconds() { return static_cast<int64_t>(std::floor(emscripten_get_now() - programStart)); }

void sleepUntilMilliseconds(int64_t deadline) { wakeUp = std::max(wakeUp, deadline); }

// Replaces emscripten's glutIdleFunc: the callback runs from the timer above. Registering it again while a
// timer is set, or unregistering it, changes what that timer runs.
void glutIdleFunc(void (*callback)()) {
    idleCallback = callback;
    setTimer();
}

extern "C" {

/// Tells the pacing whether the page is hidden (non-zero) or shown (0): hidden, no idle callback runs; shown, the
/// registered one runs again from now on.
EMSCRIPTEN_KEEPALIVE void setPageHidden(int hidden) {
    pageHidden = hidden != 0;
    setTimer();
}
}
