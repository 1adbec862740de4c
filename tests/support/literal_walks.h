#pragma once

#include <cstdint>

#include "search/engine.h"
#include "search/solution_sink.h"

// The searches as plain walks, one subset per pass in walk order, with strict improvement from
// the starting deviation: the oracle of the tests and the yardstick of the benchmarks.

WalkResult LiteralOneBinary(const int32_t* weights, int n, int32_t half);
int32_t LiteralAllBinary(const int32_t* weights, int n, int32_t half, SolutionSink& sink);
WalkResult LiteralOneCombination(const int32_t* weights, int n, int32_t half);
int32_t LiteralAllCombination(const int32_t* weights, int n, int32_t half, SolutionSink& sink);

/// The least deviation of any non-empty subset from the half: one bit per sum from the least to
/// the greatest, in units of the masses' common factor, set by one shift-or of whole words per
/// item (a plain programme, not a walk; at most 2^33 bits for the loader's masses).
int64_t PlainLeastDeviation(const int32_t* weights, int n, int32_t half);
