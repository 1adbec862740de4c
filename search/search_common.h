#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/cargo_set.h"
#include "search/kernels.h"
#include "search/solution_sink.h"

/// Both searches count subsets in 32 bits: 2^31 - 1 non-empty subsets of 31 items at most.
constexpr int kMaxSearchItems = 31;

/// What a one-solution walk finds: the best deviation and the first pile, ascending.
struct WalkResult {
    int32_t bestDeviation = 0;
    std::vector<int> selection;
};

/// The walks count subsets in 64-bit masks and 32-bit sums: a larger set is a programming error.
void RequireSearchableSize(int n);

/// One block of an all-solutions walk: subsets whose sums are sums[0..count), in walk order.
/// A block best below *best is a strict improvement; then emit(j) sees every subset of the
/// block at the (new) best deviation, in order. Earlier improvements inside the block are
/// overtaken by the block's best, so the solutions left are the same as one subset at a time.
template <typename Emit>
void OfferBlock(const int32_t* sums, size_t count, int32_t target, int32_t* best,
                SolutionSink& sink, Emit emit) {
    const int32_t blockBest = MinDeviation(sums, count, target);
    if (blockBest > *best)
        return;
    if (blockBest < *best) {
        *best = blockBest;
        sink.Better(*best);
    }
    for (size_t j = FirstWithDeviation(sums, count, target, *best); j < count;
         j += 1 + FirstWithDeviation(sums + j + 1, count - j - 1, target, *best))
        emit(j);
}
