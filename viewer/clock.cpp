#include "viewer/clock.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The origin of the readings, taken during static initialisation, before main runs.
const Clock::time_point programStart = Clock::now();

}  // namespace

int64_t elapsedMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - programStart).count();
}

void sleepUntilMilliseconds(int64_t deadline) {
    // Sleeping to the exact instant of the deadline (not for a rounded duration) keeps the
    // error of whole-millisecond readings from adding up over many frames. The loop guards
    // against a wake-up before the deadline.
    const Clock::time_point wakeUp = programStart + std::chrono::milliseconds(deadline);
    while (elapsedMilliseconds() < deadline) {
        std::this_thread::sleep_until(wakeUp);
    }
}
