// The viewer's millisecond clock: whole milliseconds of elapsed time since the program
// started, on a steady clock (it never jumps with the wall-clock time and, unlike
// clock(), counts real time rather than processor time).
#ifndef VANTREL_VIEWER_CLOCK_H
#define VANTREL_VIEWER_CLOCK_H

#include <cstdint>

/// Whole milliseconds since the program started, rounded down; never decreases.
int64_t elapsedMilliseconds();

/// Sleeps until elapsedMilliseconds() reads at least deadline; returns at once if it already does.
void sleepUntilMilliseconds(int64_t deadline);

#endif
