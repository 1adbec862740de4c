#pragma once

// The heaviest masses split off from a count per sum or from a listing (a few containers among
// parcels): each choice of them leaves the lighter masses a target of their own.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/sum_tables/window_counts.h"

namespace sum_sets {

/// One choice of the heaviest masses: their sum and which of them it takes (bit r: the r-th
/// heaviest).
struct HeavyChoice {
    int64_t sum;
    uint32_t mask;
};

/// The choices of the `heavy` masses (heaviest first) that leave the lighter ones, which total
/// `lighter`, a part of `target` they can make: target - lighter <= sum <= target; by mask.
std::vector<HeavyChoice> ChoicesLeaving(const std::vector<int64_t>& heavy, int64_t lighter,
                                        int64_t target);

/// The heaviest masses split off, where that narrows the count's window: each subset of them
/// (a branch) leaves the lighter masses a target of their own, and the lighter masses make a
/// sum exactly as often as they make their total less it, so each such target is counted at
/// whichever of the two is nearer 0. One container of 25 t among a hundred parcels of up to
/// 900 kg: the parcels' targets of some 8.5 t and 9 t (the container in the pile or not) where
/// the count over all the masses keeps every sum up to 36 t.
struct SplitOff {
    size_t heavy = 0;                   // how many of the heaviest masses are branched on
    std::vector<int64_t> lightTargets;  // distinct, ascending: the lighter masses' targets
    // [target][branch]: the index into lightTargets of that branch's target, or -1 where the
    // lighter masses cannot make it.
    std::vector<std::vector<int>> branchTarget;
    WindowPlan plan;  // the count over the lighter masses
};

/// The count's plan with the `heavy` heaviest masses split off.
SplitOff SplitOffFor(const WindowPlan& whole, size_t heavy);
/// The split that keeps the count's window narrowest, where that narrows it by at least a half;
/// none (heavy = 0) otherwise.
SplitOff NarrowestSplit(const WindowPlan& whole);

}  // namespace sum_sets
