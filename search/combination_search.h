#pragma once

#include <cstdint>

#include "search/search_common.h"
#include "search/solution_sink.h"

/// The combination walks over items 1..n (weights 1-based, n <= 31): sizes in ascending order,
/// each size's ascending item sequences in lexicographic order, strict improvement.
/// The one-solution walk takes sizes 1..n/2 and stops after a size that reached deviation 0;
/// a single item is searched as the one division there is.
WalkResult CombinationOneWalk(const int32_t* weights, int n, int32_t half);
/// Sizes 1..n-1 with no stop; every subset that beats or equals the best so far goes to the
/// sink in enumeration order. Returns the final best deviation.
int32_t CombinationAllWalk(const int32_t* weights, int n, int32_t half, SolutionSink& sink);
