#pragma once

#include <cstdint>

/// Receives the solutions of an all-solutions walk in enumeration order.
class SolutionSink {
  public:
    virtual ~SolutionSink() = default;
    /// A strictly better deviation was met: every solution handed over before is void.
    virtual void Better(int32_t deviation) = 0;
    /// A subset whose deviation equals the best so far: its items in ascending order and its sum.
    virtual void Solution(const int* items, int count, int32_t firstPileSum) = 0;
};
