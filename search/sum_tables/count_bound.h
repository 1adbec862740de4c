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
/// Whether the lightest masses prove more than 2^63 divisions, tried where the estimate puts the
/// count beyond 2^66: of all the masses, or of the lighter ones beside the heaviest where those
/// are split off.
bool ProvenBeyondLimit(const EngineProblem& p, const WindowPlan& whole, const SplitOff& split,
                       uint64_t otherBytes);

}  // namespace sum_sets
