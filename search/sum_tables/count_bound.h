#pragma once

// Whether the number of best divisions is proven at once to be 2^63 or more, which no disk could
// hold: a lower bound from the lightest masses, counted exactly over their own sums, with the
// heavier ones cut to coarse units.

#include <cstdint>

#include "search/sum_tables/heavy_split.h"

namespace sum_sets {

/// The targets a lower bound on the count goes over: the few nearest the middle of the masses'
/// sums.
std::vector<int64_t> BoundTargets(const WindowPlan& plan);
/// Whether the lightest masses prove `atLeast` subsets or more making the targets (more than
/// 2^63 + 1, the empty subset and the full set among them, by default), tried where the estimate
/// puts the count 2^3 times beyond that: of all the masses, or of the lighter ones beside the
/// heaviest where those are split off.
bool ProvenAtLeast(const EngineProblem& p, const WindowPlan& whole, const SplitOff& split,
                   uint64_t otherBytes, uint64_t atLeast = kCountLimit + 2);

}  // namespace sum_sets
