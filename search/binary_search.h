#pragma once

#include <cstdint>

#include "search/search_common.h"
#include "search/solution_sink.h"

/// The binary-counter walks over items 1..n (weights 1-based, n <= 31). Same outcome as passes
/// k = 1 .. 2^n - 1 visiting the items of the set bits of k, with strict improvement.
WalkResult BinaryOneWalk(const int32_t* weights, int n, int32_t half);
/// Hands every subset whose deviation beats or equals the best so far to the sink, in pass
/// order (a block of passes at a time); returns the final best deviation.
int32_t BinaryAllWalk(const int32_t* weights, int n, int32_t half, SolutionSink& sink);
