/*
 * Gives the time in days from the steady clock, or from the replacement source while
 * SetClockSource has one stored.
 */
#include "find/clock.h"

#include <chrono>

namespace {
std::function<double()> g_clockSource;
}

double ClockReading() {
    if (g_clockSource)
        return g_clockSource();
    const std::chrono::duration<double, std::ratio<86400>> days =
        std::chrono::steady_clock::now().time_since_epoch();
    return days.count();
}

void SetClockSource(std::function<double()> source) {
    g_clockSource = std::move(source);
}
