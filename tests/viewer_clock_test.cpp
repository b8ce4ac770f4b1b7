// The millisecond clock that paces the viewer's frames.
#include "viewer/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using std::chrono::steady_clock;

int64_t millisecondsBetween(steady_clock::time_point a, steady_clock::time_point b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

TEST(ViewerClock, CountsWholeMilliseconds) {
    // Readings taken inside a steady interval of at least 30 ms differ by as many
    // milliseconds as the interval has, give or take the one of rounding down: a clock
    // in seconds, microseconds or processor time fails one of the bounds.
    const steady_clock::time_point before = steady_clock::now();
    const int64_t first = elapsedMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int64_t second = elapsedMilliseconds();
    const steady_clock::time_point after = steady_clock::now();
    EXPECT_GE(second - first, 30 - 1);
    EXPECT_LE(second - first, millisecondsBetween(before, after) + 1);
    EXPECT_GE(first, 0);
}

TEST(ViewerClock, PacedFramesNeverTakeLessThanTheirDelay) {
    // The viewer's frame: a deadline 20 ms after the reading, then a sleep until it. The
    // rounding of the readings must not add up: N frames last at least N·20 ms less one.
    const int frames = 25;
    const steady_clock::time_point start = steady_clock::now();
    for (int i = 0; i < frames; i++) {
        const int64_t deadline = 20 + elapsedMilliseconds();
        sleepUntilMilliseconds(deadline);
        ASSERT_GE(elapsedMilliseconds(), deadline);
    }
    EXPECT_GE(millisecondsBetween(start, steady_clock::now()), frames * 20 - 1);
}

}  // namespace
