#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/problem.h"

namespace split_off {

/// Every division making one of `targets` (sums in the weights' units, each above 0), listed in
/// the problem's walk order from tables over the lighter masses' sums alone, the heaviest masses
/// branched on (see split_off_listing.cpp). Nothing where a mass is negative or a target is not
/// above 0. *bytes: what the tables take (and, in combination order, the `count` divisions
/// gathered to be sorted); Emit reports TooLarge where that passes the memory limit.
std::unique_ptr<BestDivisions::Method> Listing(const EngineProblem& p,
                                               const std::vector<int64_t>& targets, uint64_t count,
                                               uint64_t* bytes);

}  // namespace split_off
