#include "search/kernels.h"

#include <algorithm>

// One build serves every x86-64 machine: the loader picks the AVX2 clone where the CPU has it.
// (GCC only: clang 14 does not resolve target_clones across translation units.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define CARGOSPLIT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CARGOSPLIT_CLONES
#endif

CARGOSPLIT_CLONES
int32_t MinDeviation(const int32_t* sums, size_t count, int32_t target) {
    // Unsigned lanes: the same bits as the signed difference, and no overflow to reason about.
    const uint32_t t = static_cast<uint32_t>(target);
    uint32_t best = UINT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t diff = t - static_cast<uint32_t>(sums[i]);
        const uint32_t neg = 0u - diff;
        const uint32_t dev = static_cast<int32_t>(diff) < 0 ? neg : diff;
        best = std::min(best, dev);
    }
    return static_cast<int32_t>(best);
}

size_t FirstWithDeviation(const int32_t* sums, size_t count, int32_t target, int32_t deviation) {
    const uint32_t t = static_cast<uint32_t>(target);
    const uint32_t below = t - static_cast<uint32_t>(deviation);
    const uint32_t above = t + static_cast<uint32_t>(deviation);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t s = static_cast<uint32_t>(sums[i]);
        if (s == below || s == above)
            return i;
    }
    return count;
}
