#pragma once

#include <cstdint>

/// Counts of divisions saturate here: at or above 2^63 they are not told apart, and said as
/// "more than 2^63".
constexpr uint64_t kCountLimit = uint64_t{1} << 63;

/// a + b, or kCountLimit when that passes it.
inline uint64_t AddCounts(uint64_t a, uint64_t b) {
    return a >= kCountLimit - (b < kCountLimit ? b : kCountLimit) ? kCountLimit : a + b;
}

/// a * times, or kCountLimit when that passes it.
inline uint64_t MultiplyCount(uint64_t a, uint64_t times) {
    if (a == 0 || times == 0)
        return 0;
    return a > kCountLimit / times ? kCountLimit
                                   : (a * times < kCountLimit ? a * times : kCountLimit);
}
