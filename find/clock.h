#pragma once

#include <functional>

/// A clock reading in days with a fraction, from a steady clock: the difference of two
/// readings is a span that a change of the wall clock cannot corrupt.
double ClockReading();
/// Tests fix the readings with this; an empty function restores the clock.
void SetClockSource(std::function<double()> source);
