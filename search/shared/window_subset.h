#pragma once

// Whether some of a few masses make a total within a window, and which: one bit per total.
//
// Idea. The totals some of the first j masses make, as bits 0 .. cap, shifted by the next mass
// and or-ed in, are those of the first j + 1 (a total past the window's top is never needed,
// masses being non-negative). Each total remembers the mass that first made it; a total first
// made by mass j was made of mass j and a total the masses before j made, which was made
// earlier still, so following the marks back from any total in the window names distinct
// masses that make it.
//
// Cost. O(k cap / 64) word steps for k masses, cap + 1 bytes of marks and cap / 8 of bits;
// it stops at the first mass that brings a total into the window.
//
// Example: 5 4 3 into [6, 6]. {0} -> {0 5} -> {0 4 5 9} -> {0 3 4 5 7 8 9 12}: no 6, no.
// Into [7, 7]: 7 is first made by 3, from 4, which was first made by 4, from 0: {4 3}.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "search/shared/zeroed_memory.h"

class WindowSubset {
  public:
    /// Whether a question about `count` masses up to a window's top of `cap` stays within
    /// kMostTotals marks and kMostSteps word steps.
    static bool Affordable(size_t count, int64_t cap);

    /// Takes the memory of questions up to a window's top of `cap`; false where the system has
    /// no room for it.
    bool Reserve(int64_t cap);

    /// Whether some of masses[0..count) (none negative) make a total in [low, high], after
    /// Reserve(high) or more; then
    /// *chosen (when given) receives their positions, ascending. `tick` is told the word steps
    /// of each mass, for the caller's look at a stop flag.
    bool Find(const int64_t* masses, size_t count, int64_t low, int64_t high,
              std::vector<size_t>* chosen, const std::function<void(uint64_t)>& tick);

    /// The most totals marked (one byte each) ...
    static constexpr int64_t kMostTotals = int64_t{1} << 25;
    /// ... and the most word steps of one question.
    static constexpr uint64_t kMostSteps = uint64_t{1} << 24;

  private:
    ZeroedArray<uint64_t> m_bits;
    // m_first[t]: 1 + the position of the mass that first made t; read only where t is made,
    // so never cleared between questions
    ZeroedArray<uint8_t> m_first;
};
