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
