// The window watch in the browser: the program's window is a canvas of its own page, which no other program
// can destroy, so there is nothing to watch; closing the page ends the program with it.

#include "viewer/window_watch.h"

void endWhenWindowIsDestroyed() {}
