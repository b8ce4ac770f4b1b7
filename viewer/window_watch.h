// The program's end when another client destroys its window (as `xdotool windowclose` does),
// which the toolkit does not notice: it would draw into a window that is gone, or, while
// paused, wait forever for events from it.
#ifndef VANTREL_VIEWER_WINDOW_WATCH_H
#define VANTREL_VIEWER_WINDOW_WATCH_H

/// From now on, the destruction of the current window by another client ends the program with
/// a message on standard error and status 1, whether it animates or waits, and also when the
/// window was unmapped (iconified) before (then within a second). Call once, after the window is
/// created. X errors about anything else still end it as before.
void endWhenWindowIsDestroyed();

#endif
