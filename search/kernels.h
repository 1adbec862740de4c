#pragma once

#include <cstddef>
#include <cstdint>

// Inner loops of the searches over a block of subset sums. Every |target - sums[i]| must fit
// in 32 bits; the loading refuses data for which it would not.

/// min over i of |target - sums[i]|; count must be at least 1.
int32_t MinDeviation(const int32_t* sums, size_t count, int32_t target);

/// The first i with |target - sums[i]| == deviation, or count when there is none.
size_t FirstWithDeviation(const int32_t* sums, size_t count, int32_t target, int32_t deviation);
