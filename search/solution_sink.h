#pragma once

#include <cstdint>

/// Receives the solutions of an all-solutions search in walk order.
class SolutionSink {
  public:
    virtual ~SolutionSink() = default;
    /// A strictly better deviation was met: every solution handed over before is void. Only a
    /// walk that meets deviations one subset at a time calls it; the engine hands over the
    /// solutions of the final deviation alone.
    virtual void Better(int32_t /*deviation*/) {}
    /// A subset whose deviation equals the best so far: its items in ascending order and its sum.
    virtual void Solution(const int* items, int count, int32_t firstPileSum) = 0;
};
