#include "search/binary_search.h"

#include <array>
#include <vector>

#include "search/kernels.h"
#include "search/steps.h"

namespace {

// The low items form a table of all their subset sums; a block of passes is the table
// shifted by the sum of the high items, which the counter step drives. 4096 sums stay in L1.
constexpr int kLowItems = 12;

struct Split {
    int low = 0;
    int high = 0;
    std::vector<int32_t> sums;  // sums[j] = sum of the low items whose bit is set in j
};

Split MakeSplit(const int32_t* weights, int n) {
    Split split;
    split.low = n < kLowItems ? n : kLowItems;
    split.high = n - split.low;
    split.sums.assign(size_t{1} << split.low, 0);
    for (size_t j = 1; j < split.sums.size(); ++j) {
        const size_t lowest = j & (~j + 1);
        int bit = 0;
        while ((size_t{1} << bit) != lowest)
            ++bit;
        split.sums[j] = split.sums[j ^ lowest] + weights[1 + bit];
    }
    return split;
}

int ItemsOfMask(uint64_t mask, int* items) {
    int count = 0;
    for (int bit = 0; mask != 0; ++bit, mask >>= 1)
        if (mask & 1u)
            items[count++] = bit + 1;
    return count;
}

/// Walks the blocks in pass order; `visit(base, sums, count, firstPass)` sees every block, the
/// empty subset left out. Stops early when visit answers false.
template <typename Visit>
void WalkBlocks(const int32_t* weights, const Split& split, Visit visit) {
    std::array<bool, MAX_ITEMS + 2> highFlags{};
    const int32_t* highWeights = weights + split.low;  // highWeights[1] is item low + 1
    int32_t base = 0;
    const uint64_t blocks = uint64_t{1} << split.high;
    const size_t blockSize = split.sums.size();
    for (uint64_t hi = 0; hi < blocks; ++hi) {
        if (hi > 0)
            CounterStep(highFlags.data(), highWeights, &base);
        const uint64_t firstPass = hi << split.low;
        const size_t skip = hi == 0 ? 1 : 0;  // pass 0, the empty subset, is never visited
        if (blockSize - skip == 0)
            continue;
        if (!visit(base, split.sums.data() + skip, blockSize - skip, firstPass + skip))
            return;
    }
}

}  // namespace

WalkResult BinaryOneWalk(const int32_t* weights, int n, int32_t half) {
    WalkResult result;
    result.bestDeviation = 2 * half;
    RequireSearchableSize(n);
    if (n <= 0)
        return result;
    const Split split = MakeSplit(weights, n);
    uint64_t bestMask = 0;
    WalkBlocks(weights, split,
               [&](int32_t base, const int32_t* sums, size_t count, uint64_t first) {
                   if (result.bestDeviation <= 0)
                       return false;  // an exact halving: nothing changes any more
                   const int32_t target = half - base;
                   const int32_t blockBest = MinDeviation(sums, count, target);
                   if (blockBest < result.bestDeviation) {
                       result.bestDeviation = blockBest;
                       bestMask = first + FirstWithDeviation(sums, count, target, blockBest);
                   }
                   return true;
               });
    std::array<int, 64> items{};
    result.selection.assign(items.begin(), items.begin() + ItemsOfMask(bestMask, items.data()));
    return result;
}

int32_t BinaryAllWalk(const int32_t* weights, int n, int32_t half, SolutionSink& sink) {
    int32_t best = 2 * half;
    RequireSearchableSize(n);
    if (n <= 0)
        return best;
    const Split split = MakeSplit(weights, n);
    std::array<int, 64> items{};
    WalkBlocks(weights, split,
               [&](int32_t base, const int32_t* sums, size_t count, uint64_t first) {
                   OfferBlock(sums, count, half - base, &best, sink, [&](size_t j) {
                       const int itemCount = ItemsOfMask(first + j, items.data());
                       sink.Solution(items.data(), itemCount, base + sums[j]);
                   });
                   return true;
               });
    return best;
}
