#pragma once

#include <cstdint>

// A compiled peer beside the engine: the complete Karmarkar-Karp differencing search (Korf,
// "A complete anytime algorithm for number partitioning", 1998). It answers a weaker question
// than the engine (the least difference of some division, not the first division in walk
// order), and it is what a hand-written exact partitioner looks like: a yardstick for how soon
// the least difference can be known.

struct DifferencingResult {
    int64_t imbalance = -1;  // the least |2s - T| in scaled units; -1 when the limit came first
    uint64_t nodes = 0;
    bool finished = false;  // proven optimal: a perfect division, or the whole tree searched
};

/// weights[1..n] in scaled units. The search stops at a perfect division (a
/// difference of the total's parity, in units of the masses' common factor) or after
/// `nodeLimit` nodes.
DifferencingResult CompleteKarmarkarKarp(const int32_t* weights, int n, uint64_t nodeLimit);
